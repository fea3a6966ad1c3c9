// The settings dialog's logic on Qt's offscreen platform: the fill, the sample, OK and
// CANCEL, with the clock, the font list and the choosers standing in for the real ones.
#include "dialog/frm_set.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "caption_cases.h"
#include "dialog/colour_box.h"
#include "dialog/drop_down_list.h"
#include "dialog/sample_label.h"
#include "option_defaults.h"
#include "platform/font_families.h"
#include "platform/process_end.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"
#include "rules/saver_option.h"

using namespace glimmerfen;

namespace {

SaverOption defaults() { return documented_defaults(); }

const QDateTime kNow(QDate(2026, 3, 4), QTime(5, 6, 7));

// A left-button click as the user makes it: press and release over the widget.
void click(QWidget* w) {
    const QPointF centre = QRectF(w->rect()).center();
    // A press event already counts the left button among the buttons held down, while the release
    // below reports none, as Qt describes the state after each event.
    QMouseEvent press(QEvent::MouseButtonPress, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers at once and returns after the handlers have run, so a test can check
    // their effects on the next line without running the event loop.
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// A store that takes every key and then refuses to write them.
class RefusingStore final : public SettingsStore {
public:
    // The counter belongs to the test and follows the number of live stores: up at construction,
    // down at destruction. Back at 0, it proves that the dialog has let go of the store it opened.
    explicit RefusingStore(int& open_count) : open_(open_count) { ++open_; }
    ~RefusingStore() override { --open_; }
    std::string read(const std::string&, const std::string&, const std::string& fallback) override { return fallback; }
    void save(const std::string&, const std::string&, const std::string&) override {}
    // save() returns nothing, so the result of flush() is the one place where this store can tell
    // its caller that the write was refused.
    bool flush() override { return false; }

private:
    int& open_;
};

// A store whose write waits until it is let go, as one on a share that hangs does.
class HangingStore final : public SettingsStore {
public:
    // Shared between the test's thread and the thread that writes. The flag open is guarded by m,
    // while writing is atomic because the test polls it without taking the lock. The test owns the
    // gate, which must outlive any flush() still running on it.
    struct Gate {
        std::mutex m;
        std::condition_variable let_go;
        bool open = false;
        std::atomic<bool> writing{false};
    };
    explicit HangingStore(Gate& gate) : gate_(gate) {}
    std::string read(const std::string&, const std::string&, const std::string& fallback) override { return fallback; }
    void save(const std::string&, const std::string&, const std::string&) override {}
    bool flush() override {
        gate_.writing = true;
        {
            // The inner block releases the mutex before writing is cleared below. A test that sees
            // writing go false may therefore destroy the gate, as nobody holds or waits on its
            // mutex any more.
            std::unique_lock<std::mutex> lock(gate_.m);
            // The predicate covers both a wake-up without a cause and a gate opened before the
            // wait began. The limit of ten seconds lets the thread end even if a test stops early
            // and never opens the gate.
            gate_.let_go.wait_for(lock, std::chrono::seconds(10), [&] { return gate_.open; });
        }
        gate_.writing = false;  // the gate's last use
        return true;
    }

private:
    Gate& gate_;
};

// The arguments of one call to the file chooser, kept so that a test can check what the dialog
// asked for after the click has returned.
struct FileChoice {
    QWidget* owner;
    FileFilter filter;
    QString folder;
    QString title;
};

// A test sets up option and the answers below, calls open(), acts on the controls and ends with
// press(). The dialog works on this very option, so its changes show here at once. The service
// callbacks capture the fixture, so the dialog must be gone before the fixture is.
class FrmSetTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SaverOption option = defaults();
    // Serves as a count of sample refreshes: with the date or the time in the caption, a refresh
    // has to ask the clock. With both flags off it says nothing about refreshes.
    int clock_reads = 0;
    // A test must put in one answer for each colour box it clicks, since the callback takes the
    // front element without looking whether there is one. The value -1 stands for a cancelled
    // chooser.
    std::vector<std::int32_t> colour_answers;  // what the colour chooser returns, in turn
    QString file_answer;
    std::vector<FileChoice> file_choices;
    // press() also watches this count: a rise is the sign that OK's write was refused and that no
    // unload will follow.
    int save_failures_reported = 0;
    bool unloaded = false;
    FrameExtents frame;  // what the window manager puts around the dialog
    // Turns null by itself when the dialog is deleted, which is how the tests see that it has
    // gone. It does not own the dialog.
    QPointer<frmSet> dialog;

    QString ini() const { return dir.path() + "/Glimmerfen.ini"; }

    FrmSetServices services() {
        FrmSetServices s;
        s.now = [this] {
            ++clock_reads;
            return kNow;
        };
        // Alpha Sans is listed twice on purpose, at 0 and 2. A lookup must stop at the first, and
        // a list that dropped the double would have three entries and put Gamma Mono at 2 instead
        // of 3.
        s.font_names = [] { return QStringList{"Alpha Sans", "Beta Serif", "Alpha Sans", "Gamma Mono"}; };
        // "アルファ" is Alpha Sans's other name.
        s.family_named = [](const QString& name, const QStringList& listed) {
            // An empty string means that no listed family goes by this name. The check on the list
            // keeps the callback from naming a family that the list box cannot select.
            return name == QString::fromUtf8("アルファ") && listed.contains("Alpha Sans") ? QString("Alpha Sans")
                                                                                          : QString();
        };
        // Reads the member when the dialog asks, not when the services are built, so a test has to
        // set frame before it calls open().
        s.prepare_frame = [this](QWidget*) { return frame; };
        s.program_folder = [] { return QStringLiteral("/opt/glimmerfen"); };
        s.choose_color = [this](QWidget*) {
            const std::int32_t c = colour_answers.front();
            colour_answers.erase(colour_answers.begin());
            return c;
        };
        s.open_file = [this](QWidget* owner, const FileFilter& f, const QString& folder, const QString& title) {
            // Recorded before the answer is returned, so a cancelled choice, which is an empty
            // file_answer, leaves its entry here too.
            file_choices.push_back({owner, f, folder, title});
            return file_answer;
        };
        s.report_save_failure = [this](QWidget*) { ++save_failures_reported; };
        return s;
    }

    // The returned controls belong to the dialog and may not be used once press() has let it go;
    // read what you need from them before that. It does not delete an earlier dialog, so a test
    // that opens several must delete each one first.
    const FrmSetControls& open(frmSet::StoreOpener store = {}, FrmSetServices s = {}) {
        // An empty opener, which nullptr also gives, means the ini file in the temporary folder,
        // the same file that saved() reads.
        if (!store) store = [this] { return std::make_unique<IniSettingsStore>(ini()); };
        // The clock decides whether the caller passed services at all. A test that wants to
        // replace one callback must start from services() and change that: a set without a clock
        // is replaced as a whole.
        if (!s.now) s = services();
        dialog = new frmSet(option, std::move(store), std::move(s));
        QObject::connect(dialog, &frmSet::unloaded, [this] { unloaded = true; });
        dialog->set_frmSet();
        return dialog->controls();
    }

    // Presses a button, waits for what OK's write answers, and lets the dialog go, as the
    // event loop would after an unload.
    void press(QPushButton* button) {
        // Remembered before the click so that a failure reported during it counts as new, even if
        // an earlier press has already raised the counter.
        const int failures_before = save_failures_reported;
        unloaded = false;
        click(button);
        QElapsedTimer waited;
        waited.start();
        // Ends at an unload, at a new failure report or after ten seconds, so a lost answer makes
        // a test fail rather than hang. CANCEL may unload within the click itself, and then the
        // loop does not run at all.
        while (!unloaded && save_failures_reported == failures_before && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves deferred deletions alone when no event loop is running, so they are
        // sent by hand here. Without this the dialog would still exist after its unload and the
        // checks for a null pointer would fail. After a refused save there is nothing to delete.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reads through a new store on the same path, so the result is what reached the file and not
    // what the dialog or the fixture holds in memory.
    SaverOption saved() const {
        IniSettingsStore store(ini());
        SaverOption o;
        load_option(o, store);
        return o;
    }

    // Runs after a failed ASSERT as well, and before the fixture's members are destroyed, which
    // the callbacks still refer to. If the dialog has already gone, the pointer is null and the
    // delete does nothing.
    void TearDown() override { delete dialog.data(); }

    QString date() const { return format_by_pattern(kNow, "yyyy/mm/dd"); }
    QString time() const { return format_by_pattern(kNow, "hh:mm:ss"); }
};

// Gives the index of the button that is on, -1 for none and -2 for more than one. With buttons 1
// and 3 on, the loop notes 1, meets 3 and returns -2, so a group that is not exclusive cannot pass
// as a valid choice.
int on_index(const std::array<QRadioButton*, 4>& members) {
    int on = -1;
    for (int i = 0; i < 4; ++i)
        if (members[i]->isChecked()) {
            if (on != -1) return -2;  // two on at once
            on = i;
        }
    return on;
}

// One field of the record: what is stored, what the control shows at opening, what the
// user does (if anything), and what OK leaves in the record and the store.
struct FieldCase {
    const char* name;
    // Changes the defaults before the dialog opens. Its counterpart after_ok is applied to a copy
    // of the result, so an after_ok that does nothing means that OK leaves the record just as it
    // was stored.
    std::function<void(SaverOption&)> stored;
    std::function<void(const FrmSetControls&)> shows;
    std::function<void(const FrmSetControls&)> user;
    std::function<void(SaverOption&)> after_ok;
};

// For rows that test opening and OK alone: whatever the controls could not show must come out as
// after_ok says, without any input.
void nothing(const FrmSetControls&) {}

// The rows with values out of range show two different rules. A volume of -70000 is cut to the
// bar's end, and OK saves that -1000. A PlaySize of 7 switches no button on, so OK has no choice
// to read and the 7 stays. Flags come back as 0 or 1: -3 shows as ticked and is saved as 1.
const FieldCase kFieldCases[] = {
    {"PlaySize chosen", [](SaverOption& o) { o.PlaySize = 2; },
     [](const FrmSetControls& c) { EXPECT_EQ(on_index(c.Opt), 2); }, [](const FrmSetControls& c) { click(c.Opt[0]); },
     [](SaverOption& o) { o.PlaySize = 0; }},
    {"PlaySize no member", [](SaverOption& o) { o.PlaySize = 7; },
     [](const FrmSetControls& c) { EXPECT_EQ(on_index(c.Opt), -1); }, nothing, [](SaverOption& o) { o.PlaySize = 7; }},
    {"BgmName", [](SaverOption& o) { o.BgmName = "/m/a.wav"; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.boxBgm->text(), "/m/a.wav"); },
     [](const FrmSetControls& c) { c.boxBgm->setText("b.mid"); }, [](SaverOption& o) { o.BgmName = "b.mid"; }},
    {"MovName emptied", [](SaverOption& o) { o.MovName = "/v/m.mp4"; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.boxMov->text(), "/v/m.mp4"); },
     [](const FrmSetControls& c) { c.boxMov->clear(); }, [](SaverOption& o) { o.MovName = ""; }},
    {"BGColor not read from its box", [](SaverOption& o) { o.BGColor = 0x00123456; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.Colorbox[0]->back_colour(), 0x00123456); },
     [](const FrmSetControls& c) { c.Colorbox[0]->set_back_colour(0xff); },
     [](SaverOption& o) { o.BGColor = 0x00123456; }},
    {"MovVol stepped", [](SaverOption& o) { o.MovVol = -400; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.HScroll1->value(), -400); },
     [](const FrmSetControls& c) { c.HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
     [](SaverOption& o) { o.MovVol = -200; }},
    {"MovVol below the bar", [](SaverOption& o) { o.MovVol = -70000; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.HScroll1->value(), -1000); }, nothing,
     [](SaverOption& o) { o.MovVol = -1000; }},
    {"MovVol above the bar", [](SaverOption& o) { o.MovVol = 5; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.HScroll1->value(), 0); }, nothing, [](SaverOption& o) { o.MovVol = 0; }},
    {"Muteflg unticked", [](SaverOption& o) { o.Muteflg = 1; },
     [](const FrmSetControls& c) { EXPECT_TRUE(c.Check1->isChecked()); },
     [](const FrmSetControls& c) { click(c.Check1); }, [](SaverOption& o) { o.Muteflg = 0; }},
    {"Muteflg other than 0 or 1", [](SaverOption& o) { o.Muteflg = -3; },
     [](const FrmSetControls& c) { EXPECT_TRUE(c.Check1->isChecked()); }, nothing,
     [](SaverOption& o) { o.Muteflg = 1; }},
    {"Dateflg ticked", [](SaverOption&) {}, [](const FrmSetControls& c) { EXPECT_FALSE(c.Check2->isChecked()); },
     [](const FrmSetControls& c) { click(c.Check2); }, [](SaverOption& o) { o.Dateflg = 1; }},
    {"Timeflg", [](SaverOption& o) { o.Timeflg = 2; },
     [](const FrmSetControls& c) { EXPECT_TRUE(c.Check3->isChecked()); }, nothing,
     [](SaverOption& o) { o.Timeflg = 1; }},
    {"Strflg", [](SaverOption& o) { o.Strflg = 1; },
     [](const FrmSetControls& c) { EXPECT_TRUE(c.Check4->isChecked()); },
     [](const FrmSetControls& c) { click(c.Check4); }, [](SaverOption& o) { o.Strflg = 0; }},
    {"LblStr typed", [](SaverOption& o) { o.LblStr = "stored"; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.boxLabel->text(), "stored"); },
     [](const FrmSetControls& c) { c.boxLabel->setText(QString::fromUtf8(" 入力 & typed ")); },
     [](SaverOption& o) { o.LblStr = " 入力 & typed "; }},
    {"LblColor and LblBColor", [](SaverOption& o) { o.LblColor = 0x000000ff, o.LblBColor = 0x00ff0000; },
     [](const FrmSetControls& c) {
         // The two colours differ, so a fill that swapped the boxes would be noticed. Box 1
         // belongs to LblColor and box 2 to LblBColor.
         EXPECT_EQ(c.Colorbox[1]->back_colour(), 0x000000ff);
         EXPECT_EQ(c.Colorbox[2]->back_colour(), 0x00ff0000);
     },
     nothing, [](SaverOption&) {}},
    {"LblFontSize 12 is the fifth entry", [](SaverOption&) {},
     [](const FrmSetControls& c) {
         // The count makes sure that index 15, which the user step picks, is the last entry, the
         // one for size 72.
         EXPECT_EQ(c.Combo1->count(), 16);
         EXPECT_EQ(c.Combo1->currentIndex(), 4);
     },
     [](const FrmSetControls& c) { c.Combo1->setCurrentIndex(15); }, [](SaverOption& o) { o.LblFontSize = 72; }},
    {"LblFontSize 13 is no entry and stays", [](SaverOption& o) { o.LblFontSize = 13; },
     [](const FrmSetControls& c) {
         // With no entry selected OK has no size to read, so the 13 survives. The font name
         // behaves differently: without a selection it is saved as an empty string.
         EXPECT_EQ(c.Combo1->currentIndex(), -1);
         EXPECT_EQ(c.Combo1->currentText(), "");
     },
     nothing, [](SaverOption& o) { o.LblFontSize = 13; }},
    {"LblFontName found, the first of two", [](SaverOption& o) { o.LblFontName = "Alpha Sans"; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.Combo2->currentIndex(), 0); }, nothing, [](SaverOption&) {}},
    {"LblFontName compared exactly", [](SaverOption& o) { o.LblFontName = "beta serif"; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.Combo2->currentIndex(), -1); }, nothing,
     [](SaverOption& o) { o.LblFontName = ""; }},
    {"LblFontName another name of a listed family, kept as stored", [](SaverOption& o) { o.LblFontName = "アルファ"; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.Combo2->currentIndex(), 0); }, nothing, [](SaverOption&) {}},
    {"LblFontName another name, then another family picked", [](SaverOption& o) { o.LblFontName = "アルファ"; },
     [](const FrmSetControls& c) { EXPECT_EQ(c.Combo2->currentIndex(), 0); },
     [](const FrmSetControls& c) { c.Combo2->setCurrentIndex(1); },
     [](SaverOption& o) { o.LblFontName = "Beta Serif"; }},
    {"LblFontName not in the list", [](SaverOption&) {},  // the default "System"
     [](const FrmSetControls& c) {
         // Four entries for three different names, as the doubled Alpha Sans is kept. Index 3 in
         // the user step therefore means Gamma Mono.
         EXPECT_EQ(c.Combo2->count(), 4);
         EXPECT_EQ(c.Combo2->currentIndex(), -1);
     },
     [](const FrmSetControls& c) { c.Combo2->setCurrentIndex(3); },
     [](SaverOption& o) { o.LblFontName = "Gamma Mono"; }},
    {"LblFontItalic and LblFontBold", [](SaverOption& o) { o.LblFontItalic = 1; },
     [](const FrmSetControls& c) {
         EXPECT_TRUE(c.Check5->isChecked());
         EXPECT_FALSE(c.Check6->isChecked());
     },
     [](const FrmSetControls& c) { click(c.Check6); }, [](SaverOption& o) { o.LblFontBold = 1; }},
    {"LblPos chosen", [](SaverOption& o) { o.LblPos = 1; },
     [](const FrmSetControls& c) { EXPECT_EQ(on_index(c.Option1), 1); },
     [](const FrmSetControls& c) { click(c.Option1[2]); }, [](SaverOption& o) { o.LblPos = 2; }},
    {"LblPos no member", [](SaverOption& o) { o.LblPos = -1; },
     [](const FrmSetControls& c) { EXPECT_EQ(on_index(c.Option1), -1); }, nothing,
     [](SaverOption& o) { o.LblPos = -1; }},
};

}  // namespace

