// The main window's classic look and keys on the offscreen platform: the style's
// measures, readouts that show their whole text, both layouts against reviewed
// pictures, Enter on the bitmap buttons, and the toolkit's texts in the program's language.
#include "desktop/portal_color_picker.h"
#include "colour/colour_names.h"
#include "zentik_/classic_style.h"
#include "zentik_/colour_name_text.h"
#include "zentik_/contrast_text.h"
#include "zentik_/formmein.h"
#include "zentik_/formmein_controls.h"
#include "zentik_/locale_free_fonts.h"
#include "zentik_/readout_font.h"
#include "zentik_/status_bar.h"
#include "zentik_/translations.h"
#include "raster/qt_text.h"

#include "formmein_fixture.h"
#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSysInfo>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace zentik;

namespace {

[[maybe_unused]] auto* const env =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QApplication>);

class LookTest : public test::FormmeinFixture {
protected:
    static void SetUpTestSuite()
    {
        installFontSubstitutions();
        installClassicStyle();
        installTranslations(*qApp);
        pinLocaleFreeFonts();
    }

    static void showActive(Tformmein& f)
    {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
};

// Columns of `image` that hold a pixel other than `background`, inside `area`.
std::pair<int, int> inkColumns(const QImage& image, const QRect& area, QRgb background)
{
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// How many columns the text covers when drawn whole in the box's font.
int inkWidthOf(const QString& text, const QFont& font)
{
    QImage image(200, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(10, 20), text);
    }
    const auto [first, last] = inkColumns(image, image.rect(), QColor(Qt::white).rgb());
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(LookTest, ScrollBarsHaveSquareArrowsAndASquareThumb)
{
    auto f = make();
    for (QScrollBar* bar : {f->controls().scbred, f->controls().scbgreen, f->controls().scbblue}) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        option.rect = bar->rect();
        QStyle* s = bar->style();
        EXPECT_EQ(s->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar), QRect(0, 0, 17, 17));
        EXPECT_EQ(s->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar), QRect(0, 68, 17, 17));
        EXPECT_EQ(s->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).size(), QSize(17, 17));
    }
}

TEST_F(LookTest, RadioGroupCaptionSitsOnItsFrameLineAboveTheItems)
{
    auto f = make();
    QStyleOptionGroupBox option;
    option.initFrom(f->controls().RadioGroup1);
    option.text = f->controls().RadioGroup1->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = f->controls().RadioGroup1->alignment();
    option.rect = f->controls().RadioGroup1->rect();
    QStyle* s = f->controls().RadioGroup1->style();
    const QRect frame = s->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, f->controls().RadioGroup1);
    const QRect label = s->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, f->controls().RadioGroup1);
    EXPECT_GT(frame.top(), label.top()) << "the frame line runs above the caption";
    EXPECT_LT(frame.top(), label.bottom()) << "the caption sits above its frame";
    for (QObject* child : f->controls().RadioGroup1->children())
        if (auto* item = qobject_cast<QWidget*>(child)) {
            EXPECT_GT(item->y(), frame.top() + 1) << "an item lies on the frame line";
        }
}

