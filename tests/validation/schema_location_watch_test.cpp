/*
 * Feeds documents to a watch block by block, each block with its byte offset, then asks whether
 * the schema location words turned up from a given offset on. One test repeats this over several
 * block sizes and encodings through SeenAfterRoot; the other covers bytes the watch cannot read
 * and a watch that was given nothing.
 */
#include "schema_location_watch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// UTF-16 of ASCII text, either way round.
std::string Wide(const std::string &text, bool bigEndian)
{
    // The string starts as zero bytes, so only one byte of each pair is set: '<' becomes 3C 00, or
    // 00 3C when bigEndian.
    std::string wide(2 * text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        wide[2 * i + (bigEndian ? 1 : 0)] = text[i];
    return wide;
}

bool SeenAfterRoot(const std::string &doc, std::size_t rootEnd, std::size_t block)
{
    SchemaLocationWatch watch;
    for (std::size_t at = 0; at < doc.size(); at += block) {
        const std::string piece = doc.substr(at, block);
        watch.See(reinterpret_cast<const unsigned char *>(piece.data()), piece.size(), at);
    }
    return watch.SeenFrom(rootEnd);
}

// The words are found wherever blocks cut them, in the document's encoding; the root's own
// schema locations do not count.
TEST(SchemaLocationWatch, FindsTheWordsBelowTheRootInAnyBlocks)
{
    const std::string root = "<?xml version=\"1.0\"?><r xsi:schemaLocation=\"a b\">";
    const std::string inner = "<c xsi:noNamespaceSchemaLocation=\"d\"/>";
    // The space keeps this from being the word, so it must not count.
    const std::string plain = "<c x=\"schema Location\"/>";
    for (const bool wide : {false, true}) {
        for (const bool bigEndian : {false, true}) {
            const auto form
                = [&](const std::string &text) { return wide ? Wide(text, bigEndian) : text; };
            // Measured after encoding, since the watch counts bytes: UTF-16 doubles the root's
            // length.
            const std::size_t rootEnd = form(root).size();
            for (const std::size_t block : {1u, 3u, 7u, 13u, 4096u}) {
                const std::string label = std::to_string(wide) + std::to_string(bigEndian)
                    + " block " + std::to_string(block);
                EXPECT_TRUE(SeenAfterRoot(form(root + plain + inner + "</r>"), rootEnd, block))
                    << label;
                EXPECT_FALSE(SeenAfterRoot(form(root + plain + "</r>"), rootEnd, block)) << label;
            }
        }
    }
}

TEST(SchemaLocationWatch, AnEncodingItCannotReadCountsAsNamingThem)
{
    SchemaLocationWatch watch;
    // The length is given because the text holds zero bytes.
    const std::string ucs4("\0\0\0<\0\0\0r", 8);
    watch.See(reinterpret_cast<const unsigned char *>(ucs4.data()), ucs4.size(), 0);
    EXPECT_TRUE(watch.SeenFrom(1000));
    SchemaLocationWatch none;
    EXPECT_FALSE(none.SeenFrom(0));
}

} // namespace
