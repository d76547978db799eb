// The Qt shell of the tray component: the desktop's activations of the icon
// become the component's mouse messages, and the record's tip and icon show.
#include "TaskTrayMini/qt_task_tray.h"

#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zentik::test {
namespace {

// The initialiser registers the environment before any test runs; the variable exists only to make
// that call happen. googletest takes ownership of the object, so nothing deletes it here.
[[maybe_unused]] auto* const qtApp =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QApplication>);

using Log = std::vector<std::string>;

// Each call makes a new icon with a cacheKey of its own, while copies of one icon share theirs.
// The tests use that to tell whether the very icon they passed is the one shown.
QIcon solidIcon(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A desktop activation and the mouse messages it must become, in order; an empty list means it is
// dropped.
struct ReasonCase {
    QSystemTrayIcon::ActivationReason reason;
    std::vector<std::int32_t> messages;
};

void PrintTo(const ReasonCase& value, std::ostream* os)
{
    *os << "reason " << int(value.reason);
}

class ReasonTest : public ::testing::TestWithParam<ReasonCase> {};

// The mapping is a static function, so it is checked without an icon or a desktop tray.
TEST_P(ReasonTest, ActivationBecomesMouseMessages)
{
    EXPECT_EQ(QtTrayShell::mouseMessages(GetParam().reason), GetParam().messages);
}

// The desktop reports a finished click once, so a press and a release are made from it. Context
// yields the release alone, as that is the message that opens the popup menu.
INSTANTIATE_TEST_SUITE_P(Reasons, ReasonTest,
                         ::testing::Values(ReasonCase{QSystemTrayIcon::Trigger, {0x0201, 0x0202}},
                                           ReasonCase{QSystemTrayIcon::MiddleClick, {0x0207, 0x0208}},
                                           ReasonCase{QSystemTrayIcon::Context, {0x0205}},
                                           ReasonCase{QSystemTrayIcon::DoubleClick, {}},
                                           ReasonCase{QSystemTrayIcon::Unknown, {}}));

// Runs the real Qt tray object with a handler on each of the four mouse events. The tests raise
// the icon's signal themselves, so no click from the desktop is needed.
class QtTrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shutting down and starting up again gives each test fresh shared state, whatever ran
        // before it; TearDown does the same for whatever follows.
        TaskTrayMiniShutdown();
        TaskTrayMiniStartup();
        owner = std::make_unique<QWidget>();
        tray = std::make_unique<QtTaskTray>(owner.get());
        // The returned handler copies the name, because logTo's parameter is gone by the time an
        // event arrives. Coordinates are left out of the log, as they would vary with the real
        // pointer.
        auto logTo = [this](std::string name) {
            return [this, name](TTaskTrayMini* Sender, TMouseButton Button, TShiftState Shift, int, int) {
                log.push_back(name + " " + std::to_string(int(Button)) + " " + std::to_string(Shift)
                              + (Sender == &tray->component() ? "" : " (wrong sender)"));
            };
        };
        tray->component().OnMouseDown = logTo("down");
        tray->component().OnMouseUp = logTo("up");
        tray->component().OnMMouseDown = logTo("mdown");
        tray->component().OnMMouseUp = logTo("mup");
    }
    void TearDown() override
    {
        // The tray was built on the owner widget, so it is destroyed before it.
        tray.reset();
        owner.reset();
        TaskTrayMiniShutdown();
        TaskTrayMiniStartup();
    }

    void activate(QSystemTrayIcon::ActivationReason reason)
    {
        // A failed ASSERT leaves only this helper, not the calling test, but it does prevent the
        // signal from being raised on a null icon.
        ASSERT_NE(tray->trayIcon(), nullptr);
        emit tray->trayIcon()->activated(reason);
    }

    // A one-item menu that counts its showings and closes again at once.
    static void countShowings(QMenu& menu, int& shown)
    {
        menu.addAction(QStringLiteral("最小化"));
        QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, &shown] {
            ++shown;
            // Queued, because aboutToShow comes before the menu is on screen and a direct close
            // would be too early.
            QMetaObject::invokeMethod(&menu, &QMenu::close, Qt::QueuedConnection);
        });
    }

    Log log;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<QtTaskTray> tray;
};

