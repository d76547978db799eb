// The About window: its text, its shape, and how it behaves when shown again.
#include "Vajon_/Vajon_.h"

#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <memory>

// Checks the About window TFormvajon: the memo's text, the fixed shape, where it opens, and the
// two functions that compute its scale. The VajonTest cases each get a new form, and several read
// it without showing it. The placement tests go through showModalAndRun, which runs a callback
// inside the modal loop and then closes the form, so one form can be shown repeatedly and its
// state compared between showings. This PrintTo stands in the global namespace because QString
// lives there and GoogleTest looks it up by argument type.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zentik::test {
namespace {

// Widgets need an application object, so the environment is registered during static
// initialisation and is set up before the first test. The pointer itself is not needed afterwards.
[[maybe_unused]] auto* const qtApp =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QApplication>);

// The guide at the top of the memo, line by line.
const char* const Guide[32] = {
    "Velmora V3.5",
    "",
    "♪小さくてシンプルなアナログ時計です。",
    "♪秒針のなめらかな動きが特長です。",
    "♪おまけとして、ホームページなどの色作成に便利なRGBカラー",
    "ピッカーがついてます。",
    "♪色は時計の盤面や文字に反映しますので、文字色と背景色",
    "の対比調整に便利です。",
    "",
    "任意のフォルダにzentik.exeを置いて起動するだけです。",
    "なお実行終了後に設定ファイル(zentik.ini)が同じフォルダに作成",
    "されます。",
    "",
    "時計部分は普通のアナログ時計です。",
    "この時計部分をダブルクリックするとフォームをワイドにしたり、シ",
    "ンプルにしたりできます。",
    "",
    "ペンボタンをクリックすると、マウスカーソルの場所の色をリアル",
    "タイムに取得できます。",
    "色はRED,GREEN,BLUEを10進値＆16進値、BLUE,GREEN,REDを",
    "16進値で表示します。",
    "",
    "色の表示場所は、盤面か文字のどちらかを切り替えてください。",
    "",
    "色取得のキャンセルは、スペースキーを押してください。",
    "",
    "また、RGB値表示部分を右クリックしてその値をクリップボードへ",
    "コピーすることができます。",
    "",
    "Windows95/98/NT4.0/2000/7で動きます。",
    "",
    "",
};

// Runs `body` once the dialog's modal loop is running, then closes the dialog.
int showModalAndRun(TFormvajon& dialog, std::function<void()> body)
{
    // Shows that the callback really ran; otherwise the expectations inside it could be skipped
    // without notice. A zero timer fires only once events are dispatched, which here happens
    // inside ShowModal().
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        ran = true;
        body();
        dialog.close();
    });
    // A safety net only: a dialog that never reaches its loop must not hang the test.
    QTimer guard;
    // Local to this call, so it is destroyed on return and cannot reject a later showing of the
    // same dialog.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, &QDialog::reject);
    guard.start(20000);
    const int result = dialog.ShowModal();
    EXPECT_TRUE(ran);
    return result;
}

class VajonTest : public ::testing::Test {
protected:
    QStringList memoLines() const { return form.Memo1->toPlainText().split(QLatin1Char('\n')); }

    TFormvajon form;
};

TEST_F(VajonTest, GuideIsTheDesignedThirtyTwoLines)
{
    const QStringList lines = memoLines();
    // Stops the test here if the text is too short, because index 32 is read below.
    ASSERT_GE(lines.size(), 33);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(lines[i], QString::fromUtf8(Guide[i])) << "line " << i + 1;
    EXPECT_EQ(lines[32], QStringLiteral("【変更履歴】"));
}

