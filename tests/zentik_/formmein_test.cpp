// The main window on the offscreen platform: controls, start-up, handlers and keys.
#include "raster/qt_text.h"
#include "zentik_/client_area.h"
#include "zentik_/formmein.h"
#include "zentik_/raster_view.h"
#include "zentik_/status_bar.h"

#include "formmein_fixture.h"
#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

using namespace zentik;

namespace {

// GoogleTest takes ownership of the environment; the pointer exists so that registration happens
// during static initialisation, before the tests run. The texts expected in this file are the
// Japanese ones.
[[maybe_unused]] auto* const env =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QApplication>);

// Binary mode keeps the bytes as written, so line ends are compared exactly. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tells whether the path can be looked up; it does not open the file, so an unreadable one still
// counts as existing.
bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Adds settings-file helpers to the shared fixture. The font substitutions are installed once,
// before the first window of the suite is made.
class FormmeinTest : public test::FormmeinFixture {
protected:
    static void SetUpTestSuite() { installFontSubstitutions(); }

    // The temporary stream is closed at the end of the statement, so the text is on disk when the
    // call returns. Call it before make(), which reads the settings while it builds the window.
    void writeIni(const std::string& text) { std::ofstream(ini, std::ios::binary) << text; }
};

TEST_F(FormmeinTest, ControlsStandAtTheirDesignedPlaces)
{
    auto f = make();
    struct Row {
        QWidget* w;
        QRect rect;
        const char* hint;
    };
    // Rectangles are relative to the parent widget. That is why the three bars share {3, 2, 17,
    // 85}: they sit at the same place inside three different panels.
    const Row rows[] = {
        {f->controls().imgColorPatan, {232, 0, 130, 130}, ""},
        {f->controls().Panel1, {0, 0, 102, 102}, ""},
        {f->controls().Image1, {0, 0, 102, 102}, "ダブルクリックでフォームワイド／シンプル"},
        {f->controls().edrgb16, {175, 0, 55, 18}, "RGBｶﾗｰ(16進値)"},
        {f->controls().bbtnpen, {71, 104, 25, 25}, "色取得"},
        {f->controls().StatusBar1, {0, 130, 364, 17}, ""},
        {f->controls().Edrgb10, {103, 0, 72, 18}, "RGBｶﾗｰ(10進値)"},
        {f->controls().RadioGroup1, {174, 49, 56, 51}, ""},
        {f->controls().BitBtn1, {47, 104, 25, 25}, "バージョン＆ヘルプ"},
        {f->controls().pnlRed, {103, 40, 23, 90}, ""},
        {f->controls().scbred, {3, 2, 17, 85}, "Red"},
        {f->controls().pnlGreen, {126, 40, 23, 90}, ""},
        {f->controls().scbgreen, {3, 2, 17, 85}, "Green"},
        {f->controls().pnlBlue, {149, 40, 23, 90}, ""},
        {f->controls().scbblue, {3, 2, 17, 85}, "Blue"},
        {f->controls().CheckBox1, {7, 108, 17, 17}, "常に前面表示"},
        {f->controls().BitBtn2, {24, 104, 25, 25}, "時刻設定"},
        {f->controls().BitBtn3, {177, 104, 25, 25}, "終了"},
        {f->controls().edBGR, {175, 19, 55, 20}, "BGRｶﾗｰ(16進値)"},
        {f->controls().bbtnIroPatan, {205, 104, 25, 25}, "カラーパターン変更"},
        {f->controls().edRGB100, {103, 19, 72, 20}, "RGBカラー(100%)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.w->metaObject()->className());
        // geometry() is in the parent's coordinates and leaves out any offset of the parent
        // itself, as the table expects.
        EXPECT_EQ(r.w->geometry(), r.rect);
        // The readouts' tooltips tell the selected colour's name on a second line.
        const bool readout = qobject_cast<QLineEdit*>(r.w) != nullptr;
        // The line edits are the readouts, so the widget's class decides whether the name line is
        // expected. The name belongs to the default dial colour, 136, 204, 255.
        EXPECT_EQ(r.w->toolTip(), QString::fromUtf8(r.hint) + (readout ? QStringLiteral("\n≈ ライトスカイブルー") : QString()));
    }
    // The client area leaves 3 pixels on each side of the 370 x 153 window: 364 + 6 and 147 + 6.
    // Its height also ends where the status bar does, at 130 + 17.
    EXPECT_EQ(f->controls().client->geometry(), QRect(3, 3, 364, 147));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(f->controls().RadioGroup1->title(), QStringLiteral("色表示"));
    EXPECT_EQ(f->controls().RadioGroup1Items->button(0)->text(), QStringLiteral("盤面"));
    EXPECT_EQ(f->controls().RadioGroup1Items->button(1)->text(), QStringLiteral("文字"));
    EXPECT_TRUE(f->controls().edrgb16->isReadOnly());
    EXPECT_EQ(f->controls().edrgb16->maxLength(), 6);
    EXPECT_TRUE(f->controls().Edrgb10->isReadOnly());
    EXPECT_FALSE(f->controls().edBGR->isReadOnly());
    EXPECT_FALSE(f->controls().edRGB100->isReadOnly());
    // Range 0 to 255 lets a bar position map to a colour component one to one, as 255 - position.
    for (QScrollBar* bar : {f->controls().scbred, f->controls().scbgreen, f->controls().scbblue}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 255);
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->pageStep(), 10);
        EXPECT_EQ(bar->orientation(), Qt::Vertical);
    }
    EXPECT_EQ(f->controls().tmrjikan->interval(), 100);
    EXPECT_EQ(f->controls().tmrsyutok->interval(), 100);
    // Both timers run from construction. The sampling one ticks with the picker off too, and its
    // handler then reads nothing.
    EXPECT_TRUE(f->controls().tmrjikan->isActive());
    EXPECT_TRUE(f->controls().tmrsyutok->isActive());
}

