// Tests of the text helpers that read what people write: integers in settings and language
// files, and format strings that translators write.
#include "text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

struct IntegerCase
{
    std::string text;
    std::optional<std::int64_t> expected;
};

TEST(ParseInteger, SignDecimalAndBothHexForms)
{
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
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
    EXPECT_EQ(text::Format("[%4s]", {"łą"}), "[  łą]");
    EXPECT_EQ(text::Format("[%.1s]", {"łą"}), "[ł]");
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
            EXPECT_EQ(std::string(error.what()),
                "Format '" + format + "' invalid or incompatible with argument");
        }
    }
}

} // namespace
