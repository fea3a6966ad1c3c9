#include "wayland/window_advert.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "wayland/advertised_window_finder.h"

using namespace glimmerfen;

namespace {

const QString kCaption = QStringLiteral("SAVER Screen");

// Each test has a runtime folder of its own, as a user's session does.
class WindowAdvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    QTemporaryDir runtime;
};

// A process of its own that announces the caption, then waits to be killed.
pid_t announce_in_child() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        WindowAdvert advert(kCaption);
        const char ok = advert.held() ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    if (read(ready[0], &ok, 1) != 1 || ok != 'y') ok = 0;
    close(ready[0]);
    return ok ? pid : -1;
}

}  // namespace

TEST_F(WindowAdvertTest, HeldWhileItsOwnerLivesAndSeenByTheFinder) {
    AdvertisedWindowFinder finder;
    EXPECT_EQ(finder.FindWindowA(nullptr, "SAVER Screen"), 0u);  // never announced
    {
        WindowAdvert advert(kCaption);
        ASSERT_TRUE(advert.held());
        EXPECT_EQ(WindowAdvert::holder(kCaption), static_cast<HWND>(getpid()));
        EXPECT_EQ(finder.FindWindowA(nullptr, "SAVER Screen"), static_cast<HWND>(getpid()));
        EXPECT_EQ(finder.FindWindowA(nullptr, "Glimmerfen Setting"), 0u);  // each caption on its own
        // A second announcement of the same caption is refused while the first holds.
        EXPECT_FALSE(WindowAdvert(kCaption).held());
    }
    EXPECT_EQ(finder.FindWindowA(nullptr, "SAVER Screen"), 0u);
    EXPECT_TRUE(QFile::exists(WindowAdvert::file_for(kCaption)));  // the file stays, unlocked
    EXPECT_TRUE(WindowAdvert(kCaption).held());
}

TEST_F(WindowAdvertTest, AKilledOwnerLeavesNothingThatBlocks) {
    const pid_t child = announce_in_child();
    ASSERT_GT(child, 0);
    EXPECT_EQ(WindowAdvert::holder(kCaption), static_cast<HWND>(child));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(WindowAdvert::holder(kCaption), 0u);
    EXPECT_TRUE(WindowAdvert(kCaption).held());
}

TEST_F(WindowAdvertTest, NoRuntimeFolderMeansNoAnnouncement) {
    // The runtime folder is not a folder: nothing is announced, and nothing blocks. The
    // toolkit then falls back to a folder it makes in the temporary folder, one per user and
    // shared by all the user's processes: a temporary folder of this test's own keeps other
    // tests' and programs' announcements out of it.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    qputenv("XDG_RUNTIME_DIR", "/dev/null/none");
    const QString file = WindowAdvert::file_for(kCaption);
    EXPECT_TRUE(file.isEmpty() || file.startsWith(tmp.path() + '/')) << file.toStdString();
    EXPECT_EQ(WindowAdvert::holder(kCaption), 0u);
    EXPECT_EQ(AdvertisedWindowFinder().FindWindowA(nullptr, "SAVER Screen"), 0u);
    tmpdir.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpdir);
}

TEST_F(WindowAdvertTest, WhatStandsUnderTheLockFilesNameIsNeverWrittenOrWaitedOn) {
    const QString lock = WindowAdvert::file_for(kCaption);
    // A link planted under the lock file's name: the file it points at keeps its contents.
    const QString target = QDir(runtime.path()).filePath(QStringLiteral("precious"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me\n");
    }
    ASSERT_TRUE(QFile::link(target, lock));
    EXPECT_FALSE(WindowAdvert(kCaption).held());
    EXPECT_EQ(WindowAdvert::holder(kCaption), 0u);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me\n"));
    // A FIFO under the name: neither announcing nor asking blocks (the test would hang).
    ASSERT_TRUE(QFile::remove(lock));
    ASSERT_EQ(mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    EXPECT_FALSE(WindowAdvert(kCaption).held());
    EXPECT_EQ(WindowAdvert::holder(kCaption), 0u);
}