TEST_F(FrmSetTest, EachFieldFillsItsControlAndOkSavesWhatTheControlHolds) {
    for (const FieldCase& row : kFieldCases) {
        SCOPED_TRACE(row.name);
        // Without this, the values saved by the row before would still be in the file, and a field
        // that OK failed to write could pass on them.
        QFile::remove(ini());
        unloaded = false;
        option = defaults();
        row.stored(option);
        // Copied before the dialog opens, because the dialog changes option itself and the copy
        // must not follow it.
        SaverOption expected = option;
        row.after_ok(expected);
        // Fields the dialog writes back in its own form: flags as 0 or 1.
        const FrmSetControls& c = open();
        row.shows(c);
        row.user(c);
        press(c.Command1);
        EXPECT_TRUE(unloaded);
        EXPECT_TRUE(dialog.isNull());
        // Fields not under test: the defaults, as the dialog shows them ("System" is no
        // installed font, so it is saved as "").
        if (expected.LblFontName == "System") expected.LblFontName = "";
        // The record in memory and the file are compared separately and as a whole, so a field
        // changed in just one of them, or a neighbour changed by mistake, is caught.
        EXPECT_EQ(option, expected);
        EXPECT_EQ(saved(), expected);
    }
}

TEST_F(FrmSetTest, OpensCentredWithTheCaptionAndFixedSize) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "Glimmerfen Setting");
    // The size is given in twips, 1440 to the inch. On a screen of 96 dots per inch a pixel is 15
    // twips, which makes 5190 by 5535 twips a window of 346 by 369 pixels.
    EXPECT_EQ(dialog->size(), QSize(qRound(5190 / twips_per_pixel_x()), qRound(5535 / twips_per_pixel_y())));
    // Equal limits are what keeps the user from resizing the window.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(dialog->windowIcon().isNull());
    EXPECT_TRUE(dialog->isVisible());
    // With no frame around it, the same margin on each side of the primary screen, to the
    // pixel that the twips' rounding may take.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect at = dialog->geometry();
    EXPECT_EQ(dialog->screen(), QGuiApplication::primaryScreen());
    // QRect::right() is the last pixel inside, for the screen and the dialog alike, so the margins
    // compare directly. On a screen 800 wide a dialog of 346 at 227 ends at 572: 227 on the left
    // and 799 - 572 = 227 on the right. An odd remainder leaves a difference of 1.
    EXPECT_LE(std::abs((at.left() - screen.left()) - (screen.right() - at.right())), 1) << at.x();
    EXPECT_LE(std::abs((at.top() - screen.top()) - (screen.bottom() - at.bottom())), 1) << at.y();
}

