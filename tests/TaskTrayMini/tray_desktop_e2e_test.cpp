// The Qt shell against a real XEmbed tray host: a bare private display (no
// window manager) with a trayer this test starts and stops itself, real clicks
// with xdotool, and a restart of the tray host.
#include "TaskTrayMini/qt_task_tray.h"

#include "support/desktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zentik::test {
namespace {

// One child process, stopped by its own PID.
class Child {
public:
    Child() = default;
    // A copy would hold the same PID, and both destructors would try to stop that process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    // Takes the arguments by value because execvp wants writable strings, and argv points straight
    // into them. The result only says that fork worked: if the program cannot be executed the
    // child ends with 127, so the caller has to wait for some visible effect of it.
    bool start(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM); // gone with the test, however it ends
            execvp(argv[0], argv.data());
            // _exit leaves without running exit handlers or flushing the output buffers copied
            // from the test process.
            _exit(127);
        }
        return pid_ > 0;
    }

    bool running()
    {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }

    // Asks the child to end and then blocks until it is reaped, so no zombie remains. Resetting
    // the PID makes a second call do nothing, which matters because the destructor calls this
    // again after an explicit stop.
    void stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    // Values of 0 or less mean no child. They must not reach kill(), where 0 and -1 address whole
    // groups of processes.
    pid_t pid_ = -1;
};

// Polls until the condition holds or the time is up. The condition is tested first, so one that
// already holds returns at once without running any events.
bool waitFor(const std::function<bool()>& ready, int seconds = 20)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents() called from outside an event loop does not carry out deleteLater(),
            // so those deletions are delivered explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        usleep(20000);
    }
    return true;
}

// The private display, and a tray host of our own that tests may stop and
// start again.
class TrayHostDesktop : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The order matters: the display has to exist before the X connection, and both
        // environment variables must be set before QApplication picks its platform and starts up.
        display_ = std::make_unique<e2e::Desktop>(e2e::DesktopOptions{.windowManager = false, .tray = false});
        x_ = XOpenDisplay(display_->display().c_str());
        ASSERT_NE(x_, nullptr) << "cannot open " << display_->display();

        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS"); // no StatusNotifierItem host: XEmbed only

        // QApplication keeps references to argc and argv, so they must live as long as it does.
        static int argc = 1;
        // Qt derives the window class name from this argument, and findDocked() recognises our
        // icon by it, so the text has to stay equal to AppName.
        static char name[] = "tray_desktop_e2e_tests"; // AppName
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        startTray();
    }

    void TearDown() override
    {
        // Taken down in reverse: Qt and the tray host are clients of the display and must let go
        // of it before it ends.
        app_.reset();
        tray_.stop();
        if (x_)
            XCloseDisplay(x_);
        x_ = nullptr;
        display_.reset();
    }

    // Starts the tray host and waits until it owns the tray selection.
    void startTray()
    {
        ASSERT_TRUE(tray_.start({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                                 "--height", "32", "--SetDockType", "true", "--SetPartialStrut", "true",
                                 "--transparent", "false", "--tint", "0x808080"}));
        // A tray host announces itself by owning this selection, where S0 stands for screen 0. A
        // successful start() proves only that a process was forked, so the wait below is the real
        // check.
        const Atom selection = XInternAtom(x_, "_NET_SYSTEM_TRAY_S0", False);
        ASSERT_TRUE(waitFor([&] { return XGetSelectionOwner(x_, selection) != None; }))
            << "the tray host did not take the tray selection";
    }
    void stopTray()
    {
        // Waits for two things: the selection must be free, and our icon window must have left its
        // old place. Otherwise a following dockedPoint() could still pick up the old position.
        tray_.stop();
        const Atom selection = XInternAtom(x_, "_NET_SYSTEM_TRAY_S0", False);
        ASSERT_TRUE(waitFor([&] { return XGetSelectionOwner(x_, selection) == None; }));
        ASSERT_TRUE(waitFor([&] { return dockedIcon().isNull(); }));
    }

    // Where our icon sits embedded in the tray host, in screen pixels; empty when not docked.
    // Asked of the X server itself: Qt's geometry may still describe a tray host that is gone.
    QRect dockedIcon()
    {
        QRect found;
        findDocked(DefaultRootWindow(x_), DefaultRootWindow(x_), found);
        return found;
    }

    void xdotool(const QStringList& args)
    {
        // Blocks until xdotool has finished. A failure is reported, but the assertion returns only
        // from this function, so the caller carries on.
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString();
    }

