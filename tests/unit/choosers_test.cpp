// The two choosers over the toolkit's own dialogs, driven while they are open.
#include "dialog/choosers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <functional>

using namespace glimmerfen;

namespace {

// Runs `look` on the chooser once it is open and modal, then lets it close.
template <typename Dialog>
void while_open(const std::function<void(Dialog*)>& look) {
    // The chooser call blocks in its own event loop, so the check has to be queued beforehand and
    // fires inside that loop. The function is copied because while_open returns before it runs;
    // whatever it captures by reference must live until the chooser call returns.
    QTimer::singleShot(0, [look] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no modal chooser is open";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* any = qobject_cast<QDialog*>(w); any && any->isVisible()) any->reject();
            // Any visible dialog of another type was rejected above, since otherwise the blocking
            // call would not return and the test would hang.
            return;
        }
        look(d);
        // A failed assertion leaves the chooser open: close it, or the test would hang.
        if (d->isVisible()) {
            ADD_FAILURE() << "the chooser stayed open";
            static_cast<QDialog*>(d)->reject();
        }
    });
}

}  // namespace

TEST(ColourChooser, OpensOnBlackWithBlackCustomColoursOwnedByTheCaller) {
    QWidget owner;
    owner.show();
    // Custom colours are static in QColorDialog and outlive a single dialog, so one is set here to
    // show that the opening resets it.
    QColorDialog::setCustomColor(3, QColor(10, 200, 30));  // left by an earlier opening
    while_open<QColorDialog>([&](QColorDialog* d) {
        EXPECT_EQ(d->parentWidget(), &owner);
        EXPECT_TRUE(d->isModal());
        EXPECT_TRUE(d->testOption(QColorDialog::DontUseNativeDialog));
        EXPECT_EQ(d->currentColor(), QColor(Qt::black));
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::black)) << i;
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        d->accept();
    });
    // Red 0x12 sits in bits 0 to 7, green 0x34 in bits 8 to 15 and blue 0x56 in bits 16 to 23,
    // which gives 0x00563412.
    EXPECT_EQ(choose_color_dlg(&owner), 0x00563412) << "red in the low byte";

    while_open<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(Qt::black)) << "not the colour chosen last time";
        d->accept();
    });
    EXPECT_EQ(choose_color_dlg(&owner), 0) << "black is a colour";

    while_open<QColorDialog>([](QColorDialog* d) {
        // A colour is picked before cancelling, to show that the choice is dropped and -1 comes
        // back; 0 cannot signal a cancel because it is black.
        d->setCurrentColor(Qt::white);
        d->reject();
    });
    EXPECT_EQ(choose_color_dlg(&owner), -1);
}

TEST(FileChooser, ListsExistingFilesOfTheFilterFromTheGivenFolder) {
    QTemporaryDir dir;
    // "B.MID" has to match the lower-case "*.mid", while "d.mp3" and "noext" match none of the
    // three patterns.
    for (const char* name : {"a.wav", "B.MID", "c.cda", "d.mp3", "noext"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QWidget owner;
    owner.show();
    const FileFilter music{QString::fromUtf8("BGM(WAV、MIDI、音楽CD)"), "*.mid;*.wav;*.cda"};
    while_open<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->parentWidget(), &owner);
        EXPECT_TRUE(d->isModal());
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("BGMの選択"));
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
        // The filter list shows the one description as the user reads it.
        auto* types = d->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 1);
        EXPECT_EQ(types->itemText(0), QString::fromUtf8("BGM(WAV、MIDI、音楽CD)"));
        // What the chooser lists: the folder is read in the background.
        auto* model = d->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(dir.path());
        QElapsedTimer waited;
        waited.start();
        // Waits for the three matching files, but for five seconds at most, so a wrong filter ends
        // in a failed comparison and not in a hang.
        while (model->rowCount(folder) < 3 && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        QStringList listed;
        for (int i = 0; i < model->rowCount(folder); ++i) {
            const QModelIndex row = model->index(i, 0, folder);
            // A file system model can show files outside the filter as disabled rows instead of
            // hiding them, so those are not counted as listed.
            if (!model->flags(row).testFlag(Qt::ItemIsEnabled)) continue;
            listed << model->fileName(row);
        }
        // Makes the result independent of the model's order. The sort is case-sensitive, so
        // "B.MID" comes before "a.wav".
        listed.sort();
        EXPECT_EQ(listed, QStringList({"B.MID", "a.wav", "c.cda"}));
        // As the user types it: the name alone, in the folder the chooser shows.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("B.MID");
        // QFileDialog declares accept as protected, so it is called through QDialog, where it is
        // public; being virtual, it still runs the file dialog's version.
        static_cast<QDialog*>(d)->accept();  // the chooser's own checks run, as on Open
    });
    EXPECT_EQ(open_file_dlg(&owner, music, dir.path(), QString::fromUtf8("BGMの選択")), dir.filePath("B.MID"))
        << "the whole path";

    while_open<QFileDialog>([](QFileDialog* d) { d->reject(); });
    // Cancelling gives an empty string, not the folder.
    EXPECT_EQ(open_file_dlg(&owner, music, dir.path(), "t"), "");
}

