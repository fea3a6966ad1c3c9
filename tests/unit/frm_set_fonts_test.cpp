// The settings dialog with each Japanese font the package may bring: every caption fits its
// control, and the stored default font "System" shows a real family. The fonts a process
// sees are fixed when the toolkit starts, so each font runs in a copy of this test program
// whose fontconfig file lists that font's folder only.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dialog/drop_down_list.h"
#include "dialog/frm_set.h"
#include "option_defaults.h"
#include "platform/settings_store.h"
#include "rules/saver_option.h"

using namespace glimmerfen;

namespace {

// The folder of the installed font `family`; empty when the family is not installed.
std::string folder_of(const char* family) {
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> want(FcNameParse(reinterpret_cast<const FcChar8*>(family)),
                                                                 FcPatternDestroy);
    FcConfigSubstitute(nullptr, want.get(), FcMatchPattern);
    FcDefaultSubstitute(want.get());
    FcResult result;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> found(FcFontMatch(nullptr, want.get(), &result),
                                                                  FcPatternDestroy);
    FcChar8* name = nullptr;
    FcChar8* file = nullptr;
    if (!found || FcPatternGetString(found.get(), FC_FAMILY, 0, &name) != FcResultMatch ||
        std::string(reinterpret_cast<char*>(name)) != family ||
        FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch)
        return {};
    return std::filesystem::path(reinterpret_cast<char*>(file)).parent_path().string();
}

// A fontconfig file with the system's rules (aliases, language preferences) and one folder.
void write_font_config(const std::string& path, const std::string& folder, const std::string& cache) {
    FcChar8* system_file = FcConfigFilename(nullptr);
    const std::string rules = std::filesystem::path(reinterpret_cast<char*>(system_file)).parent_path() / "conf.d";
    FcStrFree(system_file);
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        << "<dir>" << folder << "</dir>\n<include ignore_missing=\"yes\">" << rules << "</include>\n"
                        << "<cachedir>" << cache << "</cachedir>\n</fontconfig>\n";
}

// The captions that their control cannot hold: a line of the control's font must fit its
// height, and the caption's advance its width, after the box or circle of a button.
std::string cut_captions(const QWidget& dialog) {
    std::string cut;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        QString text;
        int before = 0;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            text = box->text();
            before = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                     w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        }
        if (auto* option = qobject_cast<QRadioButton*>(w)) {
            text = option->text();
            before = w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                     w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        }
        if (text.isEmpty() || w->objectName() == QLatin1String("lbl_Show")) continue;
        const QFontMetrics metrics(w->font());
        const int width = before + metrics.horizontalAdvance(text);
        if (width > w->width() || metrics.height() > w->height())
            cut += w->objectName().toStdString() + " \"" + text.toStdString() + "\" needs " + std::to_string(width) +
                   "x" + std::to_string(metrics.height()) + " in " + std::to_string(w->width()) + "x" +
                   std::to_string(w->height()) + "; ";
        // Not so small that it cannot be read.
        EXPECT_GE(w->font().pointSizeF(), 6.0) << w->objectName().toStdString();
    }
    return cut;
}

}  // namespace

// Run by the test below, in a copy of this program that sees one font only.
TEST(FrmSetOneFont, DISABLED_CaptionsFitAndSystemShowsARealFamily) {
    ASSERT_NE(std::getenv("FONTCONFIG_FILE"), nullptr);
    QTemporaryDir dir;
    SaverOption option = documented_defaults();
    ASSERT_EQ(option.LblFontName, "System");
    option.Strflg = 1;
    option.LblStr = "見本";
    QPointer<frmSet> dialog = new frmSet(option, [&] { return std::make_unique<IniSettingsStore>(dir.filePath("s.ini")); });
    dialog->set_frmSet();
    const FrmSetControls& c = dialog->controls();

    EXPECT_EQ(cut_captions(*dialog), "");

    // "System" is the desktop's Japanese face: selected in the font box, drawn in the sample.
    const QString shown = c.Combo2->currentText();
    ASSERT_FALSE(shown.isEmpty()) << "the font box is empty";
    EXPECT_TRUE(QFontDatabase::hasFamily(shown)) << shown.toStdString();
    EXPECT_EQ(QFontInfo(c.lbl_Show->font()).family(), shown);
    EXPECT_GE(c.lbl_Show->height(), QFontMetrics(c.lbl_Show->font()).height()) << "the sample is cut";

    // OK keeps the name as stored.
    c.Command1->click();
    EXPECT_EQ(option.LblFontName, "System");
    // The write runs on its own thread; the dialog goes once it has answered.
    QElapsedTimer waited;
    waited.start();
    while (!dialog.isNull() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FrmSetFonts, CaptionsFitAndSystemShowsARealFamilyWithEachJapaneseFontThePackageAllows) {
    for (const char* family : {"IPAPGothic", "Noto Sans CJK JP"}) {
        const std::string folder = folder_of(family);
        ASSERT_FALSE(folder.empty()) << family << " is not installed (scripts/setup installs it)";
        QTemporaryDir dir;
        const std::string config = dir.filePath("fonts.conf").toStdString();
        write_font_config(config, folder, dir.filePath("cache").toStdString());
        const std::string command = "FONTCONFIG_FILE='" + config + "' '" +
                                    std::filesystem::read_symlink("/proc/self/exe").string() +
                                    "' --gtest_also_run_disabled_tests "
                                    "--gtest_filter=FrmSetOneFont.* 2>&1";
        std::unique_ptr<FILE, decltype(&pclose)> child(popen(command.c_str(), "r"), pclose);
        ASSERT_TRUE(child);
        std::string output;
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, child.get())) output.append(buffer, n);
        const int status = pclose(child.release());
        EXPECT_EQ(status, 0) << "with only " << family << " in " << folder << ":\n" << output;
    }
}