TEST_F(FrmSetTest, IsCentredByItsOuterSizeWithTheWindowManagersFrame) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    for (const FrameExtents f : {FrameExtents{}, FrameExtents{1, 1, 20, 1}, FrameExtents{4, 6, 31, 9}}) {
        SCOPED_TRACE(f.top);
        // open() overwrites the pointer, so the dialog of the round before has to be deleted first
        // or it would stay on the screen and leak.
        delete dialog.data();
        frame = f;
        open();
        const QRect client = dialog->geometry();
        // geometry() leaves the frame out, so the extents are added on each side to get the window
        // as the user sees it.
        const QRect outer = client.adjusted(-f.left, -f.top, f.right, f.bottom);
        // Half a pixel of tolerance accepts either rounding: with 445 pixels left over the exact
        // place is 222.5, and both 222 and 223 pass. Just the size of the screen goes into this,
        // which assumes that its origin is at 0, 0.
        EXPECT_NEAR(outer.x(), (screen.width() - outer.width()) / 2.0, 0.5);
        EXPECT_NEAR(outer.y(), (screen.height() - outer.height()) / 2.0, 0.5);
    }
}

TEST_F(FrmSetTest, SampleTextFollowsTheCheckBoxesAndTheStoredText) {
    for (const test::CaptionCase& r : test::kCaptionCases) {
        // The expected text comes from the shared caption cases and the fixed clock, not from the
        // dialog, so both sides of the comparison are worked out separately.
        const QString expected =
            QString::fromStdString(test::expected_caption(r, date().toStdString(), time().toStdString()));
        SCOPED_TRACE(expected.toStdString());
        delete dialog.data();
        option = defaults();
        option.Dateflg = r.date;
        option.Timeflg = r.time;
        option.Strflg = r.text;
        option.LblStr = r.fixed;
        const FrmSetControls& c = open();
        EXPECT_EQ(c.lbl_Show->text(), expected);
        // An empty sample is not hidden but has no width. The label counts as visible in every
        // row, and the width check below is what tells the empty case apart.
        EXPECT_TRUE(c.lbl_Show->isVisibleTo(dialog));
        if (expected.isEmpty()) {
            EXPECT_EQ(c.lbl_Show->width(), 0) << "an empty sample shows nothing";
        }
    }
}

