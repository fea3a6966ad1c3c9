// The font list the settings dialog offers, over the fonts installed on this machine.
#include "platform/font_families.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>

using namespace glimmerfen;

TEST(FontFamilies, EachFamilyOnceUnderItsPlainNameInTheOrderFirstSeen) {
    const QStringList toolkit = {"C059 [UKWN]",        "IPAGothic",          "C059 [urw]",      "Nimbus Sans [urw]",
                                 "Nimbus Sans [URW ]", "Nimbus Sans [UKWN]", "Odd [Name] Sans", "IPAGothic"};
    EXPECT_EQ(distinct_families(toolkit), QStringList({"C059", "IPAGothic", "Nimbus Sans", "Odd [Name] Sans"}));
}

TEST(FontFamilies, TheScreensListHasNoFoundryNamesAndTheirFamiliesRenderAsThemselves) {
    const QStringList listed = screen_font_names();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), listed.size()) << "no name twice";
    // The families the toolkit names once per foundry ("Nimbus Sans [URW ]" has a bold
    // italic face only): listed once, plainly, and shown upright while italic is off.
    int checked = 0;
    for (const QString& family : QFontDatabase::families()) {
        if (!family.endsWith(']')) continue;
        const QString plain = family.left(family.lastIndexOf(" ["));
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(listed.contains(plain));
        EXPECT_FALSE(listed.contains(family));
        const QFontInfo shown{QFont(plain)};
        EXPECT_TRUE(shown.family().startsWith(plain)) << shown.family().toStdString();
        bool upright = false;
        for (const QString& style : QFontDatabase::styles(plain))
            upright = upright || !QFontDatabase::italic(plain, style);
        if (upright) {
            EXPECT_FALSE(shown.italic());
        }
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no font on this machine comes from two foundries";
}

TEST(FontFamilies, AStoredNameFindsItsFamilyUnderAnyOfItsNames) {
    const QStringList listed = screen_font_names();
    ASSERT_TRUE(listed.contains("IPAGothic")) << "the Japanese font the program installs";
    struct Row {
        const char* stored;
        const char* entry;
    };
    const Row rows[] = {
        {"IPAGothic", "IPAGothic"},
        {"IPAゴシック", "IPAGothic"},  // its Japanese name, as fontconfig also calls it
        {"IPA Pゴシック", "IPAPGothic"},
        {"ipagothic", ""},  // names are compared exactly
        {"", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(listed_family_named(QString::fromUtf8(r.stored), listed), QString::fromUtf8(r.entry)) << r.stored;
    // The stored default names no installed family: it is the desktop's Japanese face.
    const QString desktop = japanese_ui_family();
    ASSERT_FALSE(desktop.isEmpty());
    EXPECT_EQ(listed_family_named("System", listed), listed_family_named(desktop, listed));
    EXPECT_TRUE(listed.contains(listed_family_named("System", listed))) << desktop.toStdString();
    if (listed.contains("Nimbus Sans")) {
        EXPECT_EQ(listed_family_named("Nimbus Sans [URW ]", listed), "Nimbus Sans") << "a foundry's name of old";
    }
}
