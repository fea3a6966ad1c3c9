/*
 * Decides from the first argument alone whether the program has a text to print: the usage page
 * for help, or one line for the version. An empty optional means that neither was asked for.
 */
#include "standard_options.h"

namespace glimmerfen {
namespace {

// The modes and the host switches, as the manual page glimmerfen(6) describes them.
constexpr const char* usage =
    "使い方: glimmerfen [/s | /p ウィンドウ | /c]\n"
    "        glimmerfen [--root | --window-id ウィンドウ]\n"
    "        glimmerfen --idle 分\n"
    "\n"
    "  /s                      スクリーンセーバーを全画面で実行します。\n"
    "  /p ウィンドウ           X11 ウィンドウ（10 進数の ID）の中にプレビューを表示します。\n"
    "  /c、または引数なし      設定画面を開きます。\n"
    "  --root                  XSCREENSAVER_WINDOW のウィンドウ（なければルートウィンドウ）に\n"
    "                          スクリーンセーバーを描きます。XScreenSaver から起動するときの形です。\n"
    "  --window-id ウィンドウ  指定したウィンドウ（10 進数か 0x で始まる 16 進数の ID）に描きます。\n"
    "  --idle 分               操作のない時間が指定の分（例 10、0.5）続くたびに、スクリーンセーバーを\n"
    "                          起動します（GNOME、KDE Plasma などホストのないデスクトップ向け）。\n"
    "  -h, --help              この使い方を表示して終了します。\n"
    "  -V, --version           バージョンを表示して終了します。\n"
    "\n"
    "大文字のスイッチ（/S、/P、/C）も使えます。それ以外のスイッチでは何もせずに終了します。\n"
    "設定は設定画面で選び、$XDG_CONFIG_HOME/Glimmerfen/Glimmerfen.ini に保存されます。\n"
    "詳しくは man 6 glimmerfen を参照してください。\n";

}  // namespace

std::optional<std::string> standard_option_answer(const std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    // Whole-string, case-sensitive matches: "-H" or "--help=x" falls through to nullopt, and so
    // does "/s" followed by "--help".
    if (args[0] == "--help" || args[0] == "-h") return std::string(usage);
    // The version macro must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    if (args[0] == "--version" || args[0] == "-V") return std::string("Glimmerfen " GLIMMERFEN_VERSION_SHOWN "\n");
    return std::nullopt;
}

}  // namespace glimmerfen