TEST_F(QtTrayTest, AddShowsTheIconWithTipAndNoMenuOfItsOwn)
{
    EXPECT_EQ(tray->trayIcon(), nullptr);
    const QIcon icon = solidIcon(Qt::cyan);
    tray->SetIcon(NIM_ADD, icon, QStringLiteral("Velmora"));
    QSystemTrayIcon* shown = tray->trayIcon();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->toolTip(), QStringLiteral("Velmora"));
    EXPECT_EQ(shown->icon().cacheKey(), icon.cacheKey());
    // With a context menu set, Qt would open it by itself; without one, the click has to go
    // through the component.
    EXPECT_EQ(shown->contextMenu(), nullptr);
    EXPECT_TRUE(shown->isVisible());
}

// The tip shown is the one cut to 63 bytes of UTF-8, never in the middle of a character.
TEST_F(QtTrayTest, TooltipIsTheRecordsCutTip)
{
    const QString longTip = QString(20, QChar(0x3042)) + QStringLiteral("xyz"); // 60 + 3 bytes, then more
    tray->SetIcon(NIM_ADD, solidIcon(Qt::red), longTip + QStringLiteral("!"));
    // 20 characters of 3 bytes and "xyz" make exactly 63 bytes; the "!" would be the 64th and is
    // dropped.
    EXPECT_EQ(tray->trayIcon()->toolTip(), longTip);
    tray->SetIcon(NIM_ADD, solidIcon(Qt::red), QString(30, QChar(0x3042)));
    EXPECT_EQ(tray->trayIcon()->toolTip(), longTip) << "a second add of the same icon is refused";
    tray->SetIcon(NIM_MODIFY, solidIcon(Qt::red), QString(30, QChar(0x3042)));
    // 30 characters would take 90 bytes; 21 of them fill the 63 exactly.
    EXPECT_EQ(tray->trayIcon()->toolTip(), QString(21, QChar(0x3042)));
}

TEST_F(QtTrayTest, ModifyAndDelete)
{
    tray->SetIcon(NIM_ADD, solidIcon(Qt::red), QStringLiteral("one"));
    // A QPointer turns null when its object is destroyed, which lets the end of the test prove the
    // deletion.
    QPointer<QSystemTrayIcon> first = tray->trayIcon();
    const QIcon blue = solidIcon(Qt::blue);
    tray->SetIcon(NIM_MODIFY, blue, QStringLiteral("two"));
    // Modifying keeps the same icon object and changes only its contents.
    EXPECT_EQ(tray->trayIcon(), first.data());
    EXPECT_EQ(first->toolTip(), QStringLiteral("two"));
    EXPECT_EQ(first->icon().cacheKey(), blue.cacheKey());
    tray->SetIcon(3, solidIcon(Qt::green), QStringLiteral("three"));
    EXPECT_EQ(first->toolTip(), QStringLiteral("two")) << "mode 3 sends nothing";
    tray->SetIcon(NIM_DELETE, blue, QStringLiteral("two"));
    EXPECT_EQ(tray->trayIcon(), nullptr);
    // The removed icon is deleted later, through the event queue. No event loop runs here, so the
    // pending deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

// The double click adds nothing to the log: two activations make all four entries.
TEST_F(QtTrayTest, ClicksBecomeEvents)
{
    tray->SetIcon(NIM_ADD, solidIcon(Qt::red), QStringLiteral("Velmora"));
    activate(QSystemTrayIcon::Trigger);
    activate(QSystemTrayIcon::MiddleClick);
    activate(QSystemTrayIcon::DoubleClick);
    const int left = int(TMouseButton::mbLeft);
    const int middle = int(TMouseButton::mbMiddle);
    EXPECT_EQ(log, (Log{"down " + std::to_string(left) + " 8", "up " + std::to_string(left) + " 8",
                        "mdown " + std::to_string(middle) + " 32", "mup " + std::to_string(middle) + " 32"}));
}

TEST_F(QtTrayTest, ContextOpensThePopupMenu)
{
    tray->SetIcon(NIM_ADD, solidIcon(Qt::red), QStringLiteral("Velmora"));
    QMenu menu;
    int shown = 0;
    countShowings(menu, shown);
    activate(QSystemTrayIcon::Context);
    // Left in the queue, that call would run after the menu is set below and spoil the count.
    QCoreApplication::processEvents(); // the request's queued menu call, with no menu to open
    EXPECT_EQ(shown, 0) << "no menu set: nothing opens";
    tray->setPopupMenu(&menu);
    activate(QSystemTrayIcon::Context);
    // A StatusNotifierItem host waits for its request to return: the menu opens after.
    EXPECT_EQ(shown, 0) << "the menu opened inside the host's request";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown >= 1; }));
    // Waiting for at least one showing and then comparing with exactly one also catches a menu
    // opened twice.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(log.empty()) << "the right button raises no mouse event";
}