TEST_F(FrmSetTest, TypedFixedTextIsNotSampledButIsSaved) {
    option.Strflg = 1;
    option.LblStr = "stored";
    const FrmSetControls& c = open();
    c.boxLabel->setText("typed");
    click(c.Check2);  // any refresh
    // The refresh takes its text from the record, which still holds the stored one. The box is
    // read at OK, and that is why the file has the typed text below.
    EXPECT_EQ(c.lbl_Show->text(), date() + " stored");
    press(c.Command1);
    EXPECT_EQ(saved().LblStr, "typed");
}

// boxLabel holds at most 32767 characters: a longer stored text shows cut in it.
TEST_F(FrmSetTest, AStoredFixedTextLongerThanTheBoxIsSavedWholeUnlessChanged) {
    // The three characters take nine bytes in UTF-8, so the loop stops at 120006 bytes, which are
    // 40002 characters and well over the 32767 that the box can hold.
    std::string longer;
    while (longer.size() < 3 * 40000) longer += "日本語";  // some 40000 characters
    // The saved function is given the box's text as it was just before OK and returns the text
    // expected in the store, either the box's own or the whole stored one.
    struct Case {
        const char* what;
        std::function<void(QLineEdit*)> user;
        std::function<std::string(const std::string&)> saved;
    } cases[] = {
        {"left alone", [](QLineEdit*) {}, [&](const std::string&) { return longer; }},
        {"one character taken off", [](QLineEdit* box) { box->backspace(); },
         [](const std::string& box) { return box; }},
        {"changed and changed back", [](QLineEdit* box) {
             // Setting the text back makes the box equal to what it showed at opening. OK must
             // then save the whole stored text, so what counts is the content at the end and not
             // whether the box was touched.
             const QString was = box->text();
             box->setText("x");
             box->setText(was);
         },
         [&](const std::string&) { return longer; }},
    };
    for (const Case& c : cases) {
        option.LblStr = longer;
        const FrmSetControls& f = open();
        ASSERT_EQ(f.boxLabel->text().size(), 32767) << c.what;
        // backspace() removes the character before the cursor. With the cursor at the start it
        // would remove nothing, and the second case would no longer test a change.
        f.boxLabel->end(false);
        c.user(f.boxLabel);
        // Read before the press, as the box is destroyed with the dialog.
        const std::string box = f.boxLabel->text().toStdString();
        press(f.Command1);
        const std::string got = saved().LblStr, want = c.saved(box);
        // Compared inside EXPECT_TRUE so that a failure prints two sizes instead of two texts of
        // some 120000 bytes.
        EXPECT_TRUE(got == want) << c.what << ": " << got.size() << " bytes saved, " << want.size() << " wanted";
        delete dialog.data();
        QFile::remove(ini());
    }
}

