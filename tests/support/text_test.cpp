// Tests of the text helpers that read what people write: integers in settings and language
// files, format strings that translators write, and counts as the window shows them.
#include "text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace {

// One text and the number it must give; nullopt means that the text is refused.
struct IntegerCase
{
    std::string text;
    std::optional<std::int64_t> expected;
};

TEST(ParseInteger, SignDecimalAndBothHexForms)
{
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // The sign comes before the hex prefix, so "-$10" is -16 and "$-5" is refused. Leading zeros
    // do not mean octal, and hex digits without a prefix, as in "1F", are not a number. The whole
    // text must be used up, blanks included. Min is a case of its own because its magnitude is Max
    // + 1, which does not fit before the sign is applied.
    const IntegerCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"$1F", 31},
        {"$1f", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"+0x10", 16},
        {"007", 7},
        {"9223372036854775807", Max},
        {"-9223372036854775808", Min},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"-+5", std::nullopt},
        {"$-5", std::nullopt},
        {"0x+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5x", std::nullopt},
        {"1F", std::nullopt},
        {"$G", std::nullopt},
        {"1.0", std::nullopt},
    };
    for (const IntegerCase &c : cases)
        EXPECT_EQ(text::ParseInteger(c.text), c.expected) << '"' << c.text << '"';
}

struct FormatCase
{
    std::string format;
    std::string expected;
};

TEST(Format, PlaceholdersTakeTheirArgumentsInTurnOrByIndex)
{
    // An index also moves the place from which plain placeholders go on: in "%1:s %s" the first
    // takes argument 1, "two", and the next takes argument 2, "three". Width pads but does not
    // cut, while precision cuts before the padding, so "%-6.2s" makes "on" and then adds four
    // spaces.
    const FormatCase cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"%s and %s", "one and two"},
        {"%S", "one"},
        {"100%% of %s", "100% of one"},
        {"%1:s %0:s", "two one"},
        {"%1:s %s", "two three"},
        {"%0:s %s %0:s", "one two one"},
        {"[%5s]", "[  one]"},
        {"[%-5s]", "[one  ]"},
        {"[%2s]", "[one]"},
        {"[%.2s]", "[on]"},
        {"[%-6.2s]", "[on    ]"},
        {"[%1:5s]", "[  two]"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(text::Format(c.format, {"one", "two", "three"}), c.expected) << c.format;
}

TEST(Format, WidthAndPrecisionCountCharactersNotBytes)
{
    // The text is two characters in four bytes, so counting bytes would add no padding at all.
    EXPECT_EQ(text::Format("[%4s]", {"łą"}), "[  łą]");
    EXPECT_EQ(text::Format("[%.1s]", {"łą"}), "[ł]");
    // The emoji is four bytes in UTF-8 and two units in UTF-16, yet counts as one character.
    EXPECT_EQ(text::Format("[%.1s]", {"😀x"}), "[😀]");
}

TEST(Format, BadOrMissingPlaceholdersRaiseTheFormatError)
{
    const std::string formats[] = {
        "%d", // a number, but our arguments are texts
        "%x",
        "50%", // a lone percent sign at the end
        "%5", // width with no conversion
        "%-", "%.",
        "%*s", // width from the arguments
        "%.*s",
        "%s %s %s", // one argument too few
        "%2:s", // index past the last argument
        "%99999999999999999999s", // a width that would eat the memory
    };
    for (const std::string &format : formats) {
        try {
            text::Format(format, {"one", "two"});
            ADD_FAILURE() << "no error for " << format;
        } catch (const text::FormatError &error) {
            // The message quotes the whole format, so that a translator's faulty string can be
            // found.
            EXPECT_EQ(std::string(error.what()),
                "Format '" + format + "' invalid or incompatible with argument");
        }
    }
}

} // namespace

// The parser's UTF-16 strings become UTF-8 as the character-set conversion would make them:
// random text of one- to four-byte characters through both roads, and lone surrogates.
TEST(GroupedDigits, ThreesFromTheRightFromAThousandOn)
{
    const std::pair<std::uint64_t, const char *> cases[]
        = {{0, "0"}, {999, "999"}, {1000, "1\u00A0000"}, {99999, "99\u00A0999"},
            {100000, "100\u00A0000"}, {1234567, "1\u00A0234\u00A0567"},
            {std::numeric_limits<std::uint64_t>::max(),
                "18\u00A0446\u00A0744\u00A0073\u00A0709\u00A0551\u00A0615"}};
    for (const auto &[n, shown] : cases)
        EXPECT_EQ(text::GroupedDigits(n), shown) << n;
}

TEST(Utf16ToUtf8, AgreesWithTheCharacterSetConversion)
{
    // A fixed seed repeats the same texts on each run. The arithmetic wraps at 32 bits, and next
    // drops the low 8 bits, which repeat after short cycles in such a generator.
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    // With up to 0x3FF added, the starts give characters of one to four UTF-8 bytes. None of them
    // reaches the surrogates D800 to DFFF, or passes 10FFFF, the last code point.
    const char32_t starts[] = {0x20, 0x80, 0x100, 0x800, 0xE000, 0x10000, 0x10F000};
    for (int round = 0; round < 200; ++round) {
        std::u16string utf16;
        for (std::uint32_t n = next(12); n > 0; --n) {
            const char32_t c = starts[next(7)] + next(0x400);
            if (c >= 0x10000) {
                // For 0x10F000 the difference is 0xFF000, which gives the pair DBFC DC00.
                utf16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                utf16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                utf16 += static_cast<char16_t>(c);
            }
        }
        std::string bytes;
        // Low byte first on any machine, to agree with the "UTF-16LE" named below.
        for (const char16_t unit : utf16) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        EXPECT_EQ(text::Utf16ToUtf8(utf16), text::ToUtf8(bytes, "UTF-16LE")) << round;
    }
    // A surrogate without its partner becomes U+FFFD, EF BF BD in UTF-8. A low one before a high
    // one is no pair, so the next line expects two of them.
    EXPECT_EQ(text::Utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(text::Utf16ToUtf8(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(text::Utf16ToUtf8(u"ł\xD83D\xDE00"), "ł\xF0\x9F\x98\x80");
    EXPECT_EQ(text::Utf16ToUtf8(u""), "");
}
