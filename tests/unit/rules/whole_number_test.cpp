/*
 * Checks two ways of getting a number from input. The strict conversions round to a whole number
 * and throw ConversionError for text that is not entirely a number or for a result out of range.
 * The lenient reader takes the number at the start of a text, ignores the rest and gives 0 when
 * there is none.
 */
#include "rules/whole_number.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace glimmerfen;

TEST(WholeNumber, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        int out;
    } cases[] = {{0.5, 0},   {1.5, 2}, {2.5, 2},    {3.5, 4},    {-0.5, 0},    {-1.5, -2},
                 {-2.5, -2}, {7.5, 8}, {2.4999, 2}, {2.5001, 3}, {-600, -600}, {32767.4, 32767}};
    for (const Case& c : cases) EXPECT_EQ(cint16(c.in), c.out) << c.in;
}

TEST(WholeNumber, OutOfRangeIsAnError) {
    // The range is checked after rounding: 32767.4 becomes 32767 and passes, while 32767.5 goes to
    // the even 32768 and throws.
    EXPECT_EQ(cint16(32767.0), 32767);
    EXPECT_EQ(cint16(-32768.0), -32768);
    EXPECT_THROW(cint16(32767.5), ConversionError);  // rounds to 32768
    EXPECT_THROW(cint16(-32768.6), ConversionError);
    EXPECT_EQ(cint32(2147483647.0), 2147483647);
    EXPECT_EQ(cint32(-2147483648.0), -2147483647 - 1);
    EXPECT_THROW(cint32(2147483648.0), ConversionError);
    EXPECT_THROW(cint32(std::nan("")), ConversionError);
    EXPECT_THROW(cint32(INFINITY), ConversionError);
}

TEST(WholeNumber, TextConversion) {
    EXPECT_EQ(cint16(std::string_view("-600")), -600);
    EXPECT_EQ(cint16(std::string_view("  12 ")), 12);
    EXPECT_EQ(cint16(std::string_view("+7")), 7);
    EXPECT_EQ(cint16(std::string_view("12.5")), 12);
    EXPECT_EQ(cint32(std::string_view("16777215")), 16777215);
    // Blanks around a number are accepted, but blanks inside it, a second sign, hex and the words
    // for non-finite values are not. "32768" is a proper number that is one too large for 16 bits.
    for (const char* bad : {"", " ", "abc", "12abc", "1 2", "--1", "+-1", "nan", "inf", "0x10", "32768"})
        EXPECT_THROW(cint16(std::string_view(bad)), ConversionError) << bad;
    EXPECT_THROW(cint32(std::string_view("99999999999999999999")), ConversionError);
}

TEST(LeadingNumber, ReadsUpToTheFirstCharacterThatCannotContinue) {
    // Exponents and hex are not read: "12e3" stops at the e and gives 12, and "0x1F" stops at the
    // x and gives 0. Text that the strict conversion rejects, such as "1 2", gives its first
    // number here.
    struct Case {
        const char* in;
        double out;
    } cases[] = {{"1234", 1234}, {" 1234", 1234}, {"\t-12.5x", -12.5}, {"+3", 3},    {"p 1234", 0}, {"", 0},   {"-", 0},
                 {".5", 0.5},    {"12.", 12},     {"1 2", 1},          {"12e3", 12}, {"0x1F", 0},   {"007", 7}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(leading_number(c.in), c.out) << c.in;
}
