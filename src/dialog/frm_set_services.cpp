#include "frm_set_services.h"

#include <QMessageBox>

#include "platform/toolkit.h"

namespace glimmerfen {

FrmSetServices real_frm_set_services() {
    FrmSetServices s;
    s.now = [] { return QDateTime::currentDateTime(); };
    s.font_names = [] { return screen_font_names(); };
    s.program_folder = [] { return program_folder(); };
    s.choose_color = [](QWidget* owner) { return choose_color_dlg(owner); };
    s.open_file = [](QWidget* owner, const FileFilter& filter, const QString& folder, const QString& title) {
        return open_file_dlg(owner, filter, folder, title);
    };
    s.report_save_failure = [](QWidget* owner) {
        // Not captioned like the dialog: that caption marks the one running dialog.
        QMessageBox::warning(owner, QString::fromUtf8("設定の保存"),
                             QString::fromUtf8("設定を保存できませんでした。\n"
                                               "設定ファイルのフォルダーに書き込めるか確認してください。"));
    };
    return s;
}

}  // namespace glimmerfen