private:
    // Searches the window tree depth first for a visible window with our class name. Direct
    // children of the root are not considered, since an icon counts as docked only inside another
    // window; our ordinary top-level windows are left out the same way.
    void findDocked(Window window, Window parent, QRect& found)
    {
        XClassHint hint{};
        if (parent != DefaultRootWindow(x_) && XGetClassHint(x_, window, &hint)) {
            // The name may be null, and a std::string must not be built from a null pointer. Both
            // hint strings belong to the caller and are freed once the comparison is done.
            const bool ours = hint.res_name && std::string(hint.res_name) == AppName;
            XFree(hint.res_name);
            XFree(hint.res_class);
            XWindowAttributes attributes{};
            int x = 0, y = 0;
            Window child = 0;
            // IsViewable means that the window and all its ancestors are mapped. The attributes
            // give a position relative to the parent, so the origin is translated to root
            // coordinates.
            if (ours && XGetWindowAttributes(x_, window, &attributes) && attributes.map_state == IsViewable
                && XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &x, &y, &child)) {
                found = QRect(x, y, attributes.width, attributes.height);
                return;
            }
        }
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, window, &root, &up, &children, &count))
            return;
        // A null rectangle means nothing found yet, so the search ends at the first match.
        for (unsigned i = 0; i < count && found.isNull(); ++i)
            findDocked(children[i], window, found);
        if (children)
            XFree(children);
    }

    static constexpr const char* AppName = "tray_desktop_e2e_tests";
    std::unique_ptr<e2e::Desktop> display_;
    Child tray_;
    Display* x_ = nullptr;
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialisation, so SetUp() runs before the first test. GoogleTest owns
// and deletes the object; the cast only recovers the derived type for the tests.
TrayHostDesktop* desktop = static_cast<TrayHostDesktop*>(::testing::AddGlobalTestEnvironment(new TrayHostDesktop));

QIcon testIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::cyan);
    return QIcon(pixmap);
}

using Log = std::vector<std::string>;

class TrayDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = std::make_unique<QWidget>();
        owner->resize(100, 100);
        tray = std::make_unique<QtTaskTray>(owner.get());
        // Makes one handler per event, each with its own copy of the name. It logs name, shift
        // state and position, for example "down 8 500,1007".
        auto logTo = [this](std::string name) {
            return [this, name](TTaskTrayMini*, TMouseButton, TShiftState Shift, int X, int Y) {
                log.push_back(name + " " + std::to_string(Shift) + " " + std::to_string(X) + ","
                              + std::to_string(Y));
            };
        };
        tray->component().OnMouseDown = logTo("down");
        tray->component().OnMouseUp = logTo("up");
        tray->component().OnMMouseDown = logTo("mdown");
        tray->component().OnMMouseUp = logTo("mup");
        menu.addAction(QStringLiteral("最小化"));
        QObject::connect(&menu, &QMenu::aboutToShow, &menu, [this] {
            log.push_back("menu");
            // aboutToShow comes before the menu is visible, so a direct close would be too early.
            // The queued call closes it once events run again, and no open menu is left to catch
            // the next click.
            QMetaObject::invokeMethod(&menu, &QMenu::close, Qt::QueuedConnection);
        });
        tray->setPopupMenu(&menu);
        tray->SetIcon(NIM_ADD, testIcon(), QStringLiteral("Velmora"));
    }
    void TearDown() override
    {
        tray->SetIcon(NIM_DELETE, testIcon(), QStringLiteral("Velmora"));
        tray.reset();
        owner.reset();
    }

    // A point on the icon once it sits in the tray host's panel at the bottom of the
    // screen. Successive calls alternate between two points further apart than a
    // double click may stray, so that separate clicks never count as one double click.
    QPoint dockedPoint()
    {
        QRect where;
        const bool docked = waitFor([&] {
            where = desktop->dockedIcon();
            // The panel is 32 pixels high on a screen 1024 high, so the icon must reach down to
            // row 992 or below. Qt's own geometry has to agree with the X server as well, because
            // it can lag behind after a move or a restart.
            return where.isValid() && where.bottom() >= 1024 - 32 && where.top() < 1024
                   && tray->trayIcon()->geometry() == where;
        });
        EXPECT_TRUE(docked) << "icon geometry " << where.x() << "," << where.y() << " " << where.width() << "x"
                            << where.height();
        // Static, so the alternation carries on across tests. The two points lie 7 pixels left and
        // right of the centre, 14 apart.
        static int side = 1;
        side = -side;
        return where.center() + QPoint(7 * side, 0);
    }

    // Clicks a button on the icon and waits for `count` log lines.
    Log click(const QPoint& at, int button, std::size_t count, int repeat = 1)
    {
        log.clear();
        desktop->xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        desktop->xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
                          QStringLiteral("--delay"), QStringLiteral("60"), QString::number(button)});
        // The result is not checked here: on a timeout the returned log is short, and the caller's
        // comparison shows what is missing.
        waitFor([&] { return log.size() >= count; });
        // Anything more that is still on its way.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        return log;
    }

    std::string at(const QPoint& p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

    Log log;
    QMenu menu;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<QtTaskTray> tray;
};

