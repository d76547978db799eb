// The language the program speaks for each language setting of the environment: the
// window's texts, the clock's menu, the status bar and the toolkit's own edit menu.
// Each case starts the window in a process of its own (language_probe), since the
// system locale is read once, from the environment, when the program starts.
#include "support/run_program.h"

#include <QMap>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> env;
    bool english;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

QMap<QString, QString> probe(const Case& c)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG"})
        env.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : c.env)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto run = zentik::test::runProgram(QStringLiteral(ZENTIK_LANGUAGE_PROBE), {}, env, 60000);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    QMap<QString, QString> texts;
    for (const QString& line : QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            texts.insert(line.left(eq), line.mid(eq + 1));
    }
    return texts;
}

class Language : public ::testing::TestWithParam<Case> {};

TEST_P(Language, OfTheWindowTheMenusAndTheToolkit)
{
    const QMap<QString, QString> t = probe(GetParam());
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t.value("installed"), "yes") << "a translation could not be loaded";
    auto expect = [&](const char* key, const char* japanese, const char* english) {
        EXPECT_EQ(t.value(QString::fromLatin1(key)), QString::fromUtf8(GetParam().english ? english : japanese)) << key;
    };
    expect("language", "ja", "en");
    expect("group", "色表示", "Colour");
    expect("radio", "盤面|文字", "Dial|Text");
    expect("penHint", "色取得", "Pick a colour");
    expect("menu", "最小化|コピー|コントラスト比を表示|色取得中は拡大鏡を表示",
           "Minimise|Copy|Show the contrast ratio|Magnifier while picking");
    // The default colours: numerals (17,153,17) on the dial (136,204,255).
    expect("verdict", "コントラスト比 2.17:1 不足", "Contrast 2.17:1 fail");
    expect("picking", "色取得中：キャンセルはスペースキー", "Picking a colour: Space to cancel");
    expect("about", "Velmora V3.5||♪小さくてシンプルなアナログ時計です。", "Velmora V3.5||♪ A small, simple analog clock.");
    // The box of a refused save; OK keeps the program running.
    const QString path = QRegularExpression(QStringLiteral("(/\\S*/zentik\\.ini)")).match(t.value("box")).captured(1);
    EXPECT_TRUE(path.endsWith("/zentik.ini")) << t.value("box").toStdString();
    expect("box", ("Velmora|" + path + " に書き込めません.|OK|保存せずに終了").toUtf8().constData(),
           ("Velmora|Cannot write to " + path + ".|OK|Quit without saving").toUtf8().constData());
    expect("closed", "no", "no");
    // The toolkit's own texts follow: Qt's Japanese translation, or its English source.
    const QString edit = t.value("editMenu");
    if (GetParam().english) {
        EXPECT_TRUE(edit.contains("&Copy")) << edit.toStdString();
        EXPECT_TRUE(edit.contains("Select All")) << edit.toStdString();
    } else {
        EXPECT_TRUE(edit.contains(QString::fromUtf8("コピー"))) << edit.toStdString();
        EXPECT_FALSE(edit.contains("Copy") || edit.contains("Select All")) << edit.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Language,
    ::testing::Values(Case{"jaJP", {{"LANG", "ja_JP.UTF-8"}}, false},
                      Case{"cUtf8", {{"LANG", "C.UTF-8"}}, false},
                      Case{"nothingSet", {}, false},
                      Case{"enUS", {{"LANG", "en_US.UTF-8"}}, true},
                      Case{"deDE", {{"LANG", "de_DE.UTF-8"}}, true},
                      // LANGUAGE, the list of preferences, comes before LANG.
                      Case{"languageEnJa", {{"LANGUAGE", "en:ja"}, {"LANG", "ja_JP.UTF-8"}}, true},
                      Case{"languageDeJa", {{"LANGUAGE", "de:ja"}, {"LANG", "en_US.UTF-8"}}, false},
                      // LC_ALL overrides the rest, LC_MESSAGES overrides LANG.
                      Case{"lcAllC", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, false},
                      Case{"lcMessagesEn", {{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
