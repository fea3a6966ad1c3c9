/*
 * Checks the caption's text and the label that shows it. The text tests build captions from option
 * flags and a given clock, with the C locale so that the separators are fixed. The label tests
 * draw into an image or read the widget's size, and mostly compare one label with another, because
 * absolute sizes depend on the font in use.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "caption_cases.h"
#include "saver/caption_label.h"
#include "saver/caption_text.h"

using namespace glimmerfen;

TEST(CaptionText, EveryFlagCombinationWithAFixedClock) {
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QLocale c_locale = QLocale::c();
    for (const test::CaptionCase& c : test::kCaptionCases) {
        SaverOption o;
        o.Dateflg = c.date;
        o.Timeflg = c.time;
        o.Strflg = c.text;
        o.LblStr = c.fixed;
        EXPECT_EQ(caption_text(
                      o, [&] { return at; }, c_locale),
                  QString::fromStdString(test::expected_caption(c, "2026/03/04", "05:06:07")))
            << c.date << c.time << c.text << " '" << c.fixed << "'";
    }
}

TEST(CaptionText, EachClockPieceReadsTheClockWhenItIsAppended) {
    SaverOption o;
    o.Dateflg = 1;
    o.Timeflg = 1;
    // Midnight passes between the two pieces.
    QDateTime moments[] = {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)),
                           QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))};
    // Counts the reads and also picks the moment: the date takes the first, 2026/12/31, and the
    // time the second, 00:00:00. There are just two moments, so each piece may read once.
    int reads = 0;
    EXPECT_EQ(caption_text(
                  o, [&] { return moments[reads++]; }, QLocale::c()),
              "2026/12/31 00:00:00");
}

namespace {

// The label's picture, white on black, as its surface draws it at the label's size.
QImage drawn(const QString& text) {
    // Declared before the label so that it is destroyed after it; a parent destroyed first would
    // try to delete a label that lives on the stack.
    QWidget parent;
    CaptionLabel label(&parent);
    QFont f = label.font();
    f.setPixelSize(20);
    label.setFont(f);
    label.setColours(Qt::white, Qt::black);
    label.setText(text);
    // Created after the font and text are set, since both change the label's size. A new QImage
    // has undefined pixels, so the black ground has to come from paint_caption.
    QImage picture(label.size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    label.paint_caption(painter, picture.rect());
    return picture;
}

int lit_pixels(const QImage& img) {
    int n = 0;
    // Counts pixels brighter than mid-grey, which leaves out the faint edges of smoothed glyphs.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) > 128;
    return n;
}

}  // namespace

TEST(CaptionLabel, SingleAmpersandUnderlinesTheNextCharacterDoubleShowsOne) {
    const QImage plain = drawn("AB");
    const QImage mnemonic = drawn("A&B");
    const QImage doubled = drawn("A&&B");
    // Shows as "A&B&": a pair at the very end also gives one ampersand, so this is wider than
    // "A&&B".
    const QImage literal_amp = drawn("A&&B&&");
    EXPECT_EQ(mnemonic.size(), plain.size()) << "a single & takes no room";
    EXPECT_GT(lit_pixels(mnemonic), lit_pixels(plain)) << "the B is underlined";
    EXPECT_GT(doubled.width(), plain.width()) << "&& shows one &";
    EXPECT_GT(literal_amp.width(), doubled.width());
}

TEST(CaptionLabel, TakesTheSizeOfItsTextAndKeepsALineForNoText) {
    QWidget parent;
    CaptionLabel label(&parent);
    label.setText("Hello");
    const QSize hello = label.size();
    label.setText("Hello, world");
    EXPECT_GT(label.width(), hello.width());
    EXPECT_EQ(label.height(), hello.height());
    label.setText("");
    EXPECT_EQ(label.width(), 0);
    EXPECT_EQ(label.height(), hello.height()) << "the empty caption still has a line's height";
    QFont f = label.font();
    f.setPointSizeF(f.pointSizeF() * 3);
    label.setText("Hello");
    // The font changes after the text is set, so the label has to measure again without a new
    // setText.
    label.setFont(f);
    EXPECT_GT(label.height(), hello.height()) << "a new font resizes the label";
}

TEST(CaptionLabel, StoredDesignSizeHoldsUntilTheFirstTextEvenTheSameOne) {
    QWidget parent;
    CaptionLabel measured(&parent);
    measured.setText("Label1");
    // 3 by 2 is far smaller than the measured text, so a label that measured itself in the
    // constructor would fail the next check.
    CaptionLabel stored(&parent, "Label1", QSize(3, 2));
    EXPECT_EQ(stored.size(), QSize(3, 2)) << "the stored size, not measured";
    EXPECT_EQ(stored.text(), "Label1");
    // The text is the same as before, so a setText that returned early on an unchanged text would
    // leave the label at 3 by 2.
    stored.setText("Label1");
    EXPECT_EQ(stored.size(), measured.size()) << "the design text set again is measured";
}
