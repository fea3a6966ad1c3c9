/*
 * Exercises loading and saving the options through real ini files, each test in a temporary folder
 * of its own. The tests either save options through a store or write raw bytes, then load with a
 * fresh store and compare. They cover exact round trips, texts that are no usable number, refused
 * writes, damaged files and a process killed while saving. The last two kinds of failure need
 * child processes, which report back only by exit status or by the file they leave.
 */
#include "rules/saver_option.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>

#include "option_defaults.h"
#include "platform/settings_store.h"

using namespace glimmerfen;

namespace {

class SaverOptionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/Glimmerfen/Glimmerfen.ini"; }

    // Puts bytes on disk without going through the store, so a test can present a file that a save
    // would not make. The folder is made first because opening a file does not create it.
    void write_raw(const QByteArray& text) {
        QDir().mkpath(dir.path() + "/Glimmerfen");
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A new store for each call, so that the values come from the file and not from an object that
    // has just saved them.
    SaverOption load() {
        IniSettingsStore store(path());
        SaverOption o;
        load_option(o, store);
        return o;
    }
};

SaverOption defaults() { return documented_defaults(); }

}  // namespace

TEST_F(SaverOptionTest, EmptyStoreGivesTheDefaults) {
    EXPECT_EQ(load(), defaults());
    EXPECT_FALSE(QFile::exists(path()));  // reading never writes
}

// The values are picked to strain the ini format: quotes, commas, a semicolon, a backslash, a
// leading @, outer spaces, non-ASCII text and the lowest 16-bit and 32-bit numbers.
TEST_F(SaverOptionTest, SaveThenLoadGivesEveryFieldBack) {
    SaverOption o;
    o.PlaySize = 3;
    o.BgmName = "/home/u/音楽/a, \"b\".mid";
    o.MovName = "  padded movie.mp4  ";
    o.BGColor = 0x00123456;
    o.MovVol = -1000;
    o.Muteflg = 1;
    o.Dateflg = 1;
    o.Timeflg = 1;
    o.Strflg = 1;
    o.LblStr = "@start & 日本語; x=y [Option] \\ end";
    o.LblColor = -1;
    o.LblBColor = -2147483647 - 1;
    o.LblFontSize = -32768;
    o.LblFontName = "";  // no font chosen: stays empty, never "System"
    o.LblFontBold = 1;
    o.LblFontItalic = -1;
    o.LblPos = 2;
    {
        IniSettingsStore store(path());
        ASSERT_TRUE(save_option(o, store));
    }
    EXPECT_EQ(load(), o);
}

