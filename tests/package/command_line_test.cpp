// The real binary's command line with no display at all: --help and --version answer and
// exit 0, anything else is ignored and the program goes on to look for its display.
#include "support/run_program.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using zentik::test::ProgramRun;

ProgramRun runWithoutDisplay(const QStringList& args, const char* lang)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
    return zentik::test::runProgram(QStringLiteral(ZENTIK_BINARY), args, env, 30000);
}

const QByteArray VersionLine = "zentik (Velmora) " ZENTIK_VERSION "\n";

enum class Answer { Version, Help, EnglishHelp, NoDisplay };

struct Case {
    const char* name;
    QStringList args;
    Answer answer;
    const char* lang = "C.UTF-8";
};

// Names the case in ctest's list instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, AnswersWithoutADisplay)
{
    const ProgramRun r = runWithoutDisplay(GetParam().args, GetParam().lang);
    switch (GetParam().answer) {
    case Answer::Version:
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(r.out, VersionLine);
        EXPECT_EQ(r.err, QByteArray());
        break;
    case Answer::Help:
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.out.startsWith("使い方: zentik [--help | --version]\n")) << r.out.constData();
        EXPECT_FALSE(r.out.contains("Usage")) << r.out.constData();
        EXPECT_TRUE(r.out.contains("--version")) << r.out.constData();
        EXPECT_TRUE(r.out.contains("zentik.ini")) << r.out.constData();
        EXPECT_EQ(r.err, QByteArray());
        break;
    case Answer::EnglishHelp:
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_TRUE(r.out.startsWith("Usage: zentik [--help | --version]\n")) << r.out.constData();
        EXPECT_TRUE(r.out.contains("--version  show the version and exit")) << r.out.constData();
        EXPECT_TRUE(r.out.contains("zentik.ini")) << r.out.constData();
        EXPECT_FALSE(r.out.contains("使い方")) << r.out.constData();
        EXPECT_EQ(r.err, QByteArray());
        break;
    case Answer::NoDisplay:
        // Not an answer of its own: the program starts as usual and finds no display.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_TRUE(r.err.contains("no X display")) << r.err.constData();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine,
    ::testing::Values(Case{"version", {"--version"}, Answer::Version},
                      Case{"help", {"--help"}, Answer::Help},
                      Case{"shortHelp", {"-h"}, Answer::Help},
                      Case{"versionAfterOthers", {"-geometry", "10x10", "--version"}, Answer::Version},
                      Case{"firstOfTheTwoWins", {"--version", "--help"}, Answer::Version},
                      Case{"helpBeforeVersion", {"--help", "--version"}, Answer::Help},
                      Case{"unknownIsIgnored", {"--verbose"}, Answer::NoDisplay},
                      Case{"nearMissIsIgnored", {"-version"}, Answer::NoDisplay},
                      Case{"none", {}, Answer::NoDisplay},
                      // The help speaks the user's language, without a display too.
                      Case{"helpJapanese", {"--help"}, Answer::Help, "ja_JP.UTF-8"},
                      Case{"helpEnglish", {"--help"}, Answer::EnglishHelp, "en_US.UTF-8"},
                      Case{"helpGerman", {"-h"}, Answer::EnglishHelp, "de_DE.UTF-8"},
                      Case{"versionEnglish", {"--version"}, Answer::Version, "en_US.UTF-8"},
                      // Scripts, cron and ssh often run in the plain C locale: nothing on
                      // standard error there either (Qt 6.8 announces its switch to UTF-8).
                      Case{"versionInTheCLocale", {"--version"}, Answer::Version, "C"},
                      Case{"helpInThePosixLocale", {"--help"}, Answer::Help, "POSIX"},
                      Case{"helpInAnUninstalledLocale", {"--help"}, Answer::EnglishHelp, "en_GB.ISO-8859-1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
