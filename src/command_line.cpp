/*
 * Looks through the arguments for a help or version request and returns the text to print, leaving
 * the printing and exiting to the caller. The scan stops at the first match, so "--version --help"
 * gives the version.
 */
#include "command_line.h"

#include <QCoreApplication>

#include <string_view>

namespace zentik {

namespace {

std::string versionText()
{
    // Joined at compile time, so ZENTIK_VERSION must be a string literal.
    return "zentik (Velmora) " ZENTIK_VERSION "\n";
}

std::string helpText()
{
    // In the language the program speaks (translated once an application object exists).
    return QCoreApplication::translate(
               "zentik::CommandLine",
               "使い方: zentik [--help | --version]\n"
               "\n"
               "Velmora: 秒針がなめらかに動くアナログ時計と RGB カラーピッカー。\n"
               "\n"
               "  -h, --help     この説明を表示して終了します\n"
               "      --version  版を表示して終了します\n"
               "\n"
               "ほかの引数は無視されます。時計には X ディスプレイ (DISPLAY) が必要です。\n"
               "設定ファイル: 実行ファイルと同じフォルダの zentik.ini、そこに書けなければ\n"
               "$XDG_CONFIG_HOME/zentik/zentik.ini (既定は ~/.config/zentik/zentik.ini)。\n"
               "詳しくは zentik(1) をご覧ください。\n")
        .toStdString();
}

} // namespace

std::optional<std::string> commandLineReply(int argc, const char* const* argv)
{
    // Entry 0 is the program's name and is skipped.
    for (int i = 1; i < argc; ++i) {
        // A string_view must not be built from a null pointer, so a null entry is read as empty
        // text.
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h")
            return helpText();
        if (arg == "--version")
            return versionText();
    }
    return std::nullopt;
}

} // namespace zentik
