/*
 * Checks the helpers that wrap the toolkit: date and time patterns, the joined argument text,
 * screen factors, the program folder and the Japanese dialog texts. The last two tests depend on
 * the running Qt application and its offscreen screen, while the first two work on the values
 * passed in.
 */
#include "platform/toolkit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace glimmerfen;

// The slash in a pattern stands for the locale's date separator, so German gives dots. The same mm
// is the month in the date pattern (03) and the minutes in the time pattern (05).
TEST(Toolkit, PatternFormattingUsesTheLocaleSeparators) {
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4));
    struct Case {
        QLocale locale;
        const char* date;
        const char* time;
    } cases[] = {
        {QLocale(QLocale::Japanese, QLocale::Japan), "2026/03/07", "09:05:04"},
        {QLocale(QLocale::German, QLocale::Germany), "2026.03.07", "09:05:04"},
        {QLocale::c(), "2026/03/07", "09:05:04"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_by_pattern(when, "yyyy/mm/dd", c.locale), c.date) << c.locale.name().toStdString();
        EXPECT_EQ(format_by_pattern(when, "hh:mm:ss", c.locale), c.time) << c.locale.name().toStdString();
    }
    EXPECT_EQ(format_by_pattern(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)), "hh:mm:ss", QLocale::c()),
              "23:59:58");
}

// The program name is left out, and a blank inside an argument is kept, as " /p" shows.
TEST(Toolkit, ArgumentTextJoinsTheArgumentsBySingleSpaces) {
    const char* none[] = {"Glimmerfen.scr"};
    const char* two[] = {"Glimmerfen.scr", "/p", "1234"};
    const char* lead[] = {"Glimmerfen.scr", " /p", "1234"};
    EXPECT_EQ(argument_text(1, none), "");
    EXPECT_EQ(argument_text(3, two), "/p 1234");
    EXPECT_EQ(argument_text(3, lead), " /p 1234");
}

TEST(Toolkit, ScreenFactorsAndProgramFolder) {
    // Qt's offscreen screen reports 96 logical DPI: 15 twips per pixel.
    EXPECT_DOUBLE_EQ(twips_per_pixel_x(), 15.0);
    EXPECT_DOUBLE_EQ(twips_per_pixel_y(), 15.0);
    const QString folder = program_folder();
    EXPECT_FALSE(folder.endsWith('/'));
    EXPECT_TRUE(QFileInfo(folder + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName()).exists());
}

TEST(Toolkit, TheToolkitsOwnTextsAreJapanese) {
    // Must come first: translate returns the English source text when no translation is installed.
    ASSERT_TRUE(use_japanese_toolkit_texts());
    // The buttons of the toolkit's dialogs, as the colour and file choosers show them.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8("アドレス:"));
}
