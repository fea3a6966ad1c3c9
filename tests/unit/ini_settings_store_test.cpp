// The settings file as a user may have edited it: a save changes the lines of the keys it
// writes and leaves every other byte of the file as it was.
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace glimmerfen;

namespace {

// The saved text, and its line as QSettings writes it: quoted for the ";" and the "=", the
// quotes and the backslash escaped, the Japanese as UTF-8.
const std::string kText = "semi; \"quote\" = back\\slash 日本語";
const QByteArray kTextLine = R"(LblStr="semi; \"quote\" = back\\slash 日本語")";

// Puts `end` after each part, the last one included. A text without a final line end has to be
// written as a plain literal, as the last case does.
QByteArray lines(std::initializer_list<QByteArray> parts, const QByteArray& end = "\n") {
    QByteArray out;
    for (const QByteArray& p : parts) out += p + end;
    return out;
}

}  // namespace

// A replaced line keeps its place, its indent and the comment after its value, and a value running
// over several lines goes as a whole. A key missing from the section is added after the section's
// last line with a key, ahead of blank lines and closing comments; the same key under [Other] does
// not count. With the section twice, the new key goes into the second copy. A missing section is
// appended after a blank line, with the line ends the file already uses.
TEST(IniSettingsStore, ASaveKeepsEverythingInTheFileButTheLinesOfItsKeys) {
    const QByteArray bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        QByteArray before, after;
    } cases[] = {
        {"a BOM, comments and CRLF line ends",
         bom + lines({"; my settings", "[Option]", "# no key", "PlaySize=1", "; between", "LblStr=old ; why", "",
                      "[Other]", "k=v ; kept"},
                     "\r\n"),
         bom + lines({"; my settings", "[Option]", "# no key", "PlaySize=2", "; between", kTextLine + " ; why", "",
                      "[Other]", "k=v ; kept"},
                     "\r\n")},
        {"unknown keys, another order, a key only in another section, an indented key",
         lines({"[Option]", "Zed=1", "  LblStr = old", "Mine=x", "[Other]", "PlaySize=9"}),
         lines({"[Option]", "Zed=1", "  " + kTextLine, "Mine=x", "PlaySize=2", "[Other]", "PlaySize=9"})},
        {"values over several lines, by quotes and by a backslash",
         lines({"[Option]", "LblStr=\"two", "lines\"", "PlaySize=1\\", "0", "After=1"}),
         lines({"[Option]", kTextLine, "PlaySize=2", "After=1"})},
        {"the section twice, both copies of the key replaced",
         lines({"[Option]", "LblStr=a", "[Other]", "x=1", "[ Option ]", "LblStr=b", "", "; last words"}),
         lines({"[Option]", kTextLine, "[Other]", "x=1", "[ Option ]", kTextLine, "PlaySize=2", "", "; last words"})},
        {"no such section, no line end at the end",
         "[Other]\r\nx=1",
         lines({"[Other]", "x=1", "", "[Option]", "PlaySize=2", kTextLine}, "\r\n")},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("Glimmerfen.ini");
        {
            // The block closes the file, so its bytes are written out before the store opens the
            // same path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        {
            // In the case without the section, the new lines are expected in the order of these
            // two saves.
            IniSettingsStore store(path);
            store.save("Option", "PlaySize", "2");
            store.save("Option", "LblStr", kText);
            ASSERT_TRUE(store.flush()) << c.what;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Neither QFile is opened in text mode, so CRLF and the BOM are compared byte for byte.
        EXPECT_EQ(f.readAll().toStdString(), c.after.toStdString()) << c.what;
        // A new store has to read from the file, which shows that the escaped line gives back the
        // original text. "absent" differs from both saved values, so a key not found cannot pass.
        IniSettingsStore reread(path);
        EXPECT_EQ(reread.read("Option", "LblStr", "absent"), kText) << c.what;
        EXPECT_EQ(reread.read("Option", "PlaySize", "absent"), "2") << c.what;
    }
}
