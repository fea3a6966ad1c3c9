#include "mci_error_text.h"

#include "mci_error_codes.h"

namespace glimmerfen {

QString mci_error_text(MCIERROR code) {
    using namespace mcierr;
    const char* text = nullptr;
    switch (code) {
        case invalid_device_id:
            text = "デバイス ID が無効です。MCI デバイスを開いたときの ID を使ってください。";
            break;
        case unrecognized_keyword:
            text = "指定されたコマンドのパラメータを認識できません。";
            break;
        case unrecognized_command:
            text = "指定されたコマンドを認識できません。";
            break;
        case hardware:
            text = "指定されたデバイスにハードウェアの問題があります。";
            break;
        case invalid_device_name:
            text = "指定されたデバイスは開かれていないか、MCI に認識されていません。";
            break;
        case out_of_memory:
            text = "この操作を行うためのメモリが足りません。";
            break;
        case device_open:
            text =
                "指定されたデバイス名は既にこのアプリケーションで別名として使われています。固有の別名を使ってください"
                "。";
            break;
        case cannot_load_driver:
            text = "指定されたデバイス ドライバを読み込めません。";
            break;
        case missing_command_string:
            text = "コマンド文字列がありません。";
            break;
        case missing_string_argument:
            text = "指定されたコマンドに必要な文字列のパラメータがありません。";
            break;
        case bad_integer:
            text = "コマンドの整数の値が正しくありません。";
            break;
        case missing_parameter:
            text = "指定されたコマンドに必要なパラメータがありません。";
            break;
        case unsupported_function:
            text = "この MCI デバイスは指定されたコマンドをサポートしていません。";
            break;
        case file_not_found:
            text = "指定されたファイルが見つかりません。パスとファイル名を確かめてください。";
            break;
        case device_not_ready:
            text = "デバイスの準備ができていません。";
            break;
        case cannot_use_all:
            text = "このコマンドにはデバイス名 \"all\" を使えません。";
            break;
        case extension_not_found:
            text = "ファイル名の拡張子からデバイスの種類を判断できません。";
            break;
        case outofrange:
            text = "指定されたパラメータの値が範囲外です。";
            break;
        case flags_not_compatible:
            text = "指定されたパラメータは同時に使えません。";
            break;
        case duplicate_alias:
            text = "指定された別名はこのアプリケーションで既に使われています。別の別名を使ってください。";
            break;
        case missing_device_name:
            text = "デバイス名がありません。";
            break;
        case no_closing_quote:
            text = "閉じる二重引用符がありません。";
            break;
        case duplicate_flags:
            text = "同じパラメータが二度指定されています。";
            break;
        case invalid_file:
            text =
                "指定されたファイルはこの MCI "
                "デバイスで再生できません。ファイルが壊れているか、形式が正しくありません。";
            break;
        case filename_required:
            text = "ファイル名が必要です。";
            break;
        case extra_characters:
            text = "引用符で囲まれた文字列の後ろに余分な文字があります。";
            break;
        case device_not_installed:
            text = "指定されたデバイスがこのシステムにありません。";
            break;
        case wave_outputs_unsuitable:
            text = "このファイルを再生できるウェーブ出力デバイスがありません。";
            break;
        case seq_port_inuse:
            text = "指定された MIDI デバイスは既に使われています。";
            break;
        case seq_no_midi_present:
            text = "MIDI を再生できるデバイスがありません。";
            break;
        case file_read:
            text = "ファイルを読み込めません。";
            break;
        default:
            break;
    }
    if (text) return QString::fromUtf8(text);
    return QString::fromUtf8("不明なエラーです (MCI エラー %1)。").arg(code);
}

}  // namespace glimmerfen
