#pragma once
// What the settings dialog needs of the world beyond its own controls, so that the
// dialog's logic can be tested with stand-ins.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "choosers.h"
#include "x11/dialog_frame.h"

class QWidget;

namespace glimmerfen {

struct FrmSetServices {
    std::function<QDateTime()> now;
    std::function<QStringList()> font_names;  // the screen's fonts, in the screen's order
    // The entry of the font list for the family a stored name names under another of its
    // names; "" when it names none.
    std::function<QString(const QString& name, const QStringList& listed)> family_named;
    // Prepares the window manager's frame of the dialog, not yet shown, and tells its size.
    std::function<FrameExtents(QWidget* dialog)> prepare_frame;
    std::function<QString()> program_folder;
    std::function<std::int32_t(QWidget* owner)> choose_color;
    std::function<QString(QWidget* owner, const FileFilter&, const QString& folder, const QString& title)> open_file;
    // Tells the user that the settings could not be written.
    std::function<void(QWidget* owner)> report_save_failure;
};

// The real clock, fonts, folder and choosers, and a message box for a refused write.
FrmSetServices real_frm_set_services();

}  // namespace glimmerfen
