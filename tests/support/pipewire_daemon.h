// A PipeWire daemon of a test's own: its socket in a fresh runtime folder, ended with
// the test. The process's PIPEWIRE_RUNTIME_DIR points there while it runs, so clients
// made in the test reach it and no other.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zentik::test {

class PipeWireDaemon {
public:
    PipeWireDaemon()
    {
        if (!dir_.isValid())
            return;
        ::setenv("PIPEWIRE_RUNTIME_DIR", dir_.path().toLocal8Bit().constData(), 1);
        daemon_.setProgram(QStringLiteral("pipewire"));
        daemon_.setArguments({QStringLiteral("-c"), QStringLiteral(ZENTIK_PIPEWIRE_TEST_CONFIG)});
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.start();
        if (!daemon_.waitForStarted(10000))
            return;
        // Generous: waits for the socket, measures nothing.
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(socketPath()) && waited.elapsed() < 20000
               && daemon_.state() == QProcess::Running)
            QThread::msleep(20);
        ready_ = QFileInfo::exists(socketPath());
    }
    ~PipeWireDaemon() { stop(); }

    bool ready() const { return ready_; }
    QString socketPath() const { return dir_.filePath(QStringLiteral("pipewire-0")); }

    // A new connection to the daemon, as the portal hands one out; -1 on failure.
    int connect() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = socketPath().toLocal8Bit();
        std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        return fd;
    }

    void stop()
    {
        if (daemon_.state() == QProcess::NotRunning)
            return;
        daemon_.kill();
        daemon_.waitForFinished(10000);
    }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    bool ready_ = false;
};

} // namespace zentik::test