TEST_F(TrayDesktopTest, ClicksOnTheDockedIconRaiseTheTableEvents)
{
    EXPECT_EQ(tray->trayIcon()->toolTip(), QStringLiteral("Velmora"));
    // Each click asks for a new point, so that presses in quick succession stay separate clicks.
    QPoint p = dockedPoint();
    EXPECT_EQ(click(p, 1, 2), (Log{"down 8 " + at(p), "up 8 " + at(p)}));
    p = dockedPoint();
    EXPECT_EQ(click(p, 2, 2), (Log{"mdown 32 " + at(p), "mup 32 " + at(p)}));
    p = dockedPoint();
    // The right button opens the menu and raises neither a down nor an up event.
    EXPECT_EQ(click(p, 3, 1), Log{"menu"});
}

TEST_F(TrayDesktopTest, PressBringsTheOwnerWindowForward)
{
    QWidget other;
    owner->setGeometry(100, 100, 200, 150);
    other.setGeometry(150, 120, 200, 150);
    owner->show();
    other.show();
    other.raise();
    other.activateWindow();
    // The other window must really be active first, or the final check could pass without the
    // click having done anything.
    ASSERT_TRUE(waitFor([&] { return other.isActiveWindow(); }));
    const QPoint p = dockedPoint();
    EXPECT_EQ(click(p, 1, 2).size(), 2u);
    EXPECT_TRUE(waitFor([&] { return owner->isActiveWindow(); }));
}

TEST_F(TrayDesktopTest, DoubleClickCountsAsOneClick)
{
    const QPoint p = dockedPoint();
    // Two presses and two releases arrive, yet one pair is expected. click() goes on processing
    // events after the second line, so a further pair would show up in the log.
    EXPECT_EQ(click(p, 1, 2, 2), (Log{"down 8 " + at(p), "up 8 " + at(p)}));
}

TEST_F(TrayDesktopTest, RestartedTrayHostGetsTheIconBack)
{
    // Called only for its wait: the icon must be docked before the host is stopped, or there would
    // be nothing to restore.
    dockedPoint();
    desktop->stopTray();
    desktop->startTray();
    const QPoint p = dockedPoint();
    EXPECT_EQ(click(p, 1, 2), (Log{"down 8 " + at(p), "up 8 " + at(p)}));
}

TEST_F(TrayDesktopTest, IconAddedWithoutTrayHostDocksWhenOneArrives)
{
    // SetUp() has already added the icon, so it is removed first in order to repeat the add while
    // no host is running.
    tray->SetIcon(NIM_DELETE, testIcon(), QStringLiteral("Velmora"));
    desktop->stopTray();
    tray->SetIcon(NIM_ADD, testIcon(), QStringLiteral("Velmora"));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    desktop->startTray();
    const QPoint p = dockedPoint();
    EXPECT_EQ(click(p, 1, 2), (Log{"down 8 " + at(p), "up 8 " + at(p)}));
}

} // namespace
} // namespace zentik::test