TEST_F(FrmSetTest, OnlyTheListedClicksRefreshTheSample) {
    option.Dateflg = 1;
    // Both flags are needed because the test unticks each of them below. When Check2 takes the
    // date away, the time still makes the refresh read the clock; with a single flag, that refresh
    // could not be seen.
    option.Timeflg = 1;  // with both on, every refresh reads the clock
    const FrmSetControls& c = open();
    // Taken after opening, which fills the sample and so reads the clock itself.
    int reads = clock_reads;
    click(c.Opt[3]);
    click(c.Option1[0]);
    click(c.Check1);
    c.HScroll1->triggerAction(QAbstractSlider::SliderPageStepSub);
    c.boxLabel->setText("x");
    c.boxMov->setText("y");
    c.boxBgm->setText("z");
    EXPECT_EQ(clock_reads, reads) << "these act only through OK";

    const std::vector<std::pair<const char*, std::function<void()>>> refreshing = {
        {"Check2", [&] { click(c.Check2); }},
        {"Check3", [&] { click(c.Check3); }},
        {"Check4", [&] { click(c.Check4); }},
        {"Check5", [&] { click(c.Check5); }},
        {"Check6", [&] { click(c.Check6); }},
        {"Combo1", [&] { c.Combo1->setCurrentIndex(0); }},
        {"Combo2", [&] { c.Combo2->setCurrentIndex(1); }},
    };
    for (const auto& [name, act] : refreshing) {
        act();
        EXPECT_GT(clock_reads, reads) << name;
        reads = clock_reads;
        // A second click puts a check box back as it was, so that each later row starts with the
        // date and the time both in the caption. The count is then taken afresh for the next row.
        act();  // back again (a list stays where it is and raises nothing)
        reads = clock_reads;
    }
}

TEST_F(FrmSetTest, SampleTakesTheChosenFontStyleAndStoredColours) {
    const QStringList fonts = screen_font_names();
    ASSERT_FALSE(fonts.isEmpty());
    option.Strflg = 1;
    option.LblStr = "Sample";
    // A font that is really installed is needed here, so this test lists the screen's fonts
    // instead of the invented names, which the label could not take on.
    option.LblFontName = fonts.last().toStdString();
    option.LblFontSize = 20;
    option.LblFontBold = 1;
    option.LblFontItalic = 1;
    option.LblColor = 0x000000ff;   // red
    option.LblBColor = 0x00ff0000;  // blue
    FrmSetServices s = services();
    s.font_names = [] { return screen_font_names(); };
    const FrmSetControls& c = open(nullptr, s);
    const QLabel* l = c.lbl_Show;
    EXPECT_EQ(l->font().family(), fonts.last());
    EXPECT_EQ(l->font().pointSizeF(), 20.0);
    EXPECT_TRUE(l->font().bold());
    EXPECT_TRUE(l->font().italic());
    // Stored colours have red in the lowest byte and blue in the third, so 0x000000ff must come
    // out as QColor(255, 0, 0) and 0x00ff0000 as QColor(0, 0, 255).
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(l->palette().color(QPalette::Window), QColor(0, 0, 255));
    // A label does not paint its background unless this is on; the right palette alone would leave
    // the back colour unseen.
    EXPECT_TRUE(l->autoFillBackground());
    EXPECT_EQ(l->size(), l->sizeHint()) << "sized to its text";

    // A font the list does not hold leaves no selection; the label keeps the font it had.
    c.Combo1->setCurrentIndex(0);
    EXPECT_EQ(l->font().family(), fonts.last());
    EXPECT_EQ(l->font().pointSizeF(), 8.0);
}

TEST_F(FrmSetTest, AStoredFontNotInTheListKeepsTheLabelsFont) {
    option.LblFontName = "No Such Face 123";
    option.Strflg = 1;
    option.LblStr = "x";
    FrmSetServices s = services();
    s.font_names = [] { return screen_font_names(); };
    const FrmSetControls& c = open(nullptr, s);
    EXPECT_EQ(c.Combo2->currentText(), "");
    // With no family selected the label goes on with the font it has from the dialog.
    EXPECT_EQ(c.lbl_Show->font().family(), dialog->font().family());
    press(c.Command1);
    EXPECT_EQ(saved().LblFontName, "");
}

