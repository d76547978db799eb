// Every mouse action of the main window has a way from the keyboard.
#include "zentik_/formmein.h"
#include "zentik_/pattern_view.h"

#include "formmein_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace zentik;

namespace {

class KeyboardTest : public test::FormmeinFixture {
protected:
    // Walks Qt's focus chain, which is circular, so the search needs no end check as long as some
    // widget in the window accepts Tab. Only the focus policy is looked at, not whether a widget
    // is visible or enabled.
    static QWidget* nextTabStop(QWidget* w)
    {
        // The step comes before the test, so `w` itself is passed over even though it is a tab
        // stop.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    }
};

TEST_F(KeyboardTest, TabReachesTheClockAndThePatternAfterTheDesignedStops)
{
    auto f = make();
    const FormmeinControls& ui = f->controls();
    EXPECT_EQ(nextTabStop(ui.edRGB100), ui.Image1);
    EXPECT_EQ(nextTabStop(ui.Image1), ui.imgColorPatan);
    // A click on either moves the window, as before: it takes no focus.
    EXPECT_EQ(ui.Image1->focusPolicy(), Qt::TabFocus);
    // Compared for equality, not as a bit test: Qt::StrongFocus contains TabFocus too, but would
    // let a click take the focus.
    EXPECT_EQ(ui.imgColorPatan->focusPolicy(), Qt::TabFocus);
}

TEST_F(KeyboardTest, MenuKeyAndShiftF10OnTheClockOpenItsMenu)
{
    auto f = make();
    const FormmeinControls& ui = f->controls();
    // Plain F10 is the counter-case: it shows that Shift is what makes F10 open the menu.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } keys[] = {{Qt::Key_Menu, Qt::NoModifier, true}, {Qt::Key_F10, Qt::ShiftModifier, true}, {Qt::Key_F10, Qt::NoModifier, false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // The timer's lambda writes to this variable by reference, so it has to run before the
        // pass ends. It is queued ahead of the key because keyClick does not return while the menu
        // is open.
        bool opened = false;
        // The menu runs its own loop: looked at, then closed, from inside it.
        QTimer::singleShot(0, [&] {
            opened = QApplication::activePopupWidget() == ui.PopupMenu1;
            ui.PopupMenu1->close();
        });
        QTest::keyClick(ui.Image1, k.key, k.modifiers);
        if (!k.opens) // no menu to close the loop: the timer's turn comes now
            QTest::qWait(1);
        EXPECT_EQ(opened, k.opens);
    }
}

TEST_F(KeyboardTest, EnterOnTheClockSwitchesTheLayout)
{
    auto f = make();
    ASSERT_TRUE(f->waid()); // the wide layout at a first start
    QTest::keyClick(f->controls().Image1, Qt::Key_Return);
    EXPECT_FALSE(f->waid());
    EXPECT_EQ(f->size(), QSize(107, 107));
    // Qt gives the keypad's Enter a key code of its own, so both keys are tried; the second press
    // also shows that the switch goes back.
    QTest::keyClick(f->controls().Image1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(f->waid());
    EXPECT_EQ(f->size(), QSize(370, 153));
}

TEST_F(KeyboardTest, ArrowsWalkThePatternAndEnterLoadsTheSquareIntoTheSelectedSlot)
{
    auto f = make();
    f->bbtnIroPatanClick();
    auto* pattern = qobject_cast<PatternView*>(f->controls().imgColorPatan);
    ASSERT_NE(pattern, nullptr);
    // All four arrows are used. From the first square, x goes 0, 1, 2 and back to 1, while y goes
    // 1, 0, 1, which ends on {1, 1}.
    QTest::keyClick(pattern, Qt::Key_Right);
    QTest::keyClick(pattern, Qt::Key_Right);
    QTest::keyClick(pattern, Qt::Key_Down);
    QTest::keyClick(pattern, Qt::Key_Up);
    QTest::keyClick(pattern, Qt::Key_Down);
    QTest::keyClick(pattern, Qt::Key_Left);
    EXPECT_EQ(pattern->square(), (PatternSquare{1, 1}));
    // Squares are 10 pixels wide and high, so square {1, 1} covers pixels 10 to 19 and (15, 15)
    // lies well inside it.
    const TColor square = pattern->canvas().pixel(15, 15);
    // The numerals' slot selected: the square goes there, the dial keeps its colour.
    f->controls().RadioGroup1Items->button(1)->click();
    const TColor dial = f->colour().baniro.Color;
    QTest::keyClick(pattern, Qt::Key_Return);
    EXPECT_EQ(f->colour().mojiro.Color, square);
    EXPECT_EQ(f->colour().baniro.Color, dial);
    // The bars and readouts follow the slot.
    EXPECT_EQ(f->controls().scbred->value(), 255 - static_cast<int>(square & 0xFF));
    // The readout's text is compared only after a timer tick.
    f->tmrjikanTimer();
    char hex[8];
    // Red is printed first although it is the low byte: 0x00FFCC88 gives "88CCFF".
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", square & 0xFF, (square >> 8) & 0xFF, (square >> 16) & 0xFF);
    EXPECT_EQ(f->controls().edrgb16->text(), QString::fromLatin1(hex));
}

TEST_F(KeyboardTest, TheFocusedSquareIsFramedOnlyWhenTheKeyboardBroughtTheFocus)
{
    auto f = make();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->activateWindow();
    // Without an active window, hasFocus() below would stay false.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    QWidget* pattern = f->controls().imgColorPatan;
    const QImage plain = pattern->grab().toImage();
    pattern->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(pattern->hasFocus());
    EXPECT_EQ(pattern->grab().toImage(), plain) << "a focus not from the keyboard changes nothing";
    // The focus has to leave first: setFocus on a widget that already has it brings no new focus
    // event, so the Tab reason would go unseen.
    f->controls().edRGB100->setFocus(Qt::OtherFocusReason);
    pattern->setFocus(Qt::TabFocusReason);
    const QImage framed = pattern->grab().toImage();
    EXPECT_NE(framed, plain);
    // The frame lies on the first square only.
    for (int y = 0; y < framed.height(); ++y)
        for (int x = 0; x < framed.width(); ++x)
            if (framed.pixel(x, y) != plain.pixel(x, y)) {
                ASSERT_TRUE(x < 10 && y < 10) << x << "," << y;
            }
    // Losing the focus must take the frame away again, even when it is the keyboard that moves on.
    f->controls().edRGB100->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(pattern->grab().toImage(), plain);
}

TEST_F(KeyboardTest, EnterTicksTheBoxAndSelectsTheRadioItemSinceSpaceIsThePickers)
{
    auto f = make();
    const FormmeinControls& ui = f->controls();
    ASSERT_FALSE(f->stay());
    QTest::keyClick(ui.CheckBox1, Qt::Key_Return);
    EXPECT_TRUE(f->stay());
    // A second press unticks, so Enter toggles the box instead of only setting it.
    QTest::keyClick(ui.CheckBox1, Qt::Key_Enter);
    EXPECT_FALSE(f->stay());
    // ColorTarget takes the index of the item: 1 for the numerals, 0 for the dial.
    QTest::keyClick(ui.RadioGroup1Items->button(1), Qt::Key_Return);
    EXPECT_EQ(f->colour().ColorTarget, 1);
    QTest::keyClick(ui.RadioGroup1Items->button(0), Qt::Key_Return);
    EXPECT_EQ(f->colour().ColorTarget, 0);
}

} // namespace
