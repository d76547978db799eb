// The callback window: which notification raises which event, and in which order
// the foreground change, the action and the event processing happen.
#include "support/fakes/fake_tray.h"
#include "tray_unit_test.h"

#include <memory>
#include <stdexcept>

namespace zentik::test {
namespace {

// One tray instance with its icon added. The owner, the menu and the handlers all write to the
// same log, so a single comparison checks both what happened and in which order.
class CallbackTest : public TrayUnitTest {
protected:
    void SetUp() override
    {
        TrayUnitTest::SetUp();
        tray = std::make_unique<TTaskTrayMini>(owner, owner, shell);
        tray->SetIcon(NIM_ADD, FakeIcon(9), "Velmora");
        // Kept as a copy, so a test can still send notifications after it has destroyed the tray.
        hWnd = tray->IconData().hWnd();
    }
    void TearDown() override
    {
        // The tray goes first, while the owner, shell and menu it was given still exist and before
        // the base class tears down.
        tray.reset();
        TrayUnitTest::TearDown();
    }

    // Sets the handlers and the menu only; the enable flags stay as the component was constructed,
    // which is on.
    void assignAll()
    {
        tray->OnMouseDown = loggingHandler("MouseDown", log, tray.get());
        tray->OnMouseUp = loggingHandler("MouseUp", log, tray.get());
        tray->OnMMouseDown = loggingHandler("MMouseDown", log, tray.get());
        tray->OnMMouseUp = loggingHandler("MMouseUp", log, tray.get());
        tray->SetPopupMenuR(&menu);
    }

    // Sends a notification as the shell does and returns what happened.
    Log notify(std::int32_t mouseMessage, std::uintptr_t id = 1)
    {
        // Cleared first, so the result holds this notification alone. Delivery is expected even
        // for an unknown ID: the window takes the message and then ignores it.
        log.clear();
        EXPECT_TRUE(SendTrayMessage(hWnd, TrayCallbackMessage, id, mouseMessage));
        return log;
    }

