// Tests of the output that passes a long text on a block at a time.
#include "block_output.h"

#include "text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Random text of ASCII, two-, three- and four-byte characters and CR LF pairs, in pieces of
// random length, goes out as the whole text converted at once, however the blocks are cut;
// with and without line breaks.
TEST(BlockOutput, BlocksGiveTheTextConvertedWhole)
{
    std::uint32_t state = 7;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    const char *const atoms[] = {"a", "\xC5\xBC", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\r\n"};
    for (const bool lines : {false, true}) {
        std::string whole, lf;
        while (whole.size() < (std::size_t {5} << 19)) {
            const std::string_view atom = atoms[next(lines ? 5 : 4)];
            whole += atom;
            lf += atom == "\r\n" ? "\n" : atom;
        }
        for (const auto conversion : {BlockOutput::Conversion::None,
                 BlockOutput::Conversion::Locale, BlockOutput::Conversion::LocaleLf}) {
            std::ostringstream stream;
            BlockOutput out(stream, conversion);
            std::size_t at = 0;
            while (at < whole.size()) {
                const std::size_t length = 1 + next(3000);
                out.Write(std::string_view(whole).substr(at, length));
                at += length;
            }
            const std::string expected = conversion == BlockOutput::Conversion::None
                ? whole
                : text::ToLocaleCharset(
                    conversion == BlockOutput::Conversion::LocaleLf ? lf : whole);
            // Held back at most a block and a piece, with or without line breaks.
            EXPECT_GE(stream.str().size(), expected.size() - (std::size_t {1} << 20) - 3000);
            out.Flush();
            EXPECT_TRUE(stream.str() == expected)
                << "lines " << lines << ", conversion " << static_cast<int>(conversion);
        }
    }
}

} // namespace