TEST_F(FormmeinTest, TabOrderFollowsTheDesign)
{
    auto f = make();
    QWidget* expected[] = {f->controls().bbtnpen, f->controls().edrgb16, f->controls().Edrgb10, f->controls().RadioGroup1Items->button(0),
                           f->controls().RadioGroup1Items->button(1), f->controls().BitBtn1, f->controls().scbred, f->controls().scbgreen,
                           f->controls().scbblue, f->controls().CheckBox1, f->controls().BitBtn2, f->controls().BitBtn3, f->controls().edBGR,
                           f->controls().bbtnIroPatan, f->controls().edRGB100};
    // The next widget that the Tab key can reach.
    auto nextTabStop = [](QWidget* w) {
        // Moves on before testing, so the starting widget is not returned at once. Panels, labels
        // and other widgets without tab focus are stepped over; the focus chain is a ring, so the
        // walk ends as long as one widget in it takes Tab.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // Compares neighbours, 14 pairs for 15 widgets; the wrap from the last back to the first is
    // not checked.
    for (std::size_t i = 0; i + 1 < std::size(expected); ++i)
        EXPECT_EQ(nextTabStop(expected[i]), expected[i + 1]) << i;
}

TEST_F(FormmeinTest, FirstStartWithoutSettingsFile)
{
    auto f = make();
    EXPECT_EQ(f->colour().ColorTarget, 0);
    EXPECT_TRUE(f->controls().RadioGroup1Items->button(0)->isChecked());
    // Positions are inverted components: 255 - 136 = 119, 255 - 204 = 51 and 255 - 255 = 0.
    EXPECT_EQ(f->controls().scbred->value(), 119);
    EXPECT_EQ(f->controls().scbgreen->value(), 51);
    EXPECT_EQ(f->controls().scbblue->value(), 0);
    // Color holds blue, green and red from high byte to low, so 136, 204, 255 (88, CC, FF) reads
    // 0x00FFCC88.
    EXPECT_EQ(f->colour().baniro.Color, 0x00FFCC88u);
    EXPECT_EQ(f->colour().mojiro.Color, 0x00119911u);
    EXPECT_FALSE(f->stay());
    EXPECT_FALSE(f->controls().CheckBox1->isChecked());
    EXPECT_TRUE(f->waid());
    EXPECT_EQ(f->size(), QSize(370, 153));
    // isHidden() rather than isVisible(): the window has not been shown, so isVisible() would be
    // false for the bar in either layout.
    EXPECT_FALSE(f->controls().StatusBar1->isHidden());
    EXPECT_EQ(f->pos(), QPoint(0, 0));
    EXPECT_EQ(f->SavedLeft(), 0);
    EXPECT_EQ(f->SavedTop(), 0);
    EXPECT_FALSE(f->Picking());
    EXPECT_FALSE(exists(ini)) << "loading must not create the settings file";
    // The first tick runs as soon as the window exists: readouts and face are filled.
    EXPECT_EQ(f->controls().Image1->canvas().pixel(20, 95), 0x00FFCC88u);
    EXPECT_EQ(f->controls().edrgb16->text(), "88CCFF");
    EXPECT_EQ(f->controls().edBGR->text(), "FFCC88");
    EXPECT_EQ(f->controls().Edrgb10->text(), "136,204,255");
    // Percentages of 255: 136 * 100 / 255 = 53.3 shows as 53, 204 gives 80 and 255 gives 100.
    EXPECT_EQ(f->controls().edRGB100->text(), "53,80,100");
}

// The dial's slot is selected at the start, so its values reach the bars at once. The numerals'
// slot is given values outside 0 to 255 to show when they are brought into range.
TEST_F(FormmeinTest, StartsFromTheSettingsFile)
{
    writeIni("[baniro]\nred=1\ngreen=2\nblue=3\n[mojiro]\nred=300\ngreen=0\nblue=-20\n"
             "[mainform]\ntop=40\nleft=1600\n[formmein]\nstay=1\nwaid=0\n");
    auto f = make();
    EXPECT_TRUE(f->stay());
    EXPECT_TRUE(f->controls().CheckBox1->isChecked());
    EXPECT_FALSE(f->waid());
    EXPECT_EQ(f->size(), QSize(107, 107));
    EXPECT_TRUE(f->controls().StatusBar1->isHidden());
    EXPECT_EQ(f->SavedTop(), 40);
    EXPECT_EQ(f->SavedLeft(), 50) << "1600 + 370 > 1920: clamped with the design width";
    EXPECT_EQ(f->controls().scbred->value(), 254);
    EXPECT_EQ(f->controls().scbgreen->value(), 253);
    EXPECT_EQ(f->controls().scbblue->value(), 252);
    // The unselected slot keeps its raw values until it is selected.
    EXPECT_EQ(f->colour().mojiro.Red, 300);
    EXPECT_EQ(f->colour().mojiro.Blue, -20);
    f->controls().RadioGroup1Items->button(1)->setChecked(true);
    EXPECT_EQ(f->colour().ColorTarget, 1);
    // The bar is what limits the value: red 300 stops at component 255, position 0, and blue -20
    // at component 0, position 255.
    EXPECT_EQ(f->controls().scbred->value(), 0);
    EXPECT_EQ(f->controls().scbblue->value(), 255);
    // The tick copies the bars back into the selected slot, which replaces the raw 300 and -20 by
    // 255 and 0.
    f->tmrjikanTimer();
    EXPECT_EQ(f->colour().mojiro.Red, 255);
    EXPECT_EQ(f->colour().mojiro.Blue, 0);
    EXPECT_EQ(f->controls().edrgb16->text(), "FF0000");
    // The dial's slot keeps 1, 2, 3 after the switch: the tick writes to the selected slot alone.
    EXPECT_EQ(f->colour().baniro.Color, 0x00030201u);
}

TEST_F(FormmeinTest, BarsRecolourTheFaceAtTheNextTick)
{
    auto f = make();
    f->tmrjikanTimer();
    // This pixel of the face shows the dial colour, so it serves as a probe for a redraw.
    const TColor before = f->controls().Image1->canvas().pixel(20, 95);
    EXPECT_EQ(before, 0x00FFCC88u);
    f->controls().scbred->setValue(255);
    f->controls().scbgreen->setValue(0);
    f->controls().scbblue->setValue(255);
    EXPECT_EQ(f->controls().Image1->canvas().pixel(20, 95), before) << "bars are polled by the tick";
    f->tmrjikanTimer();
    // Positions 255, 0, 255 are components 0, 255, 0, pure green, which fills the middle byte.
    EXPECT_EQ(f->colour().baniro.Color, 0x0000FF00u);
    EXPECT_EQ(f->controls().Image1->canvas().pixel(20, 95), 0x0000FF00u);
    EXPECT_EQ(f->controls().edrgb16->text(), "00FF00");
}

TEST_F(FormmeinTest, ReadoutTooltipsFollowTheSelectedColoursName)
{
    auto f = make();
    const QString hint = QStringLiteral("RGBｶﾗｰ(16進値)\n");
    EXPECT_EQ(f->controls().edrgb16->toolTip(), hint + QStringLiteral("≈ ライトスカイブルー")); // 136, 204, 255
    // The bars to 255, 0, 0 (inverted positions): the name follows at the next tick.
    f->controls().scbred->setValue(0);
    f->controls().scbgreen->setValue(255);
    f->controls().scbblue->setValue(255);
    f->tmrjikanTimer();
    // An exact keyword colour has no approximate sign, unlike the default colour above.
    EXPECT_EQ(f->controls().edrgb16->toolTip(), hint + QStringLiteral("赤"));
    EXPECT_EQ(f->controls().edRGB100->toolTip(), QStringLiteral("RGBカラー(100%)\n赤"));
    // The numerals' slot selected: its colour 17, 153, 17 is named.
    f->controls().RadioGroup1Items->button(1)->click();
    f->tmrjikanTimer();
    EXPECT_EQ(f->controls().edrgb16->toolTip(), hint + QStringLiteral("≈ フォレストグリーン"));
}

TEST_F(FormmeinTest, PickerStatusNamesTheColourUnderThePointer)
{
    auto f = make();
    reader.value = 0x00FACE87u; // 135, 206, 250: light sky blue itself
    f->bbtnpenClick();
    // The general message stands until the first sample arrives; the sample then replaces it with
    // the colour's name.
    EXPECT_EQ(f->statusText(), QStringLiteral("色取得中：キャンセルはスペースキー"));
    f->tmrsyutokTimer();
    EXPECT_EQ(f->statusText(), QStringLiteral("ライトスカイブルー　スペースでキャンセル"));
    reader.value = 0x00FFCC88u; // 136, 204, 255
    f->tmrsyutokTimer();
    EXPECT_EQ(f->statusText(), QStringLiteral("≈ ライトスカイブルー　スペースでキャンセル"));
    f->bbtnpenClick();
    f->tmrsyutokTimer(); // no longer picking: the bar is the verdict's again
    EXPECT_TRUE(f->statusText().isEmpty());
}

TEST_F(FormmeinTest, PenButtonTogglesThePickerAndItsStatus)
{
    auto f = make();
    // Remembered from the window itself, so the test does not depend on the style's palette.
    const QColor face = f->statusColor();
    // With the picker off the bar carries the contrast verdict of the default colours.
    const QString verdict = QStringLiteral("コントラスト比 2.17:1 不足");
    EXPECT_EQ(f->statusText(), verdict);
    f->controls().bbtnpen->click();
    EXPECT_TRUE(f->Picking());
    EXPECT_EQ(f->statusColor(), QColor(255, 255, 0));
    EXPECT_EQ(f->statusText(), QStringLiteral("色取得中：キャンセルはスペースキー"));
    f->tmrjikanTimer(); // the verdict leaves the picker's message alone
    EXPECT_EQ(f->statusText(), QStringLiteral("色取得中：キャンセルはスペースキー"));
    f->controls().bbtnpen->click();
    EXPECT_FALSE(f->Picking());
    EXPECT_EQ(f->statusColor(), face);
    // Switching off clears the picker's message at once, but the verdict is written by the clock
    // tick, so the bar is empty in between.
    EXPECT_TRUE(f->statusText().isEmpty());
    f->tmrjikanTimer();
    EXPECT_EQ(f->statusText(), verdict);
    EXPECT_EQ(f->statusColor(), face);
}

TEST_F(FormmeinTest, ContrastVerdictFollowsBothColoursWithinATick)
{
    auto f = make();
    // The dial (selected) to white through the bars; the numerals stay 17, 153, 17.
    f->controls().scbred->setValue(0);
    f->controls().scbgreen->setValue(0);
    f->controls().scbblue->setValue(0);
    f->tmrjikanTimer();
    // White against the numerals is 1.05 / 0.2794 = 3.757, and the expected text cuts it to 3.75
    // instead of rounding up. That passes the 3:1 limit for large text but not 4.5:1 for normal
    // text.
    EXPECT_EQ(f->statusText(), QStringLiteral("コントラスト比 3.75:1 AA大"));
    // The numerals to black.
    f->controls().RadioGroup1Items->button(1)->click();
    f->controls().scbred->setValue(255);
    f->controls().scbgreen->setValue(255);
    f->controls().scbblue->setValue(255);
    f->tmrjikanTimer();
    // Black on white is the highest ratio there is: 1.05 / 0.05 = 21.
    EXPECT_EQ(f->statusText(), QStringLiteral("コントラスト比 21.00:1 AAA"));
    // Switched off in the clock's menu: the bar empties and stays empty.
    QAction* item = nullptr;
    for (QAction* a : f->controls().PopupMenu1->actions())
        if (a->text() == QStringLiteral("コントラスト比を表示"))
            item = a;
    ASSERT_NE(item, nullptr);
    // trigger() flips the check mark, so the item has to start checked for the next line to switch
    // the verdict off.
    ASSERT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(f->options().contrast);
    f->tmrjikanTimer();
    EXPECT_TRUE(f->statusText().isEmpty());
    // A second tick shows that the emptied bar is not filled again later.
    f->tmrjikanTimer();
    EXPECT_TRUE(f->statusText().isEmpty());
}

TEST_F(FormmeinTest, PickerSamplesIntoTheSelectedSlotOnlyWhilePicking)
{
    auto f = make();
    f->tmrsyutokTimer();
    // With the picker off the handler must not touch the screen at all, so the reads are counted
    // and not just the colour.
    EXPECT_EQ(reader.reads, 0);
    f->bbtnpenClick();
    f->tmrsyutokTimer();
    EXPECT_EQ(reader.reads, 1);
    EXPECT_EQ(f->colour().baniro.Color, 0x00563412u);
    // The sample 0x00563412 is red 18, green 52, blue 86, so the bars go to 237, 203 and 169. They
    // must move along with the slot, or the next tick would poll the old positions and undo the
    // pick.
    EXPECT_EQ(f->controls().scbred->value(), 237);
    EXPECT_EQ(f->controls().scbgreen->value(), 203);
    EXPECT_EQ(f->controls().scbblue->value(), 169);
    f->tmrjikanTimer();
    EXPECT_EQ(f->controls().edrgb16->text(), "123456");
    EXPECT_EQ(f->controls().edBGR->text(), "563412");
    reader.value.reset();
    f->tmrsyutokTimer();
    EXPECT_EQ(f->colour().baniro.Color, 0x00FFFFFFu) << "a failed read makes the slot white";
}

TEST_F(FormmeinTest, SpaceKeyTogglesOncePerKeyDownAndIsConsumed)
{
    auto f = make();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    // keyClick runs the event loop, so on a slow machine a picker sample and a clock tick
    // could land between the keys and move the bars and readouts this case watches.
    // The key alone is under test: the window's timers stay out of it.
    f->controls().tmrjikan->stop();
    // Also keeps a sample from the picker, which the first key switches on, out of the comparison.
    f->controls().tmrsyutok->stop();

    struct Case {
        QWidget* focus;
        Qt::KeyboardModifiers mods;
    };
    // Space has a meaning of its own for several of these: it types into an edit, clicks a button
    // and flips a check box. The window must take the key first, with or without Alt.
    const Case cases[] = {{f->controls().scbred, Qt::NoModifier},
                          {f->controls().edBGR, Qt::NoModifier},
                          {f->controls().bbtnpen, Qt::NoModifier},
                          {f->controls().CheckBox1, Qt::NoModifier},
                          {f->controls().scbgreen, Qt::AltModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus->metaObject()->className());
        c.focus->setFocus();
        const bool before = f->Picking();
        const int bar = f->controls().scbred->value();
        const QString bgr = f->controls().edBGR->text();
        const bool checked = f->controls().CheckBox1->isChecked();
        // Sent to the native window, as a real key would be, and made of a press and a release. If
        // the pen button also got the key, its click would toggle the picker a second time and the
        // state would come out unchanged.
        QTest::keyClick(f->windowHandle(), Qt::Key_Space, c.mods);
        EXPECT_NE(f->Picking(), before);
        EXPECT_EQ(f->controls().scbred->value(), bar);
        EXPECT_EQ(f->controls().edBGR->text(), bgr);
        EXPECT_EQ(f->controls().CheckBox1->isChecked(), checked);
    }
    // An auto-repeat toggles too.
    const bool before = f->Picking();
    // The last argument marks the event as an auto-repeat. It is built by hand because keyClick
    // sends a plain press and release.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(f->windowHandle(), &repeat);
    EXPECT_NE(f->Picking(), before);
}

TEST_F(FormmeinTest, RefusedSaveKeepsTheWindowOpenAndTheNextCloseRetries)
{
    writeIni("[baniro]\nred=1\n");
    // Read-only from here on: the window can still load the file but not write it. The order
    // matters, since writeIni needs write access itself.
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    auto f = make();
    QStringList errors;
    // The reporter's answer decides the close: false keeps the window open, true lets it go
    // without saving.
    f->setErrorReporter([&](const QString& m) {
        errors << m;
        return false;
    });
    f->show();
    // close() returns false when the window ignores the close event, which is how the refusal
    // shows.
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QString::fromStdString(ini) + QStringLiteral(" に書き込めません."));
    EXPECT_EQ(readFile(ini), "[baniro]\nred=1\n");

    ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
    // Nothing of the failed attempt lingers: with the file writable again the same call saves,
    // closes and reports no further error.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_NE(readFile(ini).find("[formmein]\nstay=0\nwaid=1\n"), std::string::npos);
}

