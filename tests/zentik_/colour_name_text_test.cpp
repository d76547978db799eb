// Colour names in the user's language, run once in Japanese and once in English.
#include "colour/colour_names.h"
#include "zentik_/colour_name_text.h"
#include "zentik_/translations.h"

#include "support/qt_app_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>

using namespace zentik;

namespace {

// The program's own choice of language from the environment, as at its start.
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(
    new zentik::test::QtAppEnvironment<QApplication>([] { installTranslations(*qApp); }));

bool english()
{
    return systemLanguage() == Language::English;
}

// The keywords that can be a colour's nearest name: the first of those sharing a colour.
std::vector<const NamedColour*> nameable()
{
    std::vector<const NamedColour*> out;
    for (const NamedColour& c : namedColours()) {
        bool earlier = false;
        for (const NamedColour* o : out)
            earlier |= o->red == c.red && o->green == c.green && o->blue == c.blue;
        if (!earlier)
            out.push_back(&c);
    }
    return out;
}

TEST(ColourNameText, EveryNameableColourHasWordsOfItsOwnInTheLanguage)
{
    QSet<QString> seen;
    for (const NamedColour* c : nameable()) {
        const QString words = colourNameText(*c);
        SCOPED_TRACE(c->name);
        EXPECT_FALSE(seen.contains(words)) << words.toStdString();
        seen.insert(words);
        if (english()) {
            // The keyword spelled out in words: the same letters, spaces between the words.
            EXPECT_EQ(QString(words).remove(QLatin1Char(' ')), QLatin1String(c->name)) << words.toStdString();
            EXPECT_FALSE(words.startsWith(QLatin1Char(' ')) || words.endsWith(QLatin1Char(' ')) ||
                         words.contains(QStringLiteral("  ")));
        } else {
            // Katakana or Japanese colour words: no Latin letters left untranslated.
            for (QChar ch : words)
                EXPECT_GT(ch.unicode(), 0x3000) << words.toStdString();
        }
    }
}

TEST(ColourNameText, NearColoursTakeTheApproximateSign)
{
    const struct {
        int r, g, b;
        const char* ja;
        const char* en;
    } cases[] = {
        {0x88, 0xCC, 0xFF, "≈ ライトスカイブルー", "≈ light sky blue"},
        {0x87, 0xCE, 0xFA, "ライトスカイブルー", "light sky blue"},
        {0x80, 0x80, 0x80, "灰色", "gray"},
        {0x00, 0xFF, 0xFF, "アクア", "aqua"},
        {0x11, 0x99, 0x11, "≈ フォレストグリーン", "≈ forest green"},
        {0xFE, 0xFE, 0xFE, "≈ 白", "≈ white"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourNameText(c.r, c.g, c.b).toStdString(), english() ? c.en : c.ja);
}

} // namespace
