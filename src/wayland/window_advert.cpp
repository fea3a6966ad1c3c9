#include "window_advert.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <string>

namespace glimmerfen {
namespace {

// Opens the lock file itself and nothing that may stand under its name: a symbolic link is
// not followed (the pid would be written into whatever it points at), a FIFO does not hold
// the user-interface thread, and only a regular file of the user's own is taken.
int open_lock_file(const QString& path, int access) {
    const int fd = open(QFile::encodeName(path).constData(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

QString WindowAdvert::file_for(const QString& caption) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) return {};
    QString name;
    for (const QChar c : caption) name += c.isLetterOrNumber() && c.unicode() < 0x80 ? c : QChar('_');
    return QDir(dir).filePath(QStringLiteral("Glimmerfen.%1.lock").arg(name));
}

WindowAdvert::WindowAdvert(const QString& caption) {
    const QString path = file_for(caption);
    if (path.isEmpty()) return;
    const int fd = open_lock_file(path, O_RDWR | O_CREAT);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    // The file stays when the lock goes: removing it could let two processes each lock a file
    // of their own under the one name.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0 && write(fd, pid.data(), pid.size()) < 0) {
        // The pid is only informative: the lock alone announces the window.
    }
    fd_ = fd;
}

WindowAdvert::~WindowAdvert() {
    if (fd_ >= 0) close(fd_);  // releases the lock
}

HWND WindowAdvert::holder(const QString& caption) {
    const QString path = file_for(caption);
    if (path.isEmpty()) return 0;
    const int fd = open_lock_file(path, O_RDONLY);
    if (fd < 0) return 0;  // never announced, or not a lock file of the user's
    HWND pid = 0;
    if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
        flock(fd, LOCK_UN);  // nobody holds it: a stale file
    } else if (errno == EWOULDBLOCK) {
        char text[32] = {};
        const ssize_t n = pread(fd, text, sizeof text - 1, 0);
        pid = n > 0 ? std::strtoul(text, nullptr, 10) : 0;
        if (pid == 0) pid = 1;  // held, though its writer has not said who it is yet
    }
    close(fd);
    return pid;
}

}  // namespace glimmerfen
