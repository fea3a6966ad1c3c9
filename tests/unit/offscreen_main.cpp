// Unit tests run with a real QApplication on Qt's offscreen platform, so widgets, fonts
// and QSettings behave as in the program without a display.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A temporary folder of the process's own: without a runtime folder the toolkit falls
    // back to one it makes in the temporary folder, per user, which tests running side by
    // side (and other runs on the machine) would otherwise share.
    QTemporaryDir tmp;
    if (!tmp.isValid()) return 2;
    // Others may pass through it, not list it: a test that drops to another user must still
    // reach the folders it makes below.
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                          QFile::ExeOther);
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    int status = 0;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