TEST(FileChooser, FiltersMatchWhateverTheCaseAndStarDotStarIsEveryFile) {
    struct Row {
        FileFilter filter;
        const char* expected;
    };
    // Semicolons become spaces and each letter becomes a pair such as [mM], while digits,
    // underscores and wildcards stay as they are. "*.*" turns into "*" because the toolkit would
    // otherwise require a dot and leave out names such as "noext".
    const Row rows[] = {
        {{"BGM", "*.mid;*.wav;*.cda"}, "BGM (*.[mM][iI][dD] *.[wW][aA][vV] *.[cC][dD][aA])"},
        {{QString::fromUtf8("動画"), "*.*"}, "動画 (*)"},
        {{"x", "clip_?1.mp4"}, "x ([cC][lL][iI][pP]_?1.[mM][pP]4)"},
    };
    for (const Row& r : rows) EXPECT_EQ(toolkit_name_filter(r.filter), QString::fromUtf8(r.expected));
}

TEST(FileChooser, ShowsSizesTypesAndDatesInJapaneseWhateverTheLocale) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8("素材")));
    {
        QFile movie(dir.filePath("clip.mp4"));
        ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
        // 100000 bytes divided by 1024 is 97.656, which the list shows as "97.66 KB".
        movie.write(QByteArray(100000, '\0'));
        // A fixed time makes the date column predictable: 03:04:05 is expected as "3:04", without
        // the seconds or the leading zero.
        movie.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime);
    }
    const QLocale before;
    // With US English as the default, Japanese text in the list cannot simply come from the
    // machine's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QWidget owner;
    owner.show();
    QMap<QString, QStringList> rows;  // name -> size, type, date as the list shows them
    while_open<QFileDialog>([&](QFileDialog* d) {
        auto* details = d->findChild<QTreeView*>("treeView");
        ASSERT_NE(details, nullptr);
        QAbstractItemModel* shown = details->model();
        // The index is taken from the view, so it belongs to the same model the rows are read
        // from.
        const QModelIndex folder = details->rootIndex();
        QElapsedTimer waited;
        waited.start();
        auto type_of = [&](int row) { return shown->index(row, 2, folder).data().toString(); };
        // The folder is read in the background, the file types a moment later.
        while ((shown->rowCount(folder) < 2 || type_of(0).isEmpty() || type_of(1).isEmpty()) && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int row = 0; row < shown->rowCount(folder); ++row) {
            QStringList columns;
            // Columns 1 to 3 hold size, type and date; column 0, the name, serves as the key.
            for (int column = 1; column < 4; ++column) columns << shown->index(row, column, folder).data().toString();
            rows[shown->index(row, 0, folder).data().toString()] = columns;
        }
        d->reject();
    });
    EXPECT_EQ(open_file_dlg(&owner, {QString::fromUtf8("動画"), "*.*"}, dir.path(), "t"), "");
    EXPECT_EQ(QLocale().language(), QLocale::English) << "the default locale is given back";
    // Puts the test run's own locale back, since the default is shared by the whole process.
    QLocale::setDefault(before);
    const QString date = QString::fromUtf8("2026/01/02 3:04");
    EXPECT_EQ(rows.value("clip.mp4"), QStringList({"97.66 KB", QString::fromUtf8("MPEG-4 動画"), date}));
    const QStringList folder = rows.value(QString::fromUtf8("素材"));
    // Stops here if the folder was not listed: value() then returns an empty list, and the
    // indexing below would run past its end. The folder's date is left unchecked because it
    // depends on when the test runs.
    ASSERT_EQ(folder.size(), 3);
    EXPECT_EQ(folder[0], "");
    EXPECT_EQ(folder[1], QString::fromUtf8("フォルダー"));
}
