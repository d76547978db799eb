// A tiny stand-in window for checking the end-to-end test support itself:
// a frameless window of one known colour that changes colour on input, so
// that tests of the support can see their reads and their input arrive.
//
//   velmora-probe [--caption T] [--place W H X Y] [--round] [--tool] [--above] [--tray]
//
// (Not "--geometry" or "--title": Qt takes those for itself.)
// --round clips the window to an ellipse, --tool makes it a tool window,
// --above keeps it on top, --tray adds a tray icon (a click on it: deep pink).
//
// Its settings file (the executable's path with ".ini") may hold a line
// "colour=RRGGBB" for the starting colour.
// Left press: orange; right press: dodger blue; space: blue violet;
// key q: ends with exit code 3. Every press is reported on stdout.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

namespace {

QColor startColour()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    QFile ini(exe.path() + "/" + exe.completeBaseName() + ".ini");
    if (ini.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&ini);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith("colour=")) return QColor("#" + line.mid(7));
        }
    }
    return QColor(0x2E, 0x8B, 0x57);  // sea green
}

class Probe : public QWidget {
public:
    Probe(QColor colour, Qt::WindowFlags extra) : QWidget(nullptr, Qt::FramelessWindowHint | extra), colour_(colour) {}

    void setColour(QColor c)
    {
        colour_ = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

    void mousePressEvent(QMouseEvent* e) override
    {
        std::printf("press %d %d %d\n", int(e->button()), int(e->position().x()), int(e->position().y()));
        std::fflush(stdout);
        if (e->button() == Qt::LeftButton) setColour(QColor(0xFF, 0xA5, 0x00));
        if (e->button() == Qt::RightButton) setColour(QColor(0x1E, 0x90, 0xFF));
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Space) setColour(QColor(0x8A, 0x2B, 0xE2));
        if (e->key() == Qt::Key_Q) QCoreApplication::exit(3);
    }

private:
    QColor colour_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString title = "Velmora-probe";
    QRect geometry(100, 120, 200, 150);
    bool round = false, tray = false;
    Qt::WindowFlags extra;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--caption" && i + 1 < args.size()) title = args[++i];
        else if (args[i] == "--round") round = true;
        else if (args[i] == "--tool") extra |= Qt::Tool;
        else if (args[i] == "--above") extra |= Qt::WindowStaysOnTopHint;
        else if (args[i] == "--tray") tray = true;
        else if (args[i] == "--place" && i + 4 < args.size()) {
            const int w = args[i + 1].toInt(), h = args[i + 2].toInt(), x = args[i + 3].toInt(), y = args[i + 4].toInt();
            geometry = QRect(x, y, w, h);
            i += 4;
        } else {
            std::fprintf(stderr, "velmora-probe: unknown argument %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    // Qt names the tray icon's window after the display name: like the real
    // program, the probe then has two windows of that name.
    QApplication::setApplicationDisplayName(title);
    Probe probe(startColour(), extra);
    probe.setWindowTitle(title);
    probe.setGeometry(geometry);
    if (round) probe.setMask(QRegion(probe.rect(), QRegion::Ellipse));
    probe.show();

    QPixmap iconPicture(16, 16);
    iconPicture.fill(Qt::magenta);
    QSystemTrayIcon icon{QIcon(iconPicture)};
    QObject::connect(&icon, &QSystemTrayIcon::activated, [&](QSystemTrayIcon::ActivationReason reason) {
        std::printf("tray %d\n", int(reason));
        std::fflush(stdout);
        if (reason == QSystemTrayIcon::Trigger) probe.setColour(QColor(0xFF, 0x14, 0x93));
    });
    if (tray) icon.show();
    return app.exec();
}