TEST_F(FrmSetTest, AColourChoiceGoesToTheRecordAndTheBoxAndRefreshesTheSample) {
    option.Timeflg = 1;
    option.BGColor = 0x00111111;
    // Box 0 and 1 take a colour, box 2 is cancelled, then box 0 takes black.
    colour_answers = {0x00000080, 0x0000ff00, -1, 0};
    const FrmSetControls& c = open();
    int reads = clock_reads;
    click(c.Colorbox[0]);
    // The record changes with the choice, before any OK. The file follows at OK, as the end of
    // this test and the CANCEL test show.
    EXPECT_EQ(option.BGColor, 0x00000080);
    EXPECT_EQ(c.Colorbox[0]->back_colour(), 0x00000080);
    // The increment moves the baseline along with each check, so every click must cause one clock
    // read, no more and no fewer.
    EXPECT_EQ(clock_reads, ++reads) << "refreshed although the sample does not show BGColor";

    click(c.Colorbox[1]);
    EXPECT_EQ(option.LblColor, 0x0000ff00);
    EXPECT_EQ(c.Colorbox[1]->back_colour(), 0x0000ff00);
    EXPECT_EQ(c.lbl_Show->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(clock_reads, ++reads);

    click(c.Colorbox[2]);  // cancelled: all stays, the sample is refreshed all the same
    EXPECT_EQ(option.LblBColor, 0);
    EXPECT_EQ(c.Colorbox[2]->back_colour(), 0);
    EXPECT_EQ(clock_reads, ++reads);

    click(c.Colorbox[0]);  // black is a colour like any other
    // Just -1 means cancelled. A test for zero, or for a value that is not positive, would lose
    // this choice and leave 0x00000080 in place.
    EXPECT_EQ(option.BGColor, 0);
    EXPECT_EQ(c.Colorbox[0]->back_colour(), 0);
    EXPECT_EQ(option.LblColor, 0x0000ff00) << "each box its own field";

    press(c.Command1);
    EXPECT_EQ(saved().LblColor, 0x0000ff00);
    EXPECT_EQ(saved().BGColor, 0);
    EXPECT_EQ(saved().LblBColor, 0);
}

TEST_F(FrmSetTest, TheSampleBackColourComesFromTheThirdBox) {
    colour_answers = {0x000000ff};
    const FrmSetControls& c = open();
    click(c.Colorbox[2]);
    EXPECT_EQ(option.LblBColor, 0x000000ff);
    // 16777215 is 0x00ffffff, the white that LblColor has by default; it shows that the third box
    // did not write to its neighbour.
    EXPECT_EQ(option.LblColor, 16777215);
    EXPECT_EQ(c.lbl_Show->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(FrmSetTest, CancelAfterAColourChoiceLeavesTheStoreAsItWas) {
    {
        // The block closes the store before the file is read, so the bytes kept for the comparison
        // are those of a finished write.
        IniSettingsStore store(ini());
        ASSERT_TRUE(save_option(option, store));
    }
    QFile f(ini());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    colour_answers = {0x00abcdef};
    const FrmSetControls& c = open();
    click(c.Colorbox[0]);
    c.boxMov->setText("changed");
    press(c.Command2);
    EXPECT_TRUE(unloaded);
    EXPECT_TRUE(dialog.isNull());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A comparison of raw bytes also notices a file that was written again with equal values in
    // another order or layout.
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(FrmSetTest, CloseFromOutsideIsACancel) {
    open();
    dialog->close();
    // This test does not go through press(), so it has to send the deferred deletion itself before
    // it looks at the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(unloaded);
    EXPECT_TRUE(dialog.isNull());
    // No store was written before, so the file must not exist at all; even one full of defaults
    // would mean that closing had saved.
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(FrmSetTest, FileChoosersAskWithTheirTitleAndFilterFromTheProgramFolder) {
    struct Row {
        // Pointers to members tie each button to the box it must fill, so one loop can run the
        // same checks on both choosers.
        QPushButton* FrmSetControls::*button;
        QLineEdit* FrmSetControls::*box;
        const char* title;
        const char* description;
        const char* patterns;
    };
    const Row rows[] = {
        {&FrmSetControls::Command3, &FrmSetControls::boxBgm, "BGMの選択", "BGM(WAV、MIDI、音楽CD)",
         "*.mid;*.wav;*.cda"},
        {&FrmSetControls::Command4, &FrmSetControls::boxMov, "動画の選択", "動画", "*.*"},
    };
    const FrmSetControls& c = open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        // Emptied for each row so that the count below shows one call for one click.
        file_choices.clear();
        file_answer = "/media/chosen file.x";
        click(c.*r.button);
        ASSERT_EQ(file_choices.size(), 1u);
        EXPECT_EQ(file_choices[0].owner, dialog.data());
        EXPECT_EQ(file_choices[0].title, QString::fromUtf8(r.title));
        EXPECT_EQ(file_choices[0].filter.description, QString::fromUtf8(r.description));
        EXPECT_EQ(file_choices[0].filter.patterns, r.patterns);
        EXPECT_EQ(file_choices[0].folder, "/opt/glimmerfen");
        EXPECT_EQ((c.*r.box)->text(), "/media/chosen file.x");

        (c.*r.box)->setText("typed by hand");
        // The text typed just before must survive, so an empty answer may not be copied into the
        // box. The second request must also keep to the program folder and not move to that of the
        // file chosen first.
        file_answer = "";  // cancelled
        click(c.*r.button);
        EXPECT_EQ((c.*r.box)->text(), "typed by hand");
        EXPECT_EQ(file_choices.back().folder, "/opt/glimmerfen") << "the same folder every time";
    }
}

TEST_F(FrmSetTest, ARefusedSaveIsReportedAndTheDialogStaysOpen) {
    int stores_open = 0;
    const FrmSetControls& c = open([&] { return std::make_unique<RefusingStore>(stores_open); });
    c.boxLabel->setText("kept");
    // Returns as soon as the failure is reported, so the controls are still valid in the checks
    // that follow.
    press(c.Command1);
    EXPECT_EQ(save_failures_reported, 1);
    EXPECT_FALSE(unloaded);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(c.boxLabel->text(), "kept");
    EXPECT_EQ(stores_open, 0) << "nothing left pending that a later moment could write";
}

TEST_F(FrmSetTest, AWriteThatHangsLeavesTheDialogLiveAndCancelEndsIt) {
    HangingStore::Gate gate;
    const FrmSetControls& c = open([&] { return std::make_unique<HangingStore>(gate); });
    // A bare click, because press() would wait ten seconds for an answer that cannot come while
    // the gate is shut.
    click(c.Command1);
    // The click has returned while the write still waits: it runs off this thread.
    QElapsedTimer waited;
    waited.start();
    while (!gate.writing && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(gate.writing) << "OK returned only once the write had ended";
    click(c.Command1);  // a second OK while the first one writes starts no second write
    EXPECT_FALSE(unloaded);
    EXPECT_EQ(save_failures_reported, 0);
    // Here press() can be used: CANCEL unloads the dialog although the write is still waiting, and
    // the unload ends the wait.
    press(c.Command2);
    EXPECT_TRUE(unloaded);
    EXPECT_TRUE(threads_left_behind()) << "the program would wait for the write at its end";
    {
        // The flag is set under the lock so that it cannot change between the writer's check of it
        // and the start of its wait, when the notification would be missed.
        std::lock_guard<std::mutex> lock(gate.m);
        gate.open = true;
    }
    // After this the test must wait until writing is false: the gate is a local variable, and
    // returning earlier would destroy it under the thread that is still using it.
    gate.let_go.notify_all();
    while (gate.writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(SampleLabel, AmpersandsAreShownAsTheSystemsLabelsShowThem) {
    QWidget host;
    auto* sample = new glimmerfen::SampleLabel(&host);
    auto* plain = new QLabel(&host);
    plain->setTextFormat(Qt::PlainText);
    // Grabbing draws the label without showing it, and adjusting the size first makes the picture
    // as large as its text, so that equal pictures mean equal text and equal marks.
    auto picture = [](QLabel* l, const QString& text) {
        l->setText(text);
        l->adjustSize();
        return l->grab().toImage();
    };
    // "&&" shows one ampersand: the same picture as the plain text with one.
    EXPECT_EQ(picture(sample, "Tom && Jerry"), picture(plain, "Tom & Jerry"));
    // A single one is not shown; the next letter is underlined, so the width is the same
    // as without it but the picture is not.
    const QImage marked = picture(sample, "&Jerry");
    const QImage bare = picture(plain, "Jerry");
    EXPECT_EQ(marked.size(), bare.size());
    EXPECT_NE(marked, bare);
}

TEST_F(FrmSetTest, ControlsCarryTheirTipsTheirTabOrderAndTheirRanges) {
    const FrmSetControls& c = open();
    // This tip has half-width kana at its start, unlike the others. The comparison is exact, so
    // the characters must not be changed to their full-width forms here alone.
    const QString colour_tip = QString::fromUtf8("ｸﾘｯｸすると色を選択できます");
    const QString movie_tip = QString::fromUtf8("メディアプレイヤーで再生できる動画を指定できます");
    const QString music_tip = QString::fromUtf8("WAV、MIDI、音楽CDを指定できます");
    const std::pair<QWidget*, QString> tips[] = {
        {c.Colorbox[0], colour_tip},
        {c.Colorbox[1], colour_tip},
        {c.Colorbox[2], colour_tip},
        {c.Command1, QString::fromUtf8("設定を保存します")},
        {c.Command2, QString::fromUtf8("設定を保存しません")},
        {c.Frame2, movie_tip},
        {c.boxMov, movie_tip},
        {c.Frame3, music_tip},
        {c.boxBgm, music_tip},
        {c.Command3, QString::fromUtf8("参照")},
        {c.Command4, QString::fromUtf8("参照")},
    };
    for (const auto& [w, tip] : tips) EXPECT_EQ(w->toolTip(), tip) << w->objectName().toStdString();

    EXPECT_EQ(c.HScroll1->minimum(), -1000);
    EXPECT_EQ(c.HScroll1->maximum(), 0);
    // A step of 200 takes the bar from one end to the other in five moves.
    EXPECT_EQ(c.HScroll1->singleStep(), 200);
    EXPECT_EQ(c.HScroll1->pageStep(), 200);
    EXPECT_FALSE(c.Combo1->isEditable());
    EXPECT_FALSE(c.Combo2->isEditable());
    for (QPushButton* b : {c.Command1, c.Command2}) EXPECT_FALSE(b->isDefault() || b->autoDefault());

    // The tab order as the dialog's table numbers its controls, across the frames: Tab from
    // the first stop visits every stop once and comes round to it; Shift+Tab goes back the
    // same way. Frames, labels, the colour boxes and the sample are never stops.
    const QStringList order = QString(
                                  "Opt(1) Command1 Command2 boxBgm Command3 Command4 boxMov HScroll1 Check1 "
                                  "Check2 Check3 Check4 boxLabel Combo1 Combo2 Check5 Check6 Option1(3)")
                                  .split(' ');
    // The names in the list carry the index of the selected button, 1 and 3 by default. With other
    // defaults the walk would fail for a reason that has nothing to do with the tab order.
    ASSERT_EQ(on_index(c.Opt), 1);
    ASSERT_EQ(on_index(c.Option1), 3);
    ASSERT_NE(dialog->focusWidget(), nullptr);
    const auto walk = [&](Qt::KeyboardModifiers mods) {
        QStringList seen{dialog->focusWidget()->objectName()};
        for (int i = 0; i < order.size(); ++i) {
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, so the key has to change
            // together with the modifier.
            QKeyEvent tab(QEvent::KeyPress, mods ? Qt::Key_Backtab : Qt::Key_Tab, mods);
            QApplication::sendEvent(dialog->focusWidget(), &tab);
            seen << dialog->focusWidget()->objectName();
        }
        return seen.join(' ').toStdString();
    };
    // The walk notes where it starts and then one name for each of the 18 moves, 19 in all; the
    // last must be the first again, which proves that the ring is closed.
    EXPECT_EQ(walk(Qt::NoModifier), (order.join(' ') + ' ' + order.front()).toStdString());
    QStringList back{order.front()};
    // Going back from Opt(1) the first stop is Option1(3), the end of the list, then Check6 and so
    // on down to Opt(1): the reversed list with the start put in front.
    for (auto it = order.crbegin(); it != order.crend(); ++it) back << *it;
    EXPECT_EQ(walk(Qt::ShiftModifier), back.join(' ').toStdString());
}

namespace {

// The event goes straight to w, whichever widget has the focus, so the caller must choose the one
// that would get the key.
void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &press);
}

// The keyboard's way through the dialog from its initial focus: the names of the
// controls that Tab visits, `count` of them.
QStringList tab_stops(QWidget* dialog, int count) {
    QStringList order;
    QWidget* w = dialog->focusWidget();
    for (int i = 0; i < count && w; ++i) {
        order << w->objectName();
        // Passes over what Tab would skip, among them the radio buttons of a group that are not
        // its stop. The chain is a ring, so the check for the dialog itself ends the search even
        // if nothing else takes Tab.
        do w = w->nextInFocusChain();
        while (w && w != dialog && (w->focusPolicy() & Qt::TabFocus) == 0);
    }
    return order;
}

}  // namespace

TEST_F(FrmSetTest, EachOptionGroupIsOneTabStopOnItsSelectedButton) {
    struct Row {
        std::int16_t play_size, lbl_pos;
        const char* expected;  // from the initial focus on
    };
    // The button that stands in when none is on differs between the groups: with 9 in both fields,
    // Opt is entered at 1 but Option1 at 0, as the tab order does not follow the index in Opt.
    const Row rows[] = {
        {2, 3,
         "Opt(2) Command1 Command2 boxBgm Command3 Command4 boxMov HScroll1 Check1 Check2 Check3 Check4 boxLabel "
         "Combo1 Combo2 Check5 Check6 Option1(3)"},
        {0, 1, "Opt(0) Command1"},
        // No member on: the group's first button in the tab order takes its place.
        {9, 9,
         "Opt(1) Command1 Command2 boxBgm Command3 Command4 boxMov HScroll1 Check1 Check2 Check3 Check4 boxLabel "
         "Combo1 Combo2 Check5 Check6 Option1(0)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        delete dialog.data();
        option.PlaySize = r.play_size;
        option.LblPos = r.lbl_pos;
        open();
        // The number of names in the row also sets how far the chain is followed, so a short row
        // checks just the first stops.
        const QStringList expected = QString(r.expected).split(' ');
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(tab_stops(dialog, expected.size()).join(' ').toStdString(), r.expected);
    }
}

TEST_F(FrmSetTest, ArrowKeysMoveTheSelectionThroughTheGroupAndSpaceKeepsIt) {
    option.PlaySize = 2;
    option.LblPos = 0;
    const FrmSetControls& c = open();
    struct Step {
        std::array<QRadioButton*, 4> FrmSetControls::*group;
        int key;
        int on_after;
    };
    // Each step starts from the selection the one before left. Opt goes 2, 2, 3, 0, 3, 2, and
    // Option1, which starts at 0, goes 3, 0, 1; both wrap round at either end. The last values, 2
    // and 1, are those expected in the store below.
    const Step steps[] = {
        {&FrmSetControls::Opt, Qt::Key_Space, 2},     {&FrmSetControls::Opt, Qt::Key_Down, 3},
        {&FrmSetControls::Opt, Qt::Key_Right, 0},  // round from the last to the first
        {&FrmSetControls::Opt, Qt::Key_Up, 3},        {&FrmSetControls::Opt, Qt::Key_Left, 2},
        {&FrmSetControls::Option1, Qt::Key_Left, 3},  {&FrmSetControls::Option1, Qt::Key_Down, 0},
        {&FrmSetControls::Option1, Qt::Key_Right, 1},
    };
    for (const Step& s : steps) {
        const std::array<QRadioButton*, 4>& group = c.*s.group;
        QWidget* focused = dialog->focusWidget();
        // True when the steps change to Option1 while the focus is still in Opt. Opt is the first
        // stop, so the stop before it is the last one, the selected button of Option1.
        if (std::find(group.begin(), group.end(), focused) == group.end()) {
            // Into the other group as the keyboard goes there: backwards from the first stop.
            focused = dialog->focusWidget()->previousInFocusChain();
            while ((focused->focusPolicy() & Qt::TabFocus) == 0) focused = focused->previousInFocusChain();
            // The reason tells the button that it was reached by the keyboard, as a real Shift+Tab
            // would.
            focused->setFocus(Qt::BacktabFocusReason);
        }
        key(focused, s.key);
        SCOPED_TRACE(s.key);
        EXPECT_EQ(on_index(group), s.on_after);
        EXPECT_EQ(dialog->focusWidget(), group[s.on_after]) << "the focus goes with the selection";
    }
    EXPECT_EQ(on_index(c.Opt), 2) << "the other group kept its selection";
    press(c.Command1);
    EXPECT_EQ(saved().PlaySize, 2);
    EXPECT_EQ(saved().LblPos, 1);
}

TEST_F(FrmSetTest, TheVolumeBarsKeysGoTheWayTheyPoint) {
    const std::pair<int, int> rows[] = {
        {Qt::Key_Right, -400},    {Qt::Key_Left, -800},   {Qt::Key_Down, -400}, {Qt::Key_Up, -800},
        {Qt::Key_PageDown, -400}, {Qt::Key_PageUp, -800}, {Qt::Key_End, 0},     {Qt::Key_Home, -1000},
    };
    const FrmSetControls& c = open();
    for (const auto& [k, expected] : rows) {
        // Set again for each key, and far enough from both ends that a step of 200 is not cut
        // short: -400 one way and -800 the other, while End and Home go to 0 and -1000.
        c.HScroll1->setValue(-600);
        key(c.HScroll1, k);
        EXPECT_EQ(c.HScroll1->value(), expected) << QKeySequence(k).toString().toStdString();
    }
}

TEST_F(FrmSetTest, PickingTheSelectedEntryAgainRefreshesTheSample) {
    option.Timeflg = 1;  // every refresh reads the clock
    const FrmSetControls& c = open();
    for (DropDownList* list : {c.Combo1, c.Combo2}) {
        // Makes sure that an entry is selected, whatever the defaults gave, and gets the refresh
        // for this change over before the count is taken.
        list->setCurrentIndex(1);
        const int reads = clock_reads;
        list->showPopup();
        // The index does not change here, so a dialog that listened just for index changes would
        // miss this choice.
        key(list->view(), Qt::Key_Return);  // the highlighted entry is the selected one
        EXPECT_EQ(list->currentIndex(), 1);
        EXPECT_EQ(clock_reads, reads + 1) << list->objectName().toStdString();
        list->showPopup();
        key(list->view(), Qt::Key_Down);
        key(list->view(), Qt::Key_Return);
        EXPECT_EQ(list->currentIndex(), 2);
        // The total is one refresh for the repeated choice and one for the change. A change is
        // both a pick and a new index, and must not refresh the sample for each of them.
        EXPECT_EQ(clock_reads, reads + 2) << "a change refreshes it once";
    }
}
