#include "frm_set_services.h"

#include <QMessageBox>
#include <QWidget>
#include <chrono>

#include "platform/font_families.h"
#include "platform/toolkit.h"
#include "platform/windowing_system.h"

namespace glimmerfen {

FrmSetServices real_frm_set_services() {
    FrmSetServices s;
    s.now = [] { return QDateTime::currentDateTime(); };
    s.font_names = [] { return screen_font_names(); };
    s.family_named = [](const QString& name, const QStringList& listed) { return listed_family_named(name, listed); };
    s.prepare_frame = [](QWidget* dialog) -> FrameExtents {
        // Window ids are X11 windows on the X11 platform only.
        if (windowing_system() != WindowingSystem::x11) return {};
        // A manager under load may answer late; past this the dialog is centred by its client area.
        return prepare_dialog_frame(dialog->winId(), std::chrono::milliseconds(1000));
    };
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