TEST_F(VajonTest, HistoryRunsFromOneZeroIn1997ToThreeFiveIn2024InOrder)
{
    const QStringList lines = memoLines();
    // Matches the first line of an entry: a date, a version such as V3.5, and text that starts
    // with a visible character. A line that does not match counts as the continuation of the entry
    // above it.
    static const QRegularExpression entryStart(QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2}) V(\\d+)\\.(\\d+) (\\S.*)$"));
    QStringList dates;
    QList<int> versions;
    int linesInEntry = 0;
    // Index 32 is the history heading, so entries start at 33. The counter is declared outside the
    // loop because it then marks the first empty line, from which the ending is compared.
    int i = 33;
    for (; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const auto match = entryStart.match(lines[i]);
        if (match.hasMatch()) {
            // Year, month and day are joined with fixed widths, so comparing the strings compares
            // the dates.
            dates << match.captured(1) + match.captured(2) + match.captured(3);
            // Version 3.5 becomes 3 * 10 + 5 = 35, which keeps the order as long as the minor
            // number is a single digit.
            versions << match.captured(4).toInt() * 10 + match.captured(5).toInt();
            linesInEntry = 1;
        } else {
            ASSERT_FALSE(dates.isEmpty()) << "text before the first entry: " << lines[i].toStdString();
            ++linesInEntry;
        }
        EXPECT_LE(linesInEntry, 2) << "entry of " << dates.back().toStdString() << " is longer than two lines";
    }
    // Asserted before front() and back() are used, since both need a list that is not empty.
    ASSERT_GE(dates.size(), 2);
    EXPECT_TRUE(dates.front().startsWith(QStringLiteral("1997")));
    EXPECT_EQ(versions.front(), 10);
    EXPECT_TRUE(dates.back().startsWith(QStringLiteral("2024")));
    EXPECT_EQ(versions.back(), 35);
    for (int k = 1; k < dates.size(); ++k) {
        EXPECT_LT(dates[k - 1], dates[k]) << "entries oldest first";
        EXPECT_LT(versions[k - 1], versions[k]);
    }

    // The ending: after the last entry an empty line and two lines of one space,
    // each ended by its line break.
    EXPECT_EQ(lines.mid(i), (QStringList{QString(), QStringLiteral(" "), QStringLiteral(" "), QString()}));
}

TEST_F(VajonTest, HistoryNamesEveryChange)
{
    const QString text = form.Memo1->toPlainText();
    // Cuts the guide off first. Words such as ワイド and シンプル also appear there and would otherwise
    // satisfy the check without any history entry.
    const QString history = text.mid(text.indexOf(QStringLiteral("【変更履歴】")));
    for (const char* mark : {"10進値", "盤面と文字", "BGRの並び", "位置", "色を保存", "ワイド", "シンプル",
                             "日付", "タスクバー", "通知領域", "BGRｶﾗｰ", "カラーパターン", "モニタ", "最小化"})
        EXPECT_TRUE(history.contains(QString::fromUtf8(mark))) << mark;
}

TEST_F(VajonTest, FixedDialogOfTheDesignedClientSize)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(form.size(), QSize(526, 539));
    // Equal limits leave the user no size to drag to.
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "no resizing";
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(form.isVisible()) << "created hidden";
}

TEST_F(VajonTest, MemoFillsTheClientAreaAndIsEditableWrappingAndScrolling)
{
    // Shown first so that the layout has given the memo its final geometry.
    form.show();
    EXPECT_EQ(form.Memo1->geometry(), form.rect());
    EXPECT_FALSE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.Memo1->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(form.Memo1->font().pixelSize(), 15);
    // font() returns what was requested, while QFontInfo describes the font actually chosen. Both
    // must be 15 pixels, even where the named family is not installed.
    EXPECT_EQ(QFontInfo(form.Memo1->font()).pixelSize(), 15);
    EXPECT_EQ(form.Memo1->textCursor().position(), 0) << "caret at the top";
    EXPECT_EQ(form.Memo1->verticalScrollBar()->value(), 0);
    form.hide();
}

TEST_F(VajonTest, ShowModalIsApplicationModalAndTimersKeepRunning)
{
    QWidget mainWindow;
    mainWindow.show();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The third tick closes the form from inside its own modal loop. If the loop held timers
        // back, only the guard would end it and the count would stay below 3.
        if (++ticks == 3)
            form.close();
    });
    QTimer::singleShot(0, &form, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &form);
        EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(form.isVisible());
        // Focus is accepted in several forms because the window system may not have activated the
        // window yet; form.focusWidget() names the child that gets the focus once it does.
        EXPECT_TRUE(form.Memo1->hasFocus() || QApplication::focusWidget() == form.Memo1
                    || form.focusWidget() == form.Memo1);
        timer.start(1);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &form, &QDialog::reject);
    guard.start(20000);
    form.ShowModal();
    EXPECT_EQ(ticks, 3) << "the modal loop kept dispatching timer events";
    EXPECT_FALSE(form.isVisible()) << "closing hides it";
}