// Every text fits its box in the language the window speaks: the radio items beside
// their indicators, the group's caption inside its frame, and each status bar message
// (the longest verdict, the picker's and the portal's messages) inside the bar.
TEST_F(LookTest, TextsFitTheirBoxes)
{
    auto f = make();
    const FormmeinControls& ui = f->controls();
    for (QAbstractButton* item : ui.RadioGroup1Items->buttons()) {
        SCOPED_TRACE(item->text().toStdString());
        QStyle* s = item->style();
        const int needed = s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, item)
                           + s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, item)
                           + QFontMetrics(item->font()).horizontalAdvance(item->text());
        EXPECT_LE(needed, item->width());
    }
    {
        QGroupBox* group = ui.RadioGroup1;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = group->alignment();
        option.rect = group->rect();
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        EXPECT_GE(label.left(), 0) << group->title().toStdString();
        EXPECT_LE(label.right(), group->width() - 1) << group->title().toStdString();
        EXPECT_GE(label.width(), QFontMetrics(group->font()).horizontalAdvance(group->title())) << group->title().toStdString();
    }
    // A verdict of each length: the widest figure (21.00) and the longer level names.
    const QString messages[] = {contrastVerdictText(0x00FFFFFF, 0x00000000), contrastVerdictText(0x00777777, 0x00FFFFFF),
                                contrastVerdictText(0x00AAAAAA, 0x00FFFFFF), PortalColorPicker::waitingText(),
                                PortalColorPicker::refusedText(), PortalColorPicker::missingText()};
    f->bbtnpenClick();
    const QString picking = f->statusText();
    f->bbtnpenClick();
    const QFontMetrics bar(ui.StatusBar1->font());
    // While picking, the message with the widest of the colours' names.
    QString pickingNamed;
    for (const NamedColour& c : namedColours()) {
        const QString text = Tformmein::pickingStatus(QStringLiteral("≈ ") + colourNameText(c));
        if (bar.horizontalAdvance(text) > bar.horizontalAdvance(pickingNamed))
            pickingNamed = text;
    }
    for (const QString& text : {messages[0], messages[1], messages[2], messages[3], messages[4], messages[5], picking,
                                pickingNamed}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.isEmpty());
        // The bar's text starts 3 pixels in and keeps 3 pixels clear at the end.
        EXPECT_LE(bar.horizontalAdvance(text), ui.StatusBar1->width() - 6);
    }
}

