#include "command_line.h"

#include <string_view>

namespace zentik {

namespace {

std::string versionText()
{
    return "zentik (Velmora) " ZENTIK_VERSION "\n";
}

std::string helpText()
{
    return "使い方: zentik [--help | --version]\n"
           "Usage: zentik [--help | --version]\n"
           "\n"
           "Velmora: 秒針がなめらかに動くアナログ時計と RGB カラーピッカー。\n"
           "An analog desk clock with a sweeping second hand and an RGB colour picker.\n"
           "\n"
           "  -h, --help     この説明を表示して終了します (show this help and exit)\n"
           "      --version  版を表示して終了します (show the version and exit)\n"
           "\n"
           "ほかの引数は無視されます。時計には X ディスプレイ (DISPLAY) が必要です。\n"
           "Other arguments are ignored. The clock needs an X display (DISPLAY).\n"
           "設定ファイル: 実行ファイルと同じフォルダの zentik.ini、そこに書けなければ\n"
           "$XDG_CONFIG_HOME/zentik/zentik.ini (既定は ~/.config/zentik/zentik.ini)。\n"
           "Settings: zentik.ini beside the executable, or $XDG_CONFIG_HOME/zentik/zentik.ini\n"
           "where that folder is not writable. See zentik(1).\n";
}

} // namespace

std::optional<std::string> commandLineReply(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h")
            return helpText();
        if (arg == "--version")
            return versionText();
    }
    return std::nullopt;
}

} // namespace zentik
