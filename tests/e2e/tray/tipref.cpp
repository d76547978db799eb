// Shows one tooltip reading TEXT near the screen point X, Y, drawn the way the
// program draws tooltips (same toolkit, same style, the same fonts in every locale,
// no resolution scaling),
// and keeps it up until it is ended:
//   zentik-tipref TEXT X Y
#include "zentik_/classic_style.h"
#include "zentik_/locale_free_fonts.h"

#include <QApplication>
#include <QTimer>
#include <QToolTip>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: zentik-tipref TEXT X Y\n");
        return 2;
    }
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    zentik::installClassicStyle();
    zentik::pinLocaleFreeFonts();
    const QString text = QString::fromUtf8(argv[1]);
    const QPoint at(std::atoi(argv[2]), std::atoi(argv[3]));

    // A tooltip hides itself after some seconds; showing it again before then keeps it up.
    QTimer again;
    again.setInterval(2000);
    QObject::connect(&again, &QTimer::timeout, [&] { QToolTip::showText(at, text); });
    again.start();
    QTimer::singleShot(0, [&] { QToolTip::showText(at, text); });
    return app.exec();
}