TEST_F(LookTest, GlyphsArePlacedByTheirMargin)
{
    struct Case {
        QSize glyph;
        int margin;
        bool pressed;
        QPoint at;
    };
    const Case cases[] = {
        {{16, 16}, 0, false, {2, 5}},  // bbtnpen: against the bevel, centred in height
        {{16, 16}, 0, true, {3, 6}},
        {{16, 16}, -1, false, {5, 5}}, // centred: the odd spare pixel on the left and top
        {{18, 18}, -1, false, {4, 4}},
        {{16, 16}, 3, false, {5, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glyphPosition({25, 25}, c.glyph, c.margin, c.pressed), c.at) << c.glyph.width() << " " << c.margin;
    auto f = make();
    EXPECT_EQ(glyphMargin(f->controls().bbtnpen), 0);
    EXPECT_EQ(glyphMargin(f->controls().BitBtn1), -1);
}

// The glyphs as drawn on the buttons' faces, pixel by pixel where the glyph is opaque.
TEST_F(LookTest, ButtonsDrawTheirGlyphWhereTheirMarginPutsIt)
{
    auto f = make();
    for (QPushButton* button : {f->controls().bbtnpen, f->controls().BitBtn1, f->controls().BitBtn2, f->controls().BitBtn3, f->controls().bbtnIroPatan}) {
        SCOPED_TRACE(button->toolTip().toStdString());
        const QImage glyph = button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage face = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QPoint at = glyphPosition(button->size(), glyph.size(), glyphMargin(button), false);
        int compared = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (qAlpha(glyph.pixel(x, y)) == 255) {
                    ++compared;
                    ASSERT_EQ(face.pixel(at.x() + x, at.y() + y), glyph.pixel(x, y)) << x << "," << y;
                }
        EXPECT_GT(compared, 30);
    }
}

TEST_F(LookTest, ControlTextIsNotAntialiased)
{
    auto f = make();
    for (QWidget* w : std::initializer_list<QWidget*>{f->controls().edrgb16, f->controls().Edrgb10, f->controls().edBGR, f->controls().edRGB100, f->controls().RadioGroup1,
                                                      f->controls().StatusBar1})
        EXPECT_TRUE(w->font().styleStrategy() & QFont::NoAntialias) << w->metaObject()->className();
}

// Every readout, for every mix of the component values 0, 1, 100, 128 and 255, shows
// its whole text from the first character inside the frame, before and after focus.
TEST_F(LookTest, ReadoutsShowTheirWholeTextInsideTheFrame)
{
    auto f = make();
    showActive(*f);
    const int values[] = {0, 1, 100, 128, 255};
    QLineEdit* boxes[] = {f->controls().edrgb16, f->controls().edBGR, f->controls().Edrgb10, f->controls().edRGB100};
    constexpr int Frame = 2;
    for (int r : values)
        for (int g : values)
            for (int b : values) {
                f->controls().scbred->setValue(255 - r);
                f->controls().scbgreen->setValue(255 - g);
                f->controls().scbblue->setValue(255 - b);
                f->tmrjikanTimer();
                for (QLineEdit* box : boxes) {
                    SCOPED_TRACE(box->text().toStdString());
                    const QImage before = box->grab().toImage();
                    const QRgb base = before.pixel(box->width() / 2, Frame);
                    const QRect inside = box->rect().adjusted(Frame, Frame, -Frame, -Frame);
                    const auto [first, last] = inkColumns(before, inside, base);
                    ASSERT_GE(first, 0) << "no text";
                    EXPECT_LE(first, Frame + 2) << "the text does not start at the left";
                    EXPECT_EQ(last - first + 1, inkWidthOf(box->text(), box->font())) << "part of the text is hidden";
                    // Nothing of the text on the frame: the frame is the one of an empty box.
                    const QString text = box->text();
                    box->blockSignals(true);
                    box->setText(QString());
                    const QImage empty = box->grab().toImage();
                    box->setText(text);
                    box->blockSignals(false);
                    for (int y = 0; y < box->height(); ++y)
                        for (int x = 0; x < box->width(); ++x)
                            if (!inside.contains(x, y)) {
                                ASSERT_EQ(before.pixel(x, y), empty.pixel(x, y)) << "text on the frame at " << x << "," << y;
                            }
                    // Focus in by Tab and out again leaves the box as it was.
                    box->setFocus(Qt::TabFocusReason);
                    QCoreApplication::processEvents();
                    f->controls().scbred->setFocus(Qt::TabFocusReason);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(box->grab().toImage(), before) << "focus changed the box";
                }
            }
}

TEST_F(LookTest, ReadoutFontNarrowsOnlyAsFarAsNeeded)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    font = crisp(font);
    const double natural = widestTextWidth(font, TripletPattern);
    const QFont roomy = fittingFont(font, TripletPattern, int(natural) + 10);
    EXPECT_EQ(roomy.stretch(), 100) << "a font that fits stays as it is";
    const QFont narrow = fittingFont(font, TripletPattern, 68);
    EXPECT_LE(std::ceil(widestTextWidth(narrow, TripletPattern)) + 1, 68);
    QFont wider = narrow;
    wider.setStretch(narrow.stretch() + 1);
    if (narrow.stretch() < 100) {
        EXPECT_GT(std::ceil(widestTextWidth(wider, TripletPattern)) + 1, 68) << "narrowed further than needed";
    }
}

// The pictures as reviewed on each Debian release. From Debian 12 to 13 (Qt 6.4 to 6.8,
// FreeType 2.12 to 2.13) the Windows style's scroll-bar arrows moved by a pixel and a few
// pixels of the numerals' glyphs changed; nothing the program draws itself did. Debian
// 12's pictures stand in the folder itself, a later release's in a folder of its own.
QString referenceFolder()
{
    const QString base = QStringLiteral(ZENTIK_LOOK_REFERENCES);
    if (QSysInfo::productType() == QLatin1String("debian") && QSysInfo::productVersion() != QLatin1String("12"))
        return base + QStringLiteral("/debian") + QSysInfo::productVersion();
    return base;
}

// One picture per layout at a fixed time, first pattern, no focus on a control. A
// change of look shows here and is reviewed by renewing the picture:
//   ZENTIK_RENEW_REFERENCES=1 ctest -R LookTest.BothLayouts
TEST_F(LookTest, BothLayoutsLookAsReviewed)
{
    auto f = make();
    showActive(*f);
    struct Layout {
        bool wide;
        const char* file;
    };
    // Pictures of their own for each language the window speaks.
    const bool english = systemLanguage() == Language::English;
    for (const Layout& layout : {Layout{true, english ? "wide_en.png" : "wide.png"},
                                 Layout{false, english ? "round_en.png" : "round.png"}}) {
        SCOPED_TRACE(layout.file);
        if (f->waid() != layout.wide)
            f->Image1DblClick();
        f->tmrjikanTimer();
        const QImage shot = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString path = referenceFolder() + QLatin1Char('/') + QString::fromLatin1(layout.file);
        if (qEnvironmentVariableIsSet("ZENTIK_RENEW_REFERENCES")) {
            ASSERT_TRUE(shot.save(path));
            continue;
        }
        QImage reference(path);
        ASSERT_FALSE(reference.isNull()) << "no reference picture " << path.toStdString();
        reference = reference.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.size(), reference.size());
        int differing = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                differing += shot.pixel(x, y) != reference.pixel(x, y);
        if (differing)
            shot.save(dir.filePath(QString::fromLatin1(layout.file)));
        EXPECT_EQ(differing, 0) << "pixels differ; this run's picture: "
                                << dir.filePath(QString::fromLatin1(layout.file)).toStdString();
    }
}

