// Apart from the rest of the harness: the toolkit's settings header must come before the
// X headers, whose macros (Status among them) it cannot stand.
#include <QSettings>

#include "x_harness.h"

namespace glimmerfen::test {

std::map<std::string, std::string> stored_settings(const std::string& config_dir) {
    QSettings s(QString::fromStdString(settings_file(config_dir)), QSettings::IniFormat);
    std::map<std::string, std::string> out;
    s.beginGroup("Option");
    for (const QString& key : s.childKeys()) out[key.toStdString()] = s.value(key).toString().toStdString();
    return out;
}

}  // namespace glimmerfen::test
