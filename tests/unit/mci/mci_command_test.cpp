/*
 * Checks the path from an MCI command string to its meaning, without opening any device. The
 * splitter cuts the string into words and remembers which were quoted; the parser yields a verb
 * with its device and options. Both report failure as an MCI error number, with 0 for success. The
 * last test covers the Japanese text shown for such a number.
 */
#include "mci/mci_command.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "mci/mci_error_text.h"

using namespace glimmerfen;
using Verb = MciCommand::Verb;

// Tabs separate words as blanks do, and the quotes themselves are dropped from the text. A quote
// left open is 294, and characters right after a closing quote are 305. An empty pair of quotes
// still counts as a word.
TEST(MciWords, BlanksSeparateAndQuotesHoldAWord) {
    const MciWords w = split_mci_words("  open\t\"/a b/c d.mid\"   alias  bgm ");
    ASSERT_EQ(w.error, 0u);
    ASSERT_EQ(w.words.size(), 4u);
    EXPECT_EQ(w.words[1].text, "/a b/c d.mid");
    EXPECT_TRUE(w.words[1].quoted);
    EXPECT_EQ(w.words[3].text, "bgm");
    EXPECT_EQ(split_mci_words("open \"a.wav").error, 294u);
    EXPECT_EQ(split_mci_words("open \"a.wav\"x alias b").error, 305u);
    EXPECT_EQ(split_mci_words("open \"\" alias b").words.at(1).text, "");
}

TEST(MciCommandParse, ThePlayersCommandsParse) {
    auto open = parse_mci_command("open \"/m/My Song.mid\" alias bgm");
    ASSERT_EQ(open.error, 0u);
    EXPECT_EQ(open.command.verb, Verb::open);
    EXPECT_EQ(open.command.device, "/m/My Song.mid");
    EXPECT_EQ(open.command.alias, "bgm");
    EXPECT_FALSE(open.command.type);

    // Verbs and options are matched in any letter case. `from` stays unset when not given, which
    // keeps a plain "play" distinct from "play from 0".
    auto play = parse_mci_command("PLAY bgm Notify");
    ASSERT_EQ(play.error, 0u);
    EXPECT_EQ(play.command.verb, Verb::play);
    EXPECT_TRUE(play.command.notify);
    EXPECT_FALSE(play.command.from);

    auto seek = parse_mci_command("seek bgm to start");
    ASSERT_EQ(seek.error, 0u);
    EXPECT_EQ(seek.command.seek, MciCommand::Seek::start);

    auto status = parse_mci_command("status bgm mode");
    ASSERT_EQ(status.error, 0u);
    EXPECT_EQ(status.command.item, MciCommand::Item::mode);

    // "all" in the device's place sets a flag of its own; "open all" is refused with 279 below.
    auto close = parse_mci_command("close ALL");
    ASSERT_EQ(close.error, 0u);
    EXPECT_TRUE(close.command.all);
}

TEST(MciCommandParse, ValuesAndOptions) {
    // 4294967295 is the largest 32-bit value; one more gives 270 in the error table.
    auto play = parse_mci_command("play bgm from 250 to 4294967295 wait");
    ASSERT_EQ(play.error, 0u);
    EXPECT_EQ(play.command.from, 250u);
    EXPECT_EQ(play.command.to, 4294967295u);
    EXPECT_TRUE(play.command.wait);
    auto seek = parse_mci_command("seek bgm to 1200");
    ASSERT_EQ(seek.error, 0u);
    EXPECT_EQ(seek.command.seek, MciCommand::Seek::position);
    EXPECT_EQ(seek.command.seek_to, 1200u);
    // Options may come in any order, the type keeps its letter case, and a quoted alias may hold
    // blanks.
    auto open = parse_mci_command("open x.wav type WaveAudio shareable alias \"my bgm\"");
    ASSERT_EQ(open.error, 0u);
    EXPECT_EQ(open.command.type, "WaveAudio");
    EXPECT_EQ(open.command.alias, "my bgm");
    EXPECT_TRUE(open.command.shareable);
    // A known MCI verb that is not carried out still gets a verb, unlike an unknown word, which is
    // error 261.
    EXPECT_EQ(parse_mci_command("set bgm time format ms").command.verb, Verb::unsupported);
}

// The number depends on what is missing: 292 for the device, 269 for the name after "alias" or
// "type", 273 for a value such as the one after "from". Options belong to their verb, so "to"
// after "stop" is 259 although "play" takes it.
TEST(MciCommandParse, ErrorsAreMciNumbers) {
    const struct {
        const char* command;
        MCIERROR error;
    } cases[] = {
        {"", 267},
        {"   ", 267},
        {"frobnicate bgm", 261},
        {"\"play\" bgm", 261},  // a quoted word is never a command
        {"play", 292},
        {"open", 292},
        {"open all", 279},
        {"open a.wav alias", 269},
        {"open a.wav type", 269},
        {"open a.wav alias a alias b", 295},
        {"play bgm from", 273},
        {"play bgm from -1", 270},
        {"play bgm from 12x", 270},
        {"play bgm from 4294967296", 270},
        {"play bgm from 1 from 2", 295},
        {"play bgm notify notify", 295},
        {"play bgm backwards", 259},
        {"stop bgm to 5", 259},
        {"seek bgm", 273},
        {"seek bgm to", 273},
        {"seek bgm to middle", 270},
        {"seek bgm to start to end", 295},
        {"status bgm", 273},
        {"status bgm volume", 259},
        {"status bgm mode length", 259},
        {"close \"bgm", 294},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_mci_command(c.command).error, c.error) << '"' << c.command << '"';
}

TEST(MciErrorText, EveryErrorTheServiceGivesHasItsOwnJapaneseText) {
    // Kept by hand: a number the service starts to return is checked only once it is added here.
    const MCIERROR used[] = {257, 259, 261, 262, 263, 264, 265, 266, 267, 269, 270, 273, 274, 275, 276, 279,
                             281, 282, 284, 289, 292, 294, 295, 296, 304, 305, 306, 326, 337, 343, 348};
    // 9999 has no text of its own, so this is the general text, which includes the number.
    const QString fallback = mci_error_text(9999);
    EXPECT_TRUE(fallback.contains("9999"));
    QStringList seen;
    for (MCIERROR e : used) {
        const QString text = mci_error_text(e);
        // The general text with this number put in. A plain comparison with the text for 9999
        // would miss a number without its own text, because the two would still differ in their
        // digits; the check for shared texts would miss it for the same reason.
        EXPECT_NE(text, mci_error_text(9999).replace("9999", QString::number(e))) << e << " has no text of its own";
        EXPECT_FALSE(seen.contains(text)) << e << " shares its text";
        seen << text;
    }
    EXPECT_EQ(mci_error_text(275),
              QString::fromUtf8("指定されたファイルが見つかりません。パスとファイル名を確かめてください。"));
}
