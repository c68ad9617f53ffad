// Line breaks found block by block: the walker and its count against a plain reading of the
// whole text, for random texts of every code-unit size cut into random blocks.
#include "line_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Found
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> breaks; // line break, next line
    std::vector<std::uint64_t> lineStarts; // where each line after a break begins
    bool operator==(const Found &) const = default;
};

// The lines of a whole text in code units, read one unit at a time as the parser reads them.
Found Plain(const std::vector<std::uint32_t> &units, std::size_t unit, std::uint64_t base)
{
    Found found;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const std::uint64_t at = base + k * unit;
        if (units[k] == '\n' && k > 0 && units[k - 1] == '\r') {
            found.lineStarts.back() = at + unit;
        } else if (units[k] == '\r' || units[k] == '\n') {
            found.breaks.push_back({at, at + unit});
            found.lineStarts.push_back(at + unit);
        }
    }
    return found;
}

std::string Encode(const std::vector<std::uint32_t> &units, const TextLayout &layout)
{
    std::string bytes;
    for (const std::uint32_t u : units) {
        for (std::size_t b = 0; b < layout.unit; ++b) {
            const std::size_t shift = 8 * (layout.bigEndian ? layout.unit - 1 - b : b);
            bytes.push_back(static_cast<char>((u >> shift) & 0xFF));
        }
    }
    return bytes;
}

TEST(LineBreakWalker, RandomTextsInRandomBlocksGiveTheLinesOfTheWholeText)
{
    std::mt19937 random(20261217);
    // Code units that look like line breaks in one byte of a wider unit must not count.
    const std::uint32_t alphabet[] = {'a', '\r', '\n', '<', 0x0A00, 0x0D0A, 0x0D00000A, 0xC4};
    for (int round = 0; round < 600; ++round) {
        TextLayout layout;
        layout.unit = std::size_t {1} << (round % 3);
        layout.bigEndian = round % 2 == 1;
        std::vector<std::uint32_t> units(random() % 300);
        const bool dense = random() % 2 == 0;
        for (std::uint32_t &u : units) {
            u = alphabet[random() % (dense ? 3 : 8)];
            if (layout.unit == 1)
                u &= 0xFF;
            else if (layout.unit == 2)
                u &= 0xFFFF;
        }
        const std::string bytes = Encode(units, layout);
        const std::uint64_t base = random() % 1000;
        const Found expected = Plain(units, layout.unit, base);

        // Walked in blocks cut anywhere, an incomplete unit carried over.
        LineBreakWalker walker(layout);
        LineBreakWalker counter(layout);
        Found walked;
        std::int64_t counted = 0;
        std::size_t textUnits = 0;
        struct Sink
        {
            Found &found;
            std::size_t &textUnits;
            std::size_t unit;
            bool Break(std::uint64_t at, std::uint64_t next)
            {
                found.breaks.push_back({at, next});
                found.lineStarts.push_back(next);
                return true;
            }
            void CrLf(std::uint64_t next) { found.lineStarts.back() = next; }
            bool Text(std::size_t from, std::size_t to)
            {
                textUnits += (to - from) / unit;
                return true;
            }
        };
        std::string carry;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t take = std::min<std::size_t>(1 + random() % 70, bytes.size() - at);
            const std::uint64_t offset = base + at - carry.size();
            const std::string block = carry + bytes.substr(at, take);
            at += take;
            const auto *p = reinterpret_cast<const unsigned char *>(block.data());
            const std::size_t walkedTo
                = walker.Walk(p, block.size(), offset, Sink {walked, textUnits, layout.unit});
            counted += counter.Count(p, block.size());
            ASSERT_EQ(walkedTo, block.size() - block.size() % layout.unit);
            carry = block.substr(walkedTo);
        }
        const auto lineBreaks = static_cast<std::size_t>(std::count_if(
            units.begin(), units.end(), [](std::uint32_t u) { return u == '\r' || u == '\n'; }));
        EXPECT_EQ(walked, expected) << "round " << round;
        EXPECT_EQ(counted, static_cast<std::int64_t>(expected.breaks.size())) << "round " << round;
        EXPECT_EQ(textUnits, units.size() - lineBreaks) << "round " << round;
    }
}

TEST(LineBreakWalker, StopsWhereTheSinkSays)
{
    const std::string text = "ab\r\ncd\ne";
    LineBreakWalker walker(TextLayout {});
    struct Sink
    {
        int breaks = 0;
        bool Break(std::uint64_t, std::uint64_t) { return ++breaks < 1; }
        void CrLf(std::uint64_t) { }
    } sink;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    EXPECT_EQ(walker.Walk(p, text.size(), 0, sink), 3u); // just past the CR
    EXPECT_TRUE(walker.AfterCr());
    // Walked on from there, the LF belongs to the CR.
    sink.breaks = -5;
    walker.Walk(p + 3, text.size() - 3, 3, sink);
    EXPECT_EQ(sink.breaks, -4);
}

} // namespace
