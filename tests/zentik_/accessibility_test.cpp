// What assistive technology is told of every control of the main window, and the
// keyboard's ways to every mouse action. Run once in Japanese and once in English.
#include "zentik_/clock_view.h"
#include "zentik_/formmein.h"
#include "zentik_/pattern_view.h"
#include "zentik_/status_bar.h"
#include "zentik_/translations.h"

#include "formmein_fixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>


using namespace zentik;

namespace {

// Both expected columns hang on this one check; with a language other than English the Japanese
// column is compared.
bool english()
{
    return systemLanguage() == Language::English;
}

// The literals are UTF-8 bytes, so either choice goes through fromUtf8 before it is compared with
// a QString.
QString words(const char* ja, const char* en)
{
    return QString::fromUtf8(english() ? en : ja);
}

class AccessibilityTest : public test::FormmeinFixture {
protected:
    // Qt's own cache owns the interface, so callers must not delete it. ASSERT cannot be used in a
    // function that returns a value, so a missing interface is recorded as a failure and null
    // still comes back; a caller that chains on the result needs it to exist.
    static QAccessibleInterface* of(QObject* object)
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(iface, nullptr);
        return iface;
    }
};

TEST_F(AccessibilityTest, EveryControlHasANameAndRole)
{
    auto f = make();
    const FormmeinControls& ui = f->controls();
    // A plain QScrollBar has the role ScrollBar in Qt, but here the colour bars must be announced
    // as sliders. The status bar's name is its contrast verdict: relative luminances of about
    // 0.556 for 136, 204, 255 and 0.229 for 17, 153, 17 give 0.606 / 0.279 = 2.17.
    const struct {
        QWidget* w;
        QAccessible::Role role;
        QString name;
    } rows[] = {
        {ui.bbtnpen, QAccessible::Button, words("色取得", "Pick a colour")},
        {ui.BitBtn1, QAccessible::Button, words("バージョン＆ヘルプ", "About and help")},
        {ui.BitBtn2, QAccessible::Button, words("時刻設定", "Set date and time")},
        {ui.BitBtn3, QAccessible::Button, words("終了", "Quit")},
        {ui.bbtnIroPatan, QAccessible::Button, words("カラーパターン変更", "New colour pattern")},
        {ui.CheckBox1, QAccessible::CheckBox, words("常に前面表示", "Always on top")},
        {ui.edrgb16, QAccessible::EditableText, words("RGBｶﾗｰ(16進値)", "RGB colour (hex)")},
        {ui.Edrgb10, QAccessible::EditableText, words("RGBｶﾗｰ(10進値)", "RGB colour (decimal)")},
        {ui.edBGR, QAccessible::EditableText, words("BGRｶﾗｰ(16進値)", "BGR colour (hex)")},
        {ui.edRGB100, QAccessible::EditableText, words("RGBカラー(100%)", "RGB colour (percent)")},
        {ui.RadioGroup1, QAccessible::Grouping, words("色表示", "Colour")},
        {ui.RadioGroup1Items->button(0), QAccessible::RadioButton, words("盤面", "Dial")},
        {ui.RadioGroup1Items->button(1), QAccessible::RadioButton, words("文字", "Text")},
        {ui.scbred, QAccessible::Slider, words("赤", "Red")},
        {ui.scbgreen, QAccessible::Slider, words("緑", "Green")},
        {ui.scbblue, QAccessible::Slider, words("青", "Blue")},
        {ui.StatusBar1, QAccessible::StatusBar, words("コントラスト比 2.17:1 不足", "Contrast 2.17:1 fail")},
        {ui.Image1, QAccessible::StaticText, words("時計 0時00分", "Clock 0:00")}, // no tick told it the time yet
        {ui.imgColorPatan, QAccessible::List, words("カラーパターン 1列 1行 白 #FFFFFF", "Colour pattern column 1 row 1 white #FFFFFF")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        QAccessibleInterface* iface = of(r.w);
        // Ends the test here, because the next lines dereference the pointer.
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), r.role);
        EXPECT_EQ(iface->text(QAccessible::Name), r.name);
    }
    // The readouts' texts are their values.
    EXPECT_EQ(of(ui.edrgb16)->text(QAccessible::Value), QStringLiteral("88CCFF"));
    EXPECT_EQ(of(ui.Edrgb10)->text(QAccessible::Value), QStringLiteral("136,204,255"));
}