TEST(VajonPlacement, FirstShowingIsCentredOnTheScreenNotOnTheParent)
{
    QWidget mainWindow;
    // The parent is small and sits near the corner, so centring on it would give a clearly
    // different position.
    mainWindow.setGeometry(10, 20, 100, 50);
    mainWindow.show();
    TFormvajon form(&mainWindow);
    const QRect screen = mainWindow.screen()->geometry();
    QPoint shownAt;
    showModalAndRun(form, [&] { shownAt = form.pos(); });
    // On a 1280 x 1024 screen this is x = (1280 - 526) / 2 = 377 and y = (1024 - 539) / 2 = 242,
    // rounded down.
    EXPECT_EQ(shownAt, QPoint(screen.x() + (screen.width() - 526) / 2, screen.y() + (screen.height() - 539) / 2));
}

TEST(VajonPlacement, LaterShowingsOpenWhereItWasClosed)
{
    QWidget mainWindow;
    mainWindow.setGeometry(10, 20, 100, 50);
    mainWindow.show();
    TFormvajon form(&mainWindow);
    showModalAndRun(form, [&] { form.move(31, 47); });
    mainWindow.move(200, 150); // a centring on the parent would now land elsewhere
    QPoint shownAt;
    showModalAndRun(form, [&] { shownAt = form.pos(); });
    EXPECT_EQ(shownAt, QPoint(31, 47));
    // A third showing without any move, so a position that drifts from one showing to the next
    // would be noticed.
    showModalAndRun(form, [&] { shownAt = form.pos(); });
    EXPECT_EQ(shownAt, QPoint(31, 47));
}

TEST(VajonPlacement, TypedTextStaysForTheNextShowing)
{
    TFormvajon form;
    showModalAndRun(form, [&] {
        // The caret starts at the top of the memo, so it is moved to the end first; the typed text
        // then follows the designed ending.
        form.Memo1->moveCursor(QTextCursor::End);
        form.Memo1->insertPlainText(QStringLiteral("メモ"));
    });
    QString seen;
    showModalAndRun(form, [&] { seen = form.Memo1->toPlainText(); });
    EXPECT_TRUE(seen.endsWith(QStringLiteral(" \n \nメモ")));
    // A second form is built to show that typed text belongs to one window and does not alter the
    // text the next one starts with.
    EXPECT_TRUE(TFormvajon().Memo1->toPlainText().endsWith(QStringLiteral(" \n \n"))) << "a new window has the designed text";
}

// One row of input and expected factor. Two suites use it with different functions, so the same
// dpi and ratio need not mean the same result in both.
struct ScaleCase {
    double dpi;
    double ratio;
    double scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << c.dpi << " dpi, ratio " << c.ratio;
}

class ScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTest, GrowsWithTheResolutionUnlessTheToolkitScales)
{
    EXPECT_DOUBLE_EQ(TFormvajon::scaleFor(GetParam().dpi, GetParam().ratio), GetParam().scale);
}

// At ratio 1 the factor is dpi / 96 but not below 1: 120 / 96 = 1.25, while 72 stays at 1. At
// ratio 2 the toolkit already enlarges the window, so even 192 dpi gives 1.
INSTANTIATE_TEST_SUITE_P(Resolutions, ScaleTest,
                         ::testing::Values(ScaleCase{96, 1, 1}, ScaleCase{72, 1, 1}, ScaleCase{120, 1, 1.25},
                                           ScaleCase{192, 1, 2}, ScaleCase{96, 2, 1}, ScaleCase{192, 2, 1}));

// On a scaled screen the window keeps the device size it has unscaled at the
// desktop's full resolution (logical dpi times the ratio).
class LogicalScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(LogicalScaleTest, KeepsTheDeviceSizeOfTheUnscaledWindow)
{
    // In these rows the factor is dpi / 96 with a floor of 1, at any ratio: 120 / 96 = 1.25 and 48
    // gives 1. For 112 dpi at ratio 3 it is 1.1667, which the ratio turns into 3.5 on the device,
    // the same as 336 / 96. The comparison allows for rounding in the last digits.
    EXPECT_DOUBLE_EQ(TFormvajon::logicalScaleFor(GetParam().dpi, GetParam().ratio), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, LogicalScaleTest,
                         ::testing::Values(ScaleCase{96, 1, 1}, ScaleCase{72, 1, 1}, ScaleCase{144, 1, 1.5},
                                           ScaleCase{96, 2, 1}, ScaleCase{120, 2, 1.25}, ScaleCase{48, 2, 1},
                                           ScaleCase{112, 3, 1.1666666666666667}, ScaleCase{96, 3, 1}));

} // namespace
} // namespace zentik::test
