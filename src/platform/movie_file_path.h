#pragma once
// The movie's file as the player hands it to mpv: absolute, so that it can never be taken
// for a protocol ("http://...", "av://..."), in the file system's encoding. Empty for an
// empty name. The saver's early start (player/early_movie.h) and the player agree on it.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>

namespace glimmerfen {

inline std::string movie_file_path(const QString& name) {
    return name.isEmpty() ? std::string() : QFile::encodeName(QFileInfo(name).absoluteFilePath()).toStdString();
}

}  // namespace glimmerfen