    // Declared before the owner and the menu, which are constructed with it, and before the tray,
    // so it also outlives all three.
    Log log;
    FakeOwner owner{"owner", log, {1200, 1010}};
    FakeShell shell;
    FakeMenu menu{"menu", log};
    std::unique_ptr<TTaskTrayMini> tray;
    std::uint32_t hWnd = 0;
};

struct Row {
    const char* name;
    std::int32_t message;
    Log expected; // with every handler assigned, every flag on and the menu set
};

// Lets googletest print the row's name in a failure in place of the raw bytes of the struct.
void PrintTo(const Row& value, std::ostream* os)
{
    *os << value.name;
}

class NotificationTableTest : public CallbackTest, public ::testing::WithParamInterface<Row> {};

// The whole log is compared, so an extra handler call or a changed order fails as surely as a
// missing step.
TEST_P(NotificationTableTest, MessageRaisesItsRowOnly)
{
    assignAll();
    EXPECT_EQ(notify(GetParam().message), GetParam().expected);
}

// Five messages lead to an action; the other eight, among them the right press and the double
// clicks, leave only the cursor reading.
INSTANTIATE_TEST_SUITE_P(
    Rows, NotificationTableTest,
    ::testing::Values(
        Row{"LeftPress", 0x0201, {"cursor", "front owner", "MouseDown mbLeft 8 1200,1010", "process"}},
        Row{"LeftRelease", 0x0202, {"cursor", "front owner", "MouseUp mbLeft 8 1200,1010", "process"}},
        Row{"MiddlePress", 0x0207, {"cursor", "front owner", "MMouseDown mbMiddle 32 1200,1010", "process"}},
        Row{"MiddleRelease", 0x0208, {"cursor", "front owner", "MMouseUp mbMiddle 32 1200,1010", "process"}},
        Row{"RightRelease", 0x0205, {"cursor", "front owner", "popup menu 1200,1010", "process"}},
        Row{"RightPress", 0x0204, {"cursor"}},
        Row{"MouseMove", 0x0200, {"cursor"}},
        Row{"LeftDoubleClick", 0x0203, {"cursor"}},
        Row{"RightDoubleClick", 0x0206, {"cursor"}},
        Row{"MiddleDoubleClick", 0x0209, {"cursor"}},
        Row{"Zero", 0x0000, {"cursor"}},
        Row{"WheelMessage", 0x020A, {"cursor"}},
        Row{"Negative", -1, {"cursor"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Gate {
    const char* name;
    std::int32_t message;
    // A plain function pointer, so the lambdas in the table below must not capture anything.
    void (*close)(TTaskTrayMini&); // unassigns the handler or clears the flag
};

void PrintTo(const Gate& value, std::ostream* os)
{
    *os << value.name;
}

class ClosedGateTest : public CallbackTest, public ::testing::WithParamInterface<Gate> {};

// All gates start open and one is closed, so the missing steps can only be due to that one. The
// cursor still appears because it is read before the gate is looked at.
TEST_P(ClosedGateTest, ClosedGateDoesNothingNotEvenTheForeground)
{
    assignAll();
    GetParam().close(*tray);
    EXPECT_EQ(notify(GetParam().message), Log{"cursor"});
}

// Each mouse event can be closed in two ways, by handler or by flag; the right release depends on
// the menu alone.
INSTANTIATE_TEST_SUITE_P(
    Gates, ClosedGateTest,
    ::testing::Values(
        Gate{"MouseDownUnassigned", 0x0201, [](TTaskTrayMini& t) { t.OnMouseDown = nullptr; }},
        Gate{"MouseDownDisabled", 0x0201, [](TTaskTrayMini& t) { t.SetEnableMouseDown(false); }},
        Gate{"MouseUpUnassigned", 0x0202, [](TTaskTrayMini& t) { t.OnMouseUp = nullptr; }},
        Gate{"MouseUpDisabled", 0x0202, [](TTaskTrayMini& t) { t.SetEnableMouseUp(false); }},
        Gate{"MMouseDownUnassigned", 0x0207, [](TTaskTrayMini& t) { t.OnMMouseDown = nullptr; }},
        Gate{"MMouseDownDisabled", 0x0207, [](TTaskTrayMini& t) { t.SetEnableMMouseDown(false); }},
        Gate{"MMouseUpUnassigned", 0x0208, [](TTaskTrayMini& t) { t.OnMMouseUp = nullptr; }},
        Gate{"MMouseUpDisabled", 0x0208, [](TTaskTrayMini& t) { t.SetEnableMMouseUp(false); }},
        Gate{"NoMenu", 0x0205, [](TTaskTrayMini& t) { t.SetPopupMenuR(nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Four entries are the full sequence of cursor, foreground, action and processing; one entry is
// the cursor alone. Each disabled press or release is paired with its enabled counterpart.
TEST_F(CallbackTest, AFlagGatesOnlyItsOwnEvent)
{
    assignAll();
    tray->SetEnableMouseDown(false);
    tray->SetEnableMMouseUp(false);
    EXPECT_EQ(notify(0x0202).size(), 4u);
    EXPECT_EQ(notify(0x0207).size(), 4u);
    EXPECT_EQ(notify(0x0201).size(), 1u);
    EXPECT_EQ(notify(0x0208).size(), 1u);
}

TEST_F(CallbackTest, TheMainWindowWiringOnlyAnswersLeftPressAndRightRelease)
{
    // Only OnMouseDown and the menu, as the main window sets them.
    tray->OnMouseDown = loggingHandler("MouseDown", log, tray.get());
    tray->SetPopupMenuR(&menu);
    EXPECT_EQ(notify(0x0201), (Log{"cursor", "front owner", "MouseDown mbLeft 8 1200,1010", "process"}));
    EXPECT_EQ(notify(0x0202), Log{"cursor"});
    EXPECT_EQ(notify(0x0204), Log{"cursor"});
    EXPECT_EQ(notify(0x0205), (Log{"cursor", "front owner", "popup menu 1200,1010", "process"}));
    EXPECT_EQ(notify(0x0207), Log{"cursor"});
}

// Entry 2 is the action, after the cursor and the foreground change. The second position has a
// negative x, which must arrive with its sign.
TEST_F(CallbackTest, CursorIsReadAnewForEachNotification)
{
    assignAll();
    owner.cursor = {3, 4};
    EXPECT_EQ(notify(0x0201).at(2), "MouseDown mbLeft 8 3,4");
    owner.cursor = {-20, 7};
    EXPECT_EQ(notify(0x0205).at(2), "popup menu -20,7");
}

// The log stays empty, without even the cursor, so the ID is looked up before anything else. The
// IDs tried include both neighbours of the registered 1.
TEST_F(CallbackTest, UnregisteredIdIsIgnoredBeforeTheCursorIsRead)
{
    assignAll();
    for (std::uintptr_t id : {0u, 2u, 1000u})
        EXPECT_EQ(notify(0x0201, id), Log{}) << id;
    EXPECT_EQ(TrayCallbackWindow->CurrentTray, nullptr);
}

TEST_F(CallbackTest, IdIsTakenAsSignedThirtyTwoBits)
{
    assignAll();
    const std::uintptr_t high = (std::uintptr_t{1} << 32) | 1; // upper bits are not part of the ID
    if constexpr (sizeof(std::uintptr_t) > 4) {
        // The low 32 bits are 1, the fixture's own ID, so the full sequence runs.
        EXPECT_EQ(notify(0x0201, high).size(), 4u);
    }
    // All bits set become -1 as a signed number, which is no instance's ID.
    EXPECT_EQ(notify(0x0201, static_cast<std::uintptr_t>(-1)), Log{});
}

// notify() still expects the message to be delivered, so the callback window has to outlive the
// instance.
TEST_F(CallbackTest, DestroyedInstancesIdIsIgnored)
{
    assignAll();
    tray.reset();
    EXPECT_EQ(notify(0x0201), Log{});
}

TEST_F(CallbackTest, OtherWindowMessagesAreLeftAlone)
{
    assignAll();
    log.clear();
    TrayCallbackWindow->WndProc(0x0464, 1, 0x0201);
    // A mouse message sent as the window message itself, not as the parameter of a tray
    // notification, must not count as a click.
    TrayCallbackWindow->WndProc(0x0201, 1, 0x0201);
    EXPECT_EQ(log, Log{});
}

// Sent directly, since notify() expects delivery and here the send has to report false.
TEST_F(CallbackTest, MessageToAnotherHandleReachesNoWindow)
{
    assignAll();
    log.clear();
    EXPECT_FALSE(SendTrayMessage(hWnd + 1, TrayCallbackMessage, 1, 0x0201));
    EXPECT_FALSE(SendTrayMessage(0, TrayCallbackMessage, 1, 0x0201));
    EXPECT_EQ(log, Log{});
}

TEST_F(CallbackTest, NotificationGoesToTheInstanceWithThatId)
{
    FakeOwner other("other", log, {5, 6});
    // Takes ID 2 by construction alone: no icon is ever added for it, yet its notifications
    // arrive.
    TTaskTrayMini second(other, other, shell);
    second.OnMouseDown = loggingHandler("second", log, &second);
    tray->OnMouseDown = loggingHandler("first", log, tray.get());
    EXPECT_EQ(notify(0x0201, 2), (Log{"cursor", "front other", "second mbLeft 8 5,6", "process"}));
    // CurrentTray keeps pointing at the last instance notified after the call has returned.
    EXPECT_EQ(TrayCallbackWindow->CurrentTray, &second);
    EXPECT_EQ(notify(0x0201, 1).at(2), "first mbLeft 8 1200,1010");
    EXPECT_EQ(TrayCallbackWindow->CurrentTray, tray.get());
}

// The exception passes through the window procedure to the sender. The foreground change has
// already happened by then, but "process" must be absent from the log.
TEST_F(CallbackTest, FailingHandlerSkipsEventProcessing)
{
    tray->OnMouseDown = [this](TTaskTrayMini*, TMouseButton, TShiftState, int, int) {
        log.push_back("throw");
        throw std::runtime_error("handler failed");
    };
    log.clear();
    EXPECT_THROW(SendTrayMessage(hWnd, TrayCallbackMessage, 1, 0x0201), std::runtime_error);
    EXPECT_EQ(log, (Log{"cursor", "front owner", "throw"}));
}

TEST_F(CallbackTest, InnerNotificationDuringEventProcessingOverwritesCurrentTray)
{
    FakeOwner other("other", log);
    TTaskTrayMini second(other, other, shell);
    second.OnMouseDown = loggingHandler("second", log, &second);
    tray->OnMouseDown = loggingHandler("first", log, tray.get());
    // Runs inside the first notification's processing step. The inner one belongs to the other
    // owner, which has no such hook, so the nesting stops at one level.
    owner.onProcess = [&] { SendTrayMessage(hWnd, TrayCallbackMessage, 2, 0x0201); };
    const Log got = notify(0x0201, 1);
    EXPECT_EQ(got, (Log{"cursor", "front owner", "first mbLeft 8 1200,1010", "process", "cursor", "front other",
                        "second mbLeft 8 640,1000", "process"}));
    // The outer notification does not put its own instance back once the inner one is done.
    EXPECT_EQ(TrayCallbackWindow->CurrentTray, &second);
}

// Processing still follows the destruction, so after the handler returns the window procedure may
// use the owner but not the component. CurrentTray has to be null by then.
TEST_F(CallbackTest, HandlerMayDestroyItsComponent)
{
    tray->OnMouseDown = [this](TTaskTrayMini*, TMouseButton, TShiftState, int, int) {
        log.push_back("destroy");
        tray.reset();
    };
    EXPECT_EQ(notify(0x0201), (Log{"cursor", "front owner", "destroy", "process"}));
    EXPECT_EQ(TrayCallbackWindow->CurrentTray, nullptr);
}

} // namespace
} // namespace zentik::test
