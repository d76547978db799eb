// IDs, the registry, the shared callback window and the PopupMenuR writer.
#include "support/fakes/fake_tray.h"
#include "tray_unit_test.h"

#include <memory>

namespace zentik::test {
namespace {

// Checks how instances are numbered, what the registry keeps after one is destroyed, and how
// components share the callback window and popup menus. Most instances come from make() as unique
// pointers, so a test picks the moment of destruction with reset() and then looks at the globals
// TrayRegistry and TrayCallbackWindow. Those globals outlive single instances, so the base fixture
// restarts the unit around each test; otherwise the numbers would run on from one test to the
// next.
class RegistryTest : public TrayUnitTest {
protected:
    Log log;
    FakeOwner owner{"owner", log};
    FakeShell shell;

    std::unique_ptr<TTaskTrayMini> make() { return std::make_unique<TTaskTrayMini>(owner, owner, shell); }
};

TEST_F(RegistryTest, IdsRunInCreationOrder)
{
    auto a = make();
    auto b = make();
    auto c = make();
    EXPECT_EQ(a->IconID(), 1);
    EXPECT_EQ(b->IconID(), 2);
    EXPECT_EQ(c->IconID(), 3);
    ASSERT_EQ(TrayRegistry->Count(), 3u);
    EXPECT_EQ((*TrayRegistry)[0].Text, "1");
    EXPECT_EQ((*TrayRegistry)[2].Text, "3");
    // An entry sits at index ID - 1, holds the ID as decimal text and points back to its
    // component.
    EXPECT_EQ((*TrayRegistry)[1].Object, b.get());
}

TEST_F(RegistryTest, IdAfterDestroyedInstancesIsLastPlusOne)
{
    auto a = make();
    auto b = make();
    auto c = make();
    b.reset();
    c.reset();
    // The temporary dies at the end of this statement but its entry stays. The next instance
    // therefore gets 5, and the count of 5 covers a, b, c, the temporary and e.
    EXPECT_EQ(make()->IconID(), 4);
    a.reset();
    auto e = make();
    EXPECT_EQ(e->IconID(), 5);
    EXPECT_EQ(TrayRegistry->Count(), 5u) << "entries are never removed";
}

TEST_F(RegistryTest, DestroyedInstanceLeavesItsEntryWithoutObject)
{
    auto a = make();
    auto b = make();
    a.reset();
    EXPECT_EQ((*TrayRegistry)[0].Text, "1");
    // The pointer has to be cleared on destruction, or the entry that stays behind would point to
    // freed memory.
    EXPECT_EQ((*TrayRegistry)[0].Object, nullptr);
    EXPECT_EQ((*TrayRegistry)[1].Object, b.get());
}

TEST_F(RegistryTest, IdsAreUniqueAmongLivingInstances)
{
    std::vector<std::unique_ptr<TTaskTrayMini>> living;
    // Each round creates two and destroys one, so five rounds hand out IDs 1 to 10 and destroy 1
    // to 5. Numbering by the count of living instances would repeat an ID here.
    for (int round = 0; round < 5; ++round) {
        living.push_back(make());
        living.push_back(make());
        living.erase(living.begin()); // destroy the oldest
    }
    for (std::size_t i = 0; i < living.size(); ++i)
        for (std::size_t j = i + 1; j < living.size(); ++j)
            EXPECT_NE(living[i]->IconID(), living[j]->IconID());
    EXPECT_EQ(living.back()->IconID(), 10);
}

TEST_F(RegistryTest, UnitRestartBeginsAgainAtOne)
{
    // Both instances are gone before the shutdown, so no living component is left over from the
    // old registry.
    make().reset();
    make().reset();
    TaskTrayMiniShutdown();
    TaskTrayMiniStartup();
    EXPECT_EQ(make()->IconID(), 1);
}

TEST_F(RegistryTest, EnableFlagsAreOnAfterConstruction)
{
    auto a = make();
    EXPECT_TRUE(a->EnableMouseUp());
    EXPECT_TRUE(a->EnableMouseDown());
    EXPECT_TRUE(a->EnableMMouseUp());
    EXPECT_TRUE(a->EnableMMouseDown());
    EXPECT_EQ(a->PopupMenuR(), nullptr);
    EXPECT_FALSE(a->OnMouseDown);
}

TEST_F(RegistryTest, EnableFlagsAreIndependent)
{
    auto a = make();
    // One flag of each pair is switched off, in opposite directions, so a setter wired to a
    // neighbouring flag would be caught.
    a->SetEnableMouseDown(false);
    a->SetEnableMMouseUp(false);
    EXPECT_TRUE(a->EnableMouseUp());
    EXPECT_FALSE(a->EnableMouseDown());
    EXPECT_FALSE(a->EnableMMouseUp());
    EXPECT_TRUE(a->EnableMMouseDown());
}

TEST_F(RegistryTest, FirstInstanceMakesTheCallbackWindowAndOthersShareIt)
{
    // Starting the unit does not create the window; the first constructor does.
    EXPECT_EQ(TrayCallbackWindow, nullptr);
    Log otherLog;
    FakeOwner other("other", otherLog);
    auto a = make();
    ASSERT_NE(TrayCallbackWindow, nullptr);
    TMyCallback* window = TrayCallbackWindow;
    // This instance has another owner, which shows that the window is shared across owners and not
    // kept per owner.
    TTaskTrayMini b(other, other, shell);
    EXPECT_EQ(TrayCallbackWindow, window);
    a->SetIcon(NIM_ADD, FakeIcon(1), "a");
    b.SetIcon(NIM_ADD, FakeIcon(2), "b");
    EXPECT_EQ(shell.calls.at(0).data.hWnd(), shell.calls.at(1).data.hWnd());
    EXPECT_EQ(shell.calls.at(0).data.hWnd(), window->Handle());
    a.reset();
    EXPECT_EQ(TrayCallbackWindow, window) << "the shared window outlives the first instance";
}

TEST_F(RegistryTest, PopupMenuWriterStoresAndForgetsADestroyedMenu)
{
    auto a = make();
    auto menu = std::make_unique<FakeMenu>("m", log);
    a->SetPopupMenuR(menu.get());
    EXPECT_EQ(a->PopupMenuR(), menu.get());
    a->SetPopupMenuR(menu.get()); // same menu again: still stored
    EXPECT_EQ(a->PopupMenuR(), menu.get());
    menu.reset();
    EXPECT_EQ(a->PopupMenuR(), nullptr);
}

TEST_F(RegistryTest, ReplacedMenuNoLongerClearsTheComponent)
{
    auto a = make();
    auto first = std::make_unique<FakeMenu>("first", log);
    FakeMenu second("second", log);
    a->SetPopupMenuR(first.get());
    a->SetPopupMenuR(&second);
    // The first menu dies after it was replaced. If its destruction still reached the component,
    // the pointer to the second menu would be wiped.
    first.reset();
    EXPECT_EQ(a->PopupMenuR(), &second);
    a->SetPopupMenuR(nullptr);
    EXPECT_EQ(a->PopupMenuR(), nullptr);
}

TEST_F(RegistryTest, OneMenuServesTwoComponents)
{
    auto a = make();
    auto b = make();
    auto menu = std::make_unique<FakeMenu>("m", log);
    a->SetPopupMenuR(menu.get());
    b->SetPopupMenuR(menu.get());
    a.reset(); // the menu must not tell a destroyed component
    // The menu goes after one of its two users, so its notice must reach b alone.
    menu.reset();
    EXPECT_EQ(b->PopupMenuR(), nullptr);
}

} // namespace
} // namespace zentik::test