TEST_F(FormmeinTest, QuittingWithoutSavingAfterARefusalClosesAndLeavesTheFile)
{
    writeIni("[baniro]\nred=1\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    auto f = make();
    int asked = 0;
    // Counts the call and answers true, since the count is at least 1 by then: quit without
    // saving.
    f->setErrorReporter([&](const QString&) { return ++asked > 0; });
    f->show();
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readFile(ini), "[baniro]\nred=1\n");
}

TEST_F(FormmeinTest, SavingForAnEndWithoutABoxReportsARefusalAndAsksNothing)
{
    writeIni("[baniro]\nred=1\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    auto f = make();
    int asked = 0;
    // Would answer false, but the point is the count: it must stay 0, because this way of saving
    // has no box to ask with.
    f->setErrorReporter([&](const QString&) { return ++asked == 0; });
    EXPECT_FALSE(f->saveOrReport());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(readFile(ini), "[baniro]\nred=1\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0644), 0);
    f->move(120, 80);
    EXPECT_TRUE(f->saveOrReport());
    // move() takes x first, while the file lists top first: 120, 80 becomes top=80, left=120.
    EXPECT_NE(readFile(ini).find("[mainform]\ntop=80\nleft=120\n"), std::string::npos) << readFile(ini);
}

TEST_F(FormmeinTest, TheSnapshotFollowsTheBarsAndThePlace)
{
    auto f = make();
    f->show();
    f->move(150, 60);
    f->controls().scbred->setValue(255 - 10); // the dial's red becomes 10 at the next tick
    // The snapshot holds the slots, not the bar positions, so the moved bar counts once a tick has
    // polled it.
    f->tmrjikanTimer();
    f->Image1DblClick();
    const SettingsSnapshot s = f->settingsSnapshot();
    EXPECT_EQ(s.baniro.Red, 10);
    EXPECT_EQ(s.baniro.Green, 204);
    EXPECT_EQ(s.mojiro.Green, 153);
    EXPECT_EQ(s.left, 150);
    EXPECT_EQ(s.top, 60);
    // The double click above switched to the small layout, and the snapshot shows it without a
    // save.
    EXPECT_FALSE(s.waid);
    EXPECT_FALSE(s.stay);
}

TEST_F(FormmeinTest, MinimiseWithoutATrayHostKeepsTheWindowReachable)
{
    // The window asks for this through a callback that reads the fixture's member, so changing it
    // later in the test takes effect without a new window.
    trayReachable = false;
    auto f = make();
    f->show();
    f->pmSaishouClick();
    // Mapped again minimised from the event loop, once the window manager has let go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->isVisible(); })) << "hidden with nothing to bring it back";
    EXPECT_TRUE(f->isMinimized());
    f->showNormal();
    EXPECT_FALSE(f->isMinimized());
    // A tray host has appeared: the next minimise hides into it as usual.
    trayReachable = true;
    f->pmSaishouClick();
    // No wait is needed here: hiding into the tray is done when the call returns.
    EXPECT_FALSE(f->isVisible());
}

TEST_F(FormmeinTest, QuitButtonSavesTheDefaults)
{
    auto f = make();
    f->show();
    f->controls().BitBtn3->click();
    EXPECT_FALSE(f->isVisible());
    // The whole file is compared, so the order of sections and keys counts too, along with the
    // unchanged default colours and place.
    EXPECT_EQ(readFile(ini), "[baniro]\nred=136\ngreen=204\nblue=255\n[mojiro]\nred=17\ngreen=153\nblue=17\n"
                             "[mainform]\ntop=0\nleft=0\n[formmein]\nstay=0\nwaid=1\n");
}

// Both layouts share one top left corner; the size and the status bar's visibility are what
// change.
TEST_F(FormmeinTest, DoubleClickSwitchesLayoutKeepingTheCorner)
{
    auto f = make();
    f->move(200, 100);
    f->Image1DblClick();
    EXPECT_FALSE(f->waid());
    EXPECT_EQ(f->size(), QSize(107, 107));
    EXPECT_TRUE(f->controls().StatusBar1->isHidden());
    EXPECT_EQ(f->pos(), QPoint(200, 100));
    f->Image1DblClick();
    EXPECT_TRUE(f->waid());
    EXPECT_EQ(f->size(), QSize(370, 153));
    EXPECT_FALSE(f->controls().StatusBar1->isHidden());
    EXPECT_EQ(f->pos(), QPoint(200, 100));
}

TEST_F(FormmeinTest, EveryShowingDrawsTheNextPatternAndGoesBackToTheSavedPlace)
{
    writeIni("[mainform]\ntop=30\nleft=40\n");
    auto f = make();
    f->show();
    // The exact value can be expected because the pattern's generator starts from the same state
    // in a new window.
    EXPECT_EQ(f->pattern().RandomSeed, 3485784967u);
    // A pixel packs red + green * 256 + blue * 65536.
    EXPECT_EQ(f->controls().imgColorPatan->canvas().pixel(0, 0), 219u + 8u * 256); // red 219, green 8, blue 0
    f->move(300, 200);
    f->pmSaishouClick();
    EXPECT_FALSE(f->isVisible());
    f->TaskTrayMini1MouseDown();
    EXPECT_TRUE(f->isVisible());
    // The place read from the file wins over the move to 300, 200, which was not saved. The file's
    // top=30, left=40 is the point (40, 30).
    EXPECT_EQ(f->pos(), QPoint(40, 30));
    EXPECT_EQ(f->controls().imgColorPatan->canvas().pixel(0, 0), 199u + 124u * 256 + 163u * 65536);
    // Already visible: no new pattern, no move.
    f->move(310, 210);
    f->TaskTrayMini1MouseDown();
    EXPECT_EQ(f->pos(), QPoint(310, 210));
    // Unchanged from the second pattern: drawing is tied to the step from hidden to shown, not to
    // the tray click itself.
    EXPECT_EQ(f->controls().imgColorPatan->canvas().pixel(0, 0), 199u + 124u * 256 + 163u * 65536);
}

TEST_F(FormmeinTest, DragNeedsAMoveOffThePressPoint)
{
    auto f = make();
    // The handlers are called directly, so the three conditions can be tried one by one: a press
    // first, a changed position, and the left button still held.
    f->Image1MouseDown(Qt::LeftButton, Qt::LeftButton, 10, 12);
    EXPECT_TRUE(f->DragArmed());
    EXPECT_EQ(f->DragStart(), (Point{10, 12}));
    f->Image1MouseMove(Qt::LeftButton, 10, 12);
    EXPECT_TRUE(f->DragArmed()) << "no movement, no drag";
    f->Image1MouseMove(Qt::NoButton, 11, 12);
    EXPECT_TRUE(f->DragArmed()) << "a move without the left button starts nothing";
    f->Image1MouseMove(Qt::LeftButton, 11, 12);
    // One pixel is enough to start the drag, and starting it uses up the armed state.
    EXPECT_FALSE(f->DragArmed());
}

} // namespace