TEST_F(SaverOptionTest, NumbersAreWrittenAsPlainDecimals) {
    SaverOption o = defaults();
    {
        IniSettingsStore store(path());
        ASSERT_TRUE(save_option(o, store));
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_TRUE(file.contains("[Option]"));
    // The line end in the searched text pins the whole value: PlaySize=10 or PlaySize=1.0 would
    // not match.
    EXPECT_TRUE(file.contains("MovVol=-600\n"));
    EXPECT_TRUE(file.contains("LblColor=16777215\n"));
    EXPECT_TRUE(file.contains("PlaySize=1\n"));
}

// Each bad value falls back alone, without spoiling its neighbours. 32768 and 2147483648 are one
// past the 16-bit and 32-bit maximum, and -2147483649 is one below the 32-bit minimum.
TEST_F(SaverOptionTest, UnconvertibleStoredTextsTakeTheKeysDefault) {
    write_raw(
        "[Option]\nPlaySize=abc\nMovVol=1e99\nLblFontSize=32768\nLblPos=\nBGColor=2147483648\n"
        "LblColor=-2147483649\nMuteflg=1.5\nDateflg= 2 \nLblFontName=\nLblStr=a,b\n");
    const SaverOption o = load();
    EXPECT_EQ(o.PlaySize, 1);
    EXPECT_EQ(o.MovVol, -600);
    EXPECT_EQ(o.LblFontSize, 12);
    EXPECT_EQ(o.LblPos, 3);          // present but empty: no number
    EXPECT_EQ(o.BGColor, 0);
    EXPECT_EQ(o.LblColor, 16777215);
    EXPECT_EQ(o.Muteflg, 2);         // 1.5 rounds to the even neighbour
    EXPECT_EQ(o.Dateflg, 2);         // values the dialog never makes are kept
    EXPECT_EQ(o.LblFontName, "");    // present and empty: not the default
    EXPECT_EQ(o.LblStr, "a,b");      // an unquoted comma is still the user's text
}

TEST_F(SaverOptionTest, ValuesAtTheLimitsAreRead) {
    write_raw("[Option]\nMovVol=-1000\nLblFontSize=32767\nPlaySize=-32768\nBGColor=-2147483648\nLblColor=2147483647\n");
    const SaverOption o = load();
    EXPECT_EQ(o.MovVol, -1000);
    EXPECT_EQ(o.LblFontSize, 32767);
    EXPECT_EQ(o.PlaySize, -32768);
    EXPECT_EQ(o.BGColor, -2147483647 - 1);
    EXPECT_EQ(o.LblColor, 2147483647);
}

// Runs `body` where folder permissions hold: as root, in a child that has become "nobody".
template <typename Body>
bool as_unprivileged(const QString& tree, Body body) {
    // Root ignores folder permissions, so only an ordinary user can run the body directly in this
    // process.
    if (geteuid() != 0) return body();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray root = QFile::encodeName(tree);
        std::string cmd = "chown -R 65534:65534 '" + root.toStdString() + "'";
        // The order matters: the tree changes owner while the process is still root, and the group
        // is dropped before the user, since setgid would be refused afterwards. Exit status 2 is
        // kept for a failed setup.
        if (std::system(cmd.c_str()) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        // Status 1 means true and 0 false. _exit leaves without running the destructors and exit
        // handlers copied from the parent, which would otherwise act on the same temporary folder.
        _exit(body() ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A failed setup also returns false, which the caller would take for the refused save it
    // expects, so it is recorded as a failure here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) ADD_FAILURE() << "could not drop privileges";
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST_F(SaverOptionTest, ARefusedWriteIsReportedAndKeepsTheOldFile) {
    SaverOption o = defaults();
    o.LblStr = "old";
    {
        IniSettingsStore store(path());
        ASSERT_TRUE(save_option(o, store));
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const QString folder = dir.path() + "/Glimmerfen";
    const bool saved = as_unprivileged(dir.path(), [&] {
        // Without write permission on the folder no file can be created or renamed in it. A
        // failing chmod returns true, which makes the expectation below fail instead of passing
        // untested.
        if (chmod(QFile::encodeName(folder).constData(), 0555) != 0) return true;
        SaverOption changed = o;
        changed.LblStr = "new";
        IniSettingsStore store(path());
        return save_option(changed, store);
    });
    EXPECT_FALSE(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(SaverOptionTest, DamagedFilesReadAsDefaultsAndASaveReplacesThem) {
    QByteArray binary;
    // 37 is odd, so the bytes run through all 256 values before repeating, zero bytes and line
    // ends included.
    for (int i = 0; i < 4096; ++i) binary.append(char(i * 37 % 256));
    write_raw(binary);
    EXPECT_EQ(load(), defaults());
    SaverOption o = defaults();
    o.PlaySize = 2;
    {
        IniSettingsStore store(path());
        EXPECT_TRUE(save_option(o, store)) << "the damaged file was replaced";
    }
    EXPECT_EQ(load(), o);
}

TEST_F(SaverOptionTest, AFolderWhereTheFileShouldBe) {
    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_EQ(load(), defaults());
    IniSettingsStore store(path());
    EXPECT_FALSE(save_option(defaults(), store));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// The two options differ in both the long text and PlaySize, and neither has the default PlaySize
// of 1. A cut-off file, a mixture or a fall back to defaults therefore equals neither of them.
TEST_F(SaverOptionTest, AKillDuringASaveLeavesTheOldOrTheNewFileWhole) {
    SaverOption a = defaults(), b = defaults();
    a.LblStr = std::string(200000, 'a');  // large, so that a kill often lands inside a write
    a.PlaySize = 0;
    b.LblStr = std::string(200000, 'b');
    b.PlaySize = 2;
    {
        IniSettingsStore store(path());
        ASSERT_TRUE(save_option(a, store));
    }
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child saves b and a in turn without end; only the kill stops it.
            for (int i = 0;; ++i) {
                IniSettingsStore store(path());
                (void)save_option(i % 2 ? a : b, store);
            }
        }
        // The wait grows from 20 to 97 milliseconds over the rounds, so the kills land at
        // different points of the saving.
        usleep(20000 + round * 7000);
        kill(pid, SIGKILL);
        // Once the child is reaped nothing writes any more, and the load below sees a settled
        // file.
        waitpid(pid, nullptr, 0);
        const SaverOption now = load();
        EXPECT_TRUE(now == a || now == b) << "round " << round;
    }
}