// Qt's tray window reports the context click while the right button is still down;
// the menu opens only when it comes up, and only once.
TEST_F(QtTrayTest, ContextMenuWaitsForTheRightButtonsRelease)
{
    tray->SetIcon(NIM_ADD, solidIcon(Qt::red), QStringLiteral("Velmora"));
    QMenu menu;
    int shown = 0;
    countShowings(menu, shown);
    tray->setPopupMenu(&menu);

    QWidget surface; // stands for the tray window that holds the pressed button
    surface.resize(20, 20);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    QTest::mousePress(&surface, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // Makes sure Qt really sees the button as held; otherwise the rest would not test the wait at
    // all.
    ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::RightButton);
    activate(QSystemTrayIcon::Context);
    // A menu call queued without regard for the held button would run here and fail the next
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0) << "the menu opened on the press";

    QTest::mouseRelease(&surface, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }));
    // A further press and release shows that the wait for a release ended with the first one.
    QTest::mouseClick(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1) << "one context click, one menu";
}

// Both views of the menu, the Qt pointer and the component's, must turn null when the menu is
// destroyed by its owner.
TEST_F(QtTrayTest, DestroyedMenuIsForgotten)
{
    auto menu = std::make_unique<QMenu>();
    tray->setPopupMenu(menu.get());
    EXPECT_EQ(tray->popupMenu(), menu.get());
    EXPECT_NE(tray->component().PopupMenuR(), nullptr);
    menu.reset();
    EXPECT_EQ(tray->popupMenu(), nullptr);
    EXPECT_EQ(tray->component().PopupMenuR(), nullptr);
    // activate() needs an icon, which this test has not added until now.
    tray->SetIcon(NIM_ADD, solidIcon(Qt::red), QStringLiteral("Velmora"));
    activate(QSystemTrayIcon::Context); // must not reach the destroyed menu
}

// The handler removes the icon while that icon's own signal is still being delivered. Trigger
// stands for two messages, and the second must still find the component, which lives on without
// its icon.
TEST_F(QtTrayTest, HandlerMayDeleteTheIconMidClick)
{
    tray->SetIcon(NIM_ADD, solidIcon(Qt::red), QStringLiteral("Velmora"));
    // Replaces only the press handler; the release still goes to the fixture's logging one.
    tray->component().OnMouseDown = [this](TTaskTrayMini*, TMouseButton, TShiftState, int, int) {
        log.push_back("delete");
        tray->SetIcon(NIM_DELETE, QIcon(), QStringLiteral("Velmora"));
    };
    activate(QSystemTrayIcon::Trigger);
    EXPECT_EQ(log, (Log{"delete", "up 0 8"})) << "the release of the same click still arrives";
    EXPECT_EQ(tray->trayIcon(), nullptr);
}

} // namespace
} // namespace zentik::test
