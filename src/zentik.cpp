// zentik: a desk clock with an RGB colour picker.
#include "command_line.h"
#include "raster/qt_text.h"
#include "Vajon_/Vajon_.h"
#include "zentik_/classic_style.h"
#include "zentik_/formmein.h"
#include "zentik_/pictures.h"
#include "zentik_/translations.h"

#include <QApplication>
#include <QSessionManager>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The help file the program names; there is no help system here, so nothing opens it.
constexpr const char* HelpFile = "zentik.hlp";

// Screen picking, absolute placement and the topmost band need X11 (XWayland on a
// Wayland session). Says what is missing instead of letting the toolkit abort.
bool chooseDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return true; // the user's choice stands
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
                     "zentik: no X display: DISPLAY is not set.%s\n"
                     "Start zentik from a desktop session, or run 'bash scripts/run.sh', which starts it\n"
                     "on a virtual X display and saves screenshots of it.\n",
                     qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                         ? ""
                         : " On Wayland zentik needs XWayland, which this session does not offer.");
        return false;
    }
    Display* probe = XOpenDisplay(nullptr);
    if (!probe) {
        std::fprintf(stderr, "zentik: cannot open the X display \"%s\".\n", qgetenv("DISPLAY").constData());
        return false;
    }
    XCloseDisplay(probe);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before anything looks for a display, so they work over ssh and in scripts.
    if (const auto reply = zentik::commandLineReply(argc, argv)) {
        std::fputs(reply->c_str(), stdout);
        return 0;
    }
    if (!chooseDisplay())
        return 1;
    // The main window is laid out in device pixels: no scaling to the screen's resolution.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The clock repaints a 102 x 102 picture ten times a second; sent over the socket it
    // costs less than a shared-memory image, whose completion must be waited for.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zentik"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    zentik::installClassicStyle();
    zentik::installToolkitTranslations(app);
    app.setProperty("helpFile", QString::fromLatin1(HelpFile));
    app.setQuitOnLastWindowClosed(false);
    zentik::installFontSubstitutions();
    QApplication::setWindowIcon(zentik::programIcon());

    zentik::Tformmein formmein;
    formmein.Formvajon = new zentik::TFormvajon(&formmein); // hidden until asked for

    // The desktop session's save or end request saves the settings like a close does.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &formmein, [&formmein](QSessionManager& manager) {
        if (!formmein.FormCloseQuery())
            manager.cancel();
    });

    formmein.show();
    const int rc = app.exec();
    formmein.FormDestroy();
    return rc;
}
