// zentik: a desk clock with an RGB colour picker.
#include "command_line.h"
#include "utf8_locale.h"
#include "raster/qt_text.h"
#include "Vajon_/Vajon_.h"
#include "zentik_/after_first_paint.h"
#include "zentik_/classic_style.h"
#include "inifile_/settings_path.h"
#include "zentik_/formmein.h"
#include "zentik_/last_state_saver.h"
#include "zentik_/locale_free_fonts.h"
#include "zentik_/pictures.h"
#include "zentik_/translations.h"
#include "desktop/quit_signals.h"
#include "zentik_/unminimiser.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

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
    // Xwayland announces input devices as the compositor adds them (a touch screen, a
    // tablet, the virtual pointer of a remote-input or test tool), and Qt 6.8's XInput 2
    // code crashes on the first event of one that can touch. The clock uses nothing XInput 2
    // adds over the core events (touch, tablets, smooth scrolling), so on Xwayland it goes
    // without, unless the user has said otherwise.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_XCB_NO_XI2"))
        qputenv("QT_XCB_NO_XI2", "1");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    zentik::dropUtf8SwitchNotice();
    // Answered before anything looks for a display, so they work over ssh and in scripts.
    if (zentik::commandLineReply(argc, argv)) {
        // A core application only, for the translation: no display is looked for.
        QCoreApplication core(argc, argv);
        zentik::installTranslations(core);
        std::fputs(zentik::commandLineReply(argc, argv)->c_str(), stdout);
        return 0;
    }
    if (!chooseDisplay())
        return 1;
    // The window follows the desktop's scale in whole steps only (1.5 stays 1, 2 and 3
    // stay themselves): every control grows by the same whole factor and the clock's
    // pixels become exact N x N blocks, never smeared by a fractional factor.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    // The clock repaints a 102 x 102 picture ten times a second; sent over the socket it
    // costs less than a shared-memory image, whose completion must be waited for.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zentik"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    zentik::installClassicStyle();
    zentik::installTranslations(app);
    app.setProperty("helpFile", QString::fromLatin1(HelpFile));
    app.setQuitOnLastWindowClosed(false);
    zentik::installFontSubstitutions();
    zentik::pinLocaleFreeFonts();
    QApplication::setWindowIcon(zentik::programIcon());

    zentik::Tformmein formmein;

    // The desktop session's save or end request saves the settings like a close does; at the
    // session's end nobody answers a box, so a refused save goes to standard error and the
    // logout goes ahead.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &formmein,
                     [&formmein](QSessionManager&) { formmein.saveOrReport(); });

    // SIGTERM, SIGINT and SIGHUP take the quit button's way out: save, then end normally.
    zentik::QuitSignals quitSignals([&formmein](int) {
        formmein.saveOrReport();
        zentik::LastStateSaver::disarm();
        QCoreApplication::exit(0); // leaves any open box or menu too
    });

    // A lost display ends the process from inside the toolkit: keep what a save needs.
    const std::string executable = QCoreApplication::applicationFilePath().toStdString();
    zentik::LastStateSaver::arm([executable] { return zentik::SettingsPathNow(zentik::ExecutablePathNow(executable)); });
    // Kept up to date on the clock's own tick: one wake-up every 100 ms for all of it.
    QObject::connect(formmein.controls().tmrjikan, &QTimer::timeout, &formmein,
                     [&formmein] { zentik::LastStateSaver::update(formmein.settingsSnapshot()); });
    zentik::LastStateSaver::update(formmein.settingsSnapshot());

    formmein.show();
    // The About window is not needed for the first picture: built once the clock shows.
    zentik::afterFirstPaint(&formmein, [&formmein] {
        if (formmein.Formvajon())
            return;
        auto* about = new zentik::TFormvajon(&formmein); // hidden until asked for
        formmein.setFormvajon(about);
        new zentik::Unminimiser(about); // never left minimised behind its modal block
    });
    const int rc = app.exec();
    // Ended the ordinary way: saved, or the user chose to quit without saving.
    zentik::LastStateSaver::disarm();
    formmein.FormDestroy();
    return rc;
}