TEST_F(LookTest, EnterPressesAFocusedBitmapButtonAndSpacePressesNone)
{
    // The date and time button finds no tool to start here.
    QTemporaryDir emptyPath;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    auto f = make();
    showActive(*f);
    for (QPushButton* button : {f->controls().bbtnpen, f->controls().BitBtn1, f->controls().BitBtn2, f->controls().bbtnIroPatan}) {
        SCOPED_TRACE(button->toolTip().toStdString());
        int clicks = 0;
        const auto c = QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        button->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            const bool picking = f->Picking();
            const std::uint32_t seed = f->pattern().RandomSeed;
            const int before = clicks;
            QTest::keyClick(f->windowHandle(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(clicks, before + 1);
            EXPECT_EQ(f->Picking() != picking, button == f->controls().bbtnpen);
            EXPECT_EQ(f->pattern().RandomSeed != seed, button == f->controls().bbtnIroPatan);
        }
        const bool picking = f->Picking();
        const int before = clicks;
        QTest::keyClick(f->windowHandle(), Qt::Key_Space);
        EXPECT_EQ(clicks, before) << "space pressed the button";
        EXPECT_NE(f->Picking(), picking) << "space did not toggle the picker";
        QObject::disconnect(c);
    }
    // The quit button too: Enter closes the window and saves.
    f->controls().BitBtn3->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f->windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(QFile::exists(dir.filePath("zentik.ini")));
    qputenv("PATH", oldPath);
}

TEST_F(LookTest, ReadoutMenuSpeaksTheProgramsLanguage)
{
    const bool english = systemLanguage() == Language::English;
    auto f = make();
    for (QLineEdit* box : {f->controls().edrgb16, f->controls().Edrgb10, f->controls().edBGR, f->controls().edRGB100}) {
        std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        SCOPED_TRACE(texts.join(u'|').toStdString());
        const QString all = texts.join(u'|');
        EXPECT_EQ(all.contains(QStringLiteral("コピー")), !english);
        EXPECT_EQ(all.contains(QStringLiteral("&Copy")), english);
        EXPECT_EQ(all.contains(QStringLiteral("Select All")), english);
    }
}

TEST_F(LookTest, PickerStatusIsBlackOnYellowInADarkTheme)
{
    auto f = make();
    QPalette dark = f->controls().StatusBar1->palette();
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    f->controls().StatusBar1->setPalette(dark);
    f->bbtnpenClick();
    const QImage bar = f->controls().StatusBar1->grab().toImage();
    int black = 0, white = 0;
    for (int y = 1; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x) {
            const QRgb p = bar.pixel(x, y) & 0xFFFFFF;
            black += p == 0x000000;
            white += p == 0xFFFFFF;
        }
    EXPECT_GT(black, 50) << "no black text";
    EXPECT_EQ(white, 0) << "the theme's white text on yellow";
    EXPECT_EQ(bar.pixel(bar.width() - 2, bar.height() / 2) & 0xFFFFFF, 0xFFFF00u);
}

} // namespace