// The bars run inverted, position = 255 - component, with the full component at the top. The
// interface has to translate in both directions, reading and writing.
TEST_F(AccessibilityTest, BarsTellTheComponentsNotTheirPositions)
{
    auto f = make();
    const FormmeinControls& ui = f->controls();
    // The default dial colour, 136, 204, 255 (bar positions 119, 51, 0).
    const struct {
        QScrollBar* bar;
        int component;
    } bars[] = {{ui.scbred, 136}, {ui.scbgreen, 204}, {ui.scbblue, 255}};
    for (const auto& b : bars) {
        QAccessibleValueInterface* value = of(b.bar)->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toInt(), b.component);
        EXPECT_EQ(of(b.bar)->text(QAccessible::Value), QString::number(b.component));
        EXPECT_EQ(value->minimumValue().toInt(), 0);
        EXPECT_EQ(value->maximumValue().toInt(), 255);
        EXPECT_EQ(value->minimumStepSize().toInt(), 1);
    }
    // Set through assistive technology: the bar moves to the component's place, the
    // colour follows at the next tick, and out-of-range values stop at the ends.
    of(ui.scbred)->valueInterface()->setCurrentValue(200);
    // 255 - 200 = 55: the write is inverted just as the read is.
    EXPECT_EQ(ui.scbred->value(), 55);
    // The tick polls the bars into the colour slot; before it the slot still holds 136.
    f->tmrjikanTimer();
    EXPECT_EQ(f->colour().baniro.Red, 200);
    EXPECT_EQ(ui.edrgb16->text(), QStringLiteral("C8CCFF"));
    // 300 stops at component 255, which is position 0.
    of(ui.scbgreen)->valueInterface()->setCurrentValue(300);
    EXPECT_EQ(ui.scbgreen->value(), 0);
    of(ui.scbblue)->valueInterface()->setCurrentValue(-5);
    // -5 stops at component 0, the other end of the inverted bar.
    EXPECT_EQ(ui.scbblue->value(), 255);
    EXPECT_EQ(of(ui.scbblue)->valueInterface()->currentValue().toInt(), 0);
}

TEST_F(AccessibilityTest, StatusNameIsTheVerdictOrThePickersMessage)
{
    auto f = make();
    StatusBarPanel* bar = f->controls().StatusBar1;
    f->controls().bbtnpen->click();
    EXPECT_EQ(of(bar)->text(QAccessible::Name), words("色取得中：キャンセルはスペースキー", "Picking a colour: Space to cancel"));
    reader.value = 0x00FFCC88u; // 136, 204, 255 under the pointer
    // Calling the sampling handler directly spares the test a wait for the 100 ms timer.
    f->tmrsyutokTimer();
    EXPECT_EQ(of(bar)->text(QAccessible::Name),
              words("≈ ライトスカイブルー　スペースでキャンセル", "≈ light sky blue — Space to cancel"));
    f->controls().bbtnpen->click();
    // Leaving the picker does not bring the verdict back by itself; this tick writes it.
    f->tmrjikanTimer();
    EXPECT_EQ(of(bar)->text(QAccessible::Name), words("コントラスト比 2.17:1 不足", "Contrast 2.17:1 fail"));
}

// tellTime updates the accessible name and returns whether the change counts as news, so the two
// results are checked separately.
TEST_F(AccessibilityTest, ClockTellsTheTimeOnceAMinute)
{
    auto f = make();
    auto* view = qobject_cast<ClockView*>(f->controls().Image1);
    ASSERT_NE(view, nullptr);
    // The first time is no news; a new minute is, once.
    const struct {
        ClockTime time;
        bool told;
        const char* ja;
        const char* en;
    } ticks[] = {
        {{10, 9, 0, 0}, false, "時計 10時09分", "Clock 10:09"},
        {{10, 9, 59, 900}, false, "時計 10時09分", "Clock 10:09"},
        {{10, 10, 0, 0}, true, "時計 10時10分", "Clock 10:10"},
        {{10, 10, 30, 0}, false, "時計 10時10分", "Clock 10:10"},
        {{0, 5, 0, 0}, true, "時計 0時05分", "Clock 0:05"},
        {{23, 59, 0, 0}, true, "時計 23時59分", "Clock 23:59"},
    };
    // The rows share one view, so their order matters: a row is judged against the time told
    // before it. The first returns false although the name goes from 0:00 to 10:09, and 10:10 to
    // 0:05 is news although the clock went back.
    for (const auto& t : ticks) {
        EXPECT_EQ(view->tellTime(t.time), t.told) << t.en;
        EXPECT_EQ(of(view)->text(QAccessible::Name), words(t.ja, t.en));
    }
}

TEST_F(AccessibilityTest, CopyMenuCopiesTheColoursName)
{
    auto f = make();
    QMenu* copy = nullptr;
    for (QAction* a : f->controls().PopupMenu1->actions())
        if (a->menu())
            copy = a->menu();
    ASSERT_NE(copy, nullptr);
    // The colour's name has to stay the last entry of the submenu, since it is found by place; the
    // check of its text catches a reordering.
    QAction* name = copy->actions().last();
    EXPECT_EQ(name->text(), words("色の名前", "Colour name"));
    name->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), words("≈ ライトスカイブルー", "≈ light sky blue"));
}

} // namespace
