/*
 * Carries signals from an async handler to the event loop through one process-wide pipe: the
 * constructor installs handlers only once pipe and notifier exist, and drain() passes the bytes on
 * to the callback.
 */
#include "desktop/quit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace zentik {

static_assert(SIGTERM == 15 && SIGINT == 2 && SIGHUP == 1);

namespace {

int pipeEnds[2] = {-1, -1}; // read, write; one set per process

void writeToPipe(int number)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1); // a full pipe loses only repeats
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    // Non-blocking at both ends: a full pipe cannot stall the handler, and drain()'s read fails
    // once the pipe is empty, which ends its loop.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe: the signals keep their default action
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
    struct sigaction action {};
    action.sa_handler = &writeToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : Handled)
        sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!notifier_)
        return;
    // Before the closes, or a late signal would write to a closed or reused descriptor.
    for (int number : Handled)
        std::signal(number, SIG_DFL);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitSignals::drain()
{
    unsigned char byte = 0;
    while (read(pipeEnds[0], &byte, 1) == 1)
        if (onSignal_)
            onSignal_(byte);
}

} // namespace zentik
