// The English translation keeps up with the sources: lupdate finds no text that the
// translation file lacks and none it holds in vain, lrelease finds every text finished,
// and each translation keeps its source's placeholders.
#include "support/run_program.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using zentik::test::runProgram;

// The path is fixed at compile time by a macro. The tests only read this file: lupdate, which
// rewrites its target, gets a copy, and lrelease writes its output to a temporary folder.
const QString TsFile = QStringLiteral(ZENTIK_TS_FILE);

// A file that can't be opened gives the same empty result as an empty one, so callers need their
// own check that there was something to read.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A set ignores order and repeats, so "%2 of %1" matches "%1 of %2". The digits are taken
// greedily: "%12" is one placeholder, not "%1" and a 2.
QSet<QString> placeholders(const QString& text)
{
    QSet<QString> found;
    static const QRegularExpression number(QStringLiteral("%\\d+"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

struct Message {
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", ... or empty for a finished one
};

// Each message element appends an empty entry, which the source and translation elements after it
// fill in through back().
std::vector<Message> messages(const QByteArray& ts)
{
    std::vector<Message> out;
    QXmlStreamReader xml(ts);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"message")
            out.emplace_back();
        else if (xml.name() == u"source" && !out.empty())
            out.back().source = xml.readElementText();
        else if (xml.name() == u"translation" && !out.empty()) {
            // The attributes must be read first, as readElementText() moves the reader on to the
            // closing tag.
            out.back().type = xml.attributes().value(QStringLiteral("type")).toString();
            out.back().translation = xml.readElementText();
        }
    }
    // A parse error also ends the loop, with only the messages read so far; this check keeps a
    // cut-off list from passing unnoticed.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

TEST(Translations, TheFileHoldsExactlyTheSourcesTexts)
{
    // lupdate run over the sources as the build's update_translations runs it, on a copy:
    // the copy must come out unchanged.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("zentik_en.ts"));
    ASSERT_TRUE(QFile::copy(TsFile, copy));
    QStringList args = QString::fromLatin1(ZENTIK_LUPDATE_OPTIONS).split(u' ', Qt::SkipEmptyParts);
    args << QStringLiteral(ZENTIK_SOURCE_DIR) << QStringLiteral("-ts") << copy;
    const auto run = runProgram(QStringLiteral(ZENTIK_LUPDATE), args);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // The opening bracket matters: without it "10 new and " would match too.
    EXPECT_TRUE(run.out.contains("(0 new and ")) << run.out.constData();
    EXPECT_EQ(contents(copy), contents(TsFile))
        << "translations/zentik_en.ts is behind the sources: run the update_translations target and translate";
}

TEST(Translations, EveryTextIsTranslatedWithItsPlaceholders)
{
    const std::vector<Message> all = messages(contents(TsFile));
    // With no messages the loop below would pass without checking anything.
    ASSERT_FALSE(all.empty());
    for (const Message& m : all) {
        SCOPED_TRACE(m.source.toStdString());
        EXPECT_EQ(m.type, QString()) << "not a finished translation";
        EXPECT_FALSE(m.translation.isEmpty());
        EXPECT_EQ(placeholders(m.translation), placeholders(m.source));
    }
}

TEST(Translations, LreleaseFindsNothingUnfinished)
{
    QTemporaryDir dir;
    const auto run = runProgram(QStringLiteral(ZENTIK_LRELEASE), {TsFile, QStringLiteral("-qm"), dir.filePath(QStringLiteral("en.qm"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QRegularExpression summary(QStringLiteral("Generated (\\d+) translation\\(s\\) \\((\\d+) finished and (\\d+) unfinished\\)"));
    const auto m = summary.match(QString::fromUtf8(run.out));
    // Without a match the captures are empty and convert to 0, which the unfinished check would
    // accept.
    ASSERT_TRUE(m.hasMatch()) << run.out.constData();
    EXPECT_GT(m.captured(1).toInt(), 0);
    EXPECT_EQ(m.captured(3).toInt(), 0) << run.out.constData();
    EXPECT_FALSE(run.out.contains("untranslated")) << run.out.constData();
}

} // namespace
