/*
 * Turns an error number into the sentence shown to the user. The rows are constant data searched
 * from the top on each call, so there is no state to set up and no order of calls to keep. A
 * number without a row still yields a text, one that contains the number itself.
 */
#include "mci_error_text.h"

#include <algorithm>
#include <iterator>

#include "mci_error_codes.h"

namespace glimmerfen {
namespace {

// One row of the table below: a number and its text. The text points to a string literal, so
// nothing owns or frees it.
struct ErrorText {
    MCIERROR code;
    const char* text;
};

using namespace mcierr;

// One row per number the service answers with; any other number gets the generic text.
constexpr ErrorText kErrorTexts[] = {
    {invalid_device_id, "デバイス ID が無効です。MCI デバイスを開いたときの ID を使ってください。"},
    {unrecognized_keyword, "指定されたコマンドのパラメータを認識できません。"},
    {unrecognized_command, "指定されたコマンドを認識できません。"},
    {hardware, "指定されたデバイスにハードウェアの問題があります。"},
    {invalid_device_name, "指定されたデバイスは開かれていないか、MCI に認識されていません。"},
    {out_of_memory, "この操作を行うためのメモリが足りません。"},
    {device_open,
     "指定されたデバイス名は既にこのアプリケーションで別名として使われています。固有の別名を使ってください。"},
    {cannot_load_driver, "指定されたデバイス ドライバを読み込めません。"},
    {missing_command_string, "コマンド文字列がありません。"},
    {missing_string_argument, "指定されたコマンドに必要な文字列のパラメータがありません。"},
    {bad_integer, "コマンドの整数の値が正しくありません。"},
    {missing_parameter, "指定されたコマンドに必要なパラメータがありません。"},
    {unsupported_function, "この MCI デバイスは指定されたコマンドをサポートしていません。"},
    {file_not_found, "指定されたファイルが見つかりません。パスとファイル名を確かめてください。"},
    {device_not_ready, "デバイスの準備ができていません。"},
    {cannot_use_all, "このコマンドにはデバイス名 \"all\" を使えません。"},
    {extension_not_found, "ファイル名の拡張子からデバイスの種類を判断できません。"},
    {outofrange, "指定されたパラメータの値が範囲外です。"},
    {flags_not_compatible, "指定されたパラメータは同時に使えません。"},
    {duplicate_alias, "指定された別名はこのアプリケーションで既に使われています。別の別名を使ってください。"},
    {missing_device_name, "デバイス名がありません。"},
    {no_closing_quote, "閉じる二重引用符がありません。"},
    {duplicate_flags, "同じパラメータが二度指定されています。"},
    {invalid_file,
     "指定されたファイルはこの MCI デバイスで再生できません。ファイルが壊れているか、形式が正しくありません。"},
    {filename_required, "ファイル名が必要です。"},
    {extra_characters, "引用符で囲まれた文字列の後ろに余分な文字があります。"},
    {device_not_installed, "指定されたデバイスがこのシステムにありません。"},
    {wave_outputs_unsuitable, "このファイルを再生できるウェーブ出力デバイスがありません。"},
    {seq_port_inuse, "指定された MIDI デバイスは既に使われています。"},
    {seq_no_midi_present, "MIDI を再生できるデバイスがありません。"},
    {file_read, "ファイルを読み込めません。"},
};

}  // namespace

// The result is never empty for want of a row: 0, which stands for success elsewhere, has none
// either and would get the generic text.
QString mci_error_text(MCIERROR code) {
    // A linear search that takes the first match, so the rows need no sorting, but a second row
    // for the same code would never be reached.
    const auto found = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                    [code](const ErrorText& e) { return e.code == code; });
    if (found != std::end(kErrorTexts)) return QString::fromUtf8(found->text);
    // The number replaces %1, so a code of 300, which has no row, ends in "(MCI エラー 300)。".
    return QString::fromUtf8("不明なエラーです (MCI エラー %1)。").arg(code);
}

}  // namespace glimmerfen
