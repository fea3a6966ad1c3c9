#pragma once
// The colour and file choosers of the settings dialog. Both are modal, owned by the
// window passed in, and keep nothing from one opening to the next.
#include <QString>
#include <cstdint>

class QWidget;

namespace glimmerfen {

// One filter of a file chooser: what the user reads, and the patterns it lists, joined by
// ";" ("*.mid;*.wav"). "*.*" lists every file, also those without a dot in the name.
struct FileFilter {
    QString description;
    QString patterns;
};

// The chosen colour as 0x00BBGGRR, or -1 when the user cancels. Opens on black, never on
// the colour the caller shows, with 16 black custom colours every time.
std::int32_t choose_color_dlg(QWidget* owner);

// The full path of an existing file the user chose, or "" when the user cancels. Opens in
// `initial_folder` every time and lists what `filter` matches.
QString open_file_dlg(QWidget* owner, const FileFilter& filter, const QString& initial_folder, const QString& title);

// The filter as the toolkit's file chooser takes it: "description (patterns)", the
// patterns matched whatever the case of the letters, as users of the choosers expect.
QString toolkit_name_filter(const FileFilter& filter);

}  // namespace glimmerfen
