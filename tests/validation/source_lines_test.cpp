#include "source_lines.h"
#include "test_helpers.h"
#include "text.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

using testing_helpers::TempDir;
using testing_helpers::Utf16;

namespace {

std::vector<std::string> Fetch(const std::string &path,
    const std::vector<std::pair<int, int>> &wanted, const SourceLineOptions &options = {},
    bool read = true)
{
    std::vector<SourceLineRequest> requests;
    for (const auto &[line, column] : wanted)
        requests.push_back({line, column, {}, -1});
    EXPECT_EQ(FetchSourceLines(path, requests, options), read) << path;
    std::vector<std::string> texts;
    for (const auto &r : requests)
        texts.push_back(r.text);
    return texts;
}

TEST(SourceLines, CountsLinesAsTheParserDoes)
{
    TempDir dir;
    const std::string path = dir.Write("f.xml", "one\r\ntwo\rthree\nfour\r\n\r\nsix");
    EXPECT_EQ(Fetch(path, {{6, 1}, {1, 1}, {3, 2}, {5, 1}, {4, 1}, {2, 1}}),
        (std::vector<std::string> {"six", "one", "three", "", "four", "two"}));
    EXPECT_EQ(Fetch(path, {{9, 1}}), std::vector<std::string> {""});
    // Lines that no request asks for are skipped over, past every kind of line break.
    EXPECT_EQ(Fetch(path, {{3, 1}}), std::vector<std::string> {"three"});
    EXPECT_EQ(Fetch(path, {{4, 1}}), std::vector<std::string> {"four"});
    EXPECT_EQ(Fetch(path, {{6, 1}}), std::vector<std::string> {"six"});
    const std::string crOnly = dir.Write("cr.xml", "a\rb\rc\rd");
    EXPECT_EQ(Fetch(crOnly, {{4, 1}}), std::vector<std::string> {"d"});
}

// Every requested line learns the offset of its first byte, whatever its line breaks and
// encoding, so that a viewer can go straight to it.
TEST(SourceLines, GivesTheOffsetOfEachLine)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        std::vector<std::int64_t> offsets; // of lines 1, 2, ...
    };
    // A CR LF cut by the pass's 1 MB reads: the line after it begins past the LF.
    std::string cut = "<a>" + std::string((1u << 20) - 4, 'x') + "\r\n<b/>\r\n</a>";
    const Case cases[] = {
        {"Lf", "<a>\n<b/>\n</a>\n", {0, 4, 9}},
        {"CrLf", "<a>\r\n<b/>\r\n</a>", {0, 5, 11}},
        {"LoneCr", "<a>\r<b/>\r</a>", {0, 4, 9}},
        {"MixedAndEmpty", "a\r\n\r\rb\n\nc", {0, 3, 4, 5, 7, 8}},
        {"Utf8Bom", "\xEF\xBB\xBF<a>\nż</a>", {3, 7}},
        {"Utf16LeBom", "\xFF\xFE" + Utf16(u"<a>\r\nż\r\n</a>", false), {2, 12, 18}},
        {"Utf16BeBom", "\xFE\xFF" + Utf16(u"<a>\nż\n</a>", true), {2, 10, 14}},
        {"CrLfAcrossReads", cut, {0, (1 << 20) + 1, (1 << 20) + 7}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        const std::string path = dir.Write("f.xml", c.bytes);
        std::vector<SourceLineRequest> requests;
        // Asked last line first: the pass sorts them.
        for (std::size_t line = c.offsets.size(); line > 0; --line)
            requests.push_back({static_cast<std::int64_t>(line), 1, {}, -1});
        ASSERT_TRUE(FetchSourceLines(path, requests)) << c.name;
        for (const SourceLineRequest &r : requests)
            EXPECT_EQ(r.offset, c.offsets[static_cast<std::size_t>(r.line - 1)])
                << c.name << " line " << r.line;
    }
}

TEST(SourceLines, DecodesTheFilesEncoding)
{
    TempDir dir;
    const std::string cp1250 = dir.Write("cp.xml",
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a>\xB3\xF3"
        "d\xBF</a>\n");
    EXPECT_EQ(Fetch(cp1250, {{2, 3}}), std::vector<std::string> {"<a>łódż</a>"});

    const std::string utf16
        = dir.Write("u16.xml", std::string("\xFF\xFE<\0a\0>\0\n\0\x42\x01\xF3\0\n\0", 16));
    EXPECT_EQ(Fetch(utf16, {{2, 1}, {1, 1}}), (std::vector<std::string> {"łó", "<a>"}));

    const std::string bom = dir.Write("bom.xml", "\xEF\xBB\xBF<a>żółw</a>\n<b/>");
    EXPECT_EQ(Fetch(bom, {{1, 1}}), std::vector<std::string> {"<a>żółw</a>"});
}

// Byte offset of the character at a 0-based index of UTF-8 text.
std::size_t ByteOffset(const std::string &s, std::size_t index)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == index)
            return i;
    }
    return s.size();
}

TEST(SourceLines, LongLineIsCutAroundTheColumn)
{
    TempDir dir;
    std::string line; // never repeats itself, so a window has one place in it
    for (int i = 0; i < 12000; ++i)
        line += "ą" + std::to_string(i) + ",";
    const std::size_t length = text::Utf8Length(line);
    const std::string path = dir.Write("long.xml", "<a>\n" + line + "\n</a>");
    const std::vector<std::size_t> columns = {length / 2, 3, length - 5};
    const auto texts
        = Fetch(path, {{2, int(columns[0])}, {2, int(columns[1])}, {2, int(columns[2])}});
    for (std::size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(text::Utf8Length(texts[k]), MaxSourceTextLength);
        const std::size_t at = line.find(texts[k]);
        ASSERT_NE(at, std::string::npos);
        const std::size_t column = ByteOffset(line, columns[k] - 1);
        EXPECT_LE(at, column);
        EXPECT_GT(at + texts[k].size(), column);
    }
    EXPECT_EQ(texts[1], line.substr(0, texts[1].size()));
    EXPECT_EQ(texts[2], line.substr(line.size() - texts[2].size()));
}

// The characters of a line that a request at a column shows, worked out the simple way: the
// window of MaxSourceTextLength characters ending half a window after the column.
std::string ExpectedWindow(const std::vector<std::string> &chars, std::size_t column)
{
    const std::size_t end
        = std::min(std::max(column + MaxSourceTextLength / 2, MaxSourceTextLength), chars.size());
    const std::size_t begin = end > MaxSourceTextLength ? end - MaxSourceTextLength : 0;
    std::string out;
    for (std::size_t i = begin; i < end; ++i)
        out += chars[i];
    return out;
}

TEST(SourceLines, ManyRequestsOnOneLineEachGetTheirOwnWindow)
{
    TempDir dir;
    std::vector<std::string> chars; // one UTF-8 character each, never a repeating pattern
    for (int i = 0; i < 6000; ++i) {
        for (char c : std::to_string(i))
            chars.emplace_back(1, c);
        chars.emplace_back(i % 3 == 0 ? "ż" : " ");
    }
    std::string line;
    for (const auto &c : chars)
        line += c;
    const std::string path = dir.Write("one.xml", "<a>\n" + line + "\n<b/>");
    // Repeated columns, columns in the first window, neighbours, and columns past the end.
    std::vector<std::pair<int, int>> wanted;
    for (std::size_t column : {1ul, 1ul, 2ul, 499ul, 500ul, 501ul, 502ul, 777ul, 4000ul, 4001ul,
             4000ul, chars.size() - 1, chars.size(), chars.size() + 40})
        wanted.emplace_back(2, static_cast<int>(column));
    for (std::size_t column = 1; column < chars.size(); column += 97)
        wanted.emplace_back(2, static_cast<int>(column));
    wanted.emplace_back(3, 2);
    const auto texts = Fetch(path, wanted);
    for (std::size_t k = 0; k + 1 < wanted.size(); ++k)
        EXPECT_EQ(texts[k], ExpectedWindow(chars, static_cast<std::size_t>(wanted[k].second)))
            << "column " << wanted[k].second;
    EXPECT_EQ(texts.back(), "<b/>");
}

// Random files of short lines with every kind of line break, dense and sparse, and random
// requests: each gets its whole line and the line's offset, as a plain split of the file gives
// them, however far the pass skips between requested lines.
TEST(SourceLines, RandomFilesGiveTheLinesOfAPlainSplit)
{
    std::mt19937 random(31);
    TempDir dir;
    for (int round = 0; round < 12; ++round) {
        const bool dense = round % 2 == 0;
        std::string bytes;
        std::vector<std::string> lines(1);
        std::vector<std::int64_t> starts {0};
        const char *breaks[] = {"\n", "\r\n", "\r"};
        const std::size_t size = (round % 3 + 1) * 700000;
        while (bytes.size() < size) {
            // Now and then a line longer than the stretches the pass counts past.
            const std::size_t length
                = random() % 60 == 0 ? 5000 + random() % 4000 : random() % (dense ? 8 : 300);
            for (std::size_t k = 0; k < length; ++k) {
                const char *piece = random() % 17 == 0 ? "ż" : random() % 2 ? "a" : "<";
                bytes += piece;
                lines.back() += piece;
            }
            const char *lineBreak = breaks[random() % 3];
            // An empty line ended by LF after a lone CR would read as one CR LF.
            if (length == 0 && !bytes.empty() && bytes.back() == '\r' && *lineBreak == '\n')
                lineBreak = "\r";
            bytes += lineBreak;
            lines.emplace_back();
            starts.push_back(static_cast<std::int64_t>(bytes.size()));
        }
        const std::string path = dir.Write("random.xml", bytes);
        std::vector<SourceLineRequest> requests;
        const std::size_t count = 1 + random() % 40;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t near = random() % 4 == 0 ? requests.size() : 0;
            const std::int64_t line
                = near > 0 ? requests.back().line + random() % 3 : 1 + random() % lines.size();
            requests.push_back(
                {std::min(line, static_cast<std::int64_t>(lines.size())), 1, {}, -1});
        }
        // Near the end of each long line: its window is read across the stretches.
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const std::size_t chars = text::Utf8Length(lines[index]);
            if (chars > 4 * MaxSourceTextLength)
                requests.push_back({static_cast<std::int64_t>(index + 1),
                    static_cast<std::int64_t>(chars) - 10, {}, -1});
        }
        ASSERT_TRUE(FetchSourceLines(path, requests));
        for (const SourceLineRequest &r : requests) {
            const auto index = static_cast<std::size_t>(r.line - 1);
            ASSERT_LT(index, lines.size());
            // The window of column 1: the line's first MaxSourceTextLength characters; that of a
            // column near the end: its last ones.
            std::string shown = lines[index];
            const std::size_t chars = text::Utf8Length(shown);
            if (chars > MaxSourceTextLength) {
                const std::size_t skip = r.column > 1 ? chars - MaxSourceTextLength : 0;
                std::size_t from = 0;
                std::size_t to = 0;
                for (std::size_t c = 0; c < skip + MaxSourceTextLength; ++c) {
                    if (c == skip)
                        from = to;
                    to += (static_cast<unsigned char>(shown[to]) & 0xE0) == 0xC0 ? 2 : 1;
                }
                shown = shown.substr(from, to - from);
            }
            EXPECT_EQ(r.text, shown) << "round " << round << " line " << r.line;
            EXPECT_EQ(r.offset, starts[index]) << "round " << round << " line " << r.line;
        }
    }
}

TEST(SourceLines, OnlyRegularFilesAreRead)
{
    TempDir dir;
    const std::string fifo = dir.Path() + "/fifo.xsd";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // None of these may block or read without end: a FIFO nobody writes, endless devices.
    for (const std::string &path : {fifo, std::string("/dev/zero"), std::string("/dev/urandom"),
             dir.Path(), dir.Path() + "/missing.xml"})
        EXPECT_EQ(Fetch(path, {{1, 1}, {2, 1}}, {}, false), (std::vector<std::string> {"", ""}));
}

TEST(SourceLines, CancelStopsThePass)
{
    TempDir dir;
    const std::string path = dir.Write("f.xml", "<a>\n<b/>\n</a>");
    const std::atomic<bool> cancelled {true};
    EXPECT_EQ(
        Fetch(path, {{1, 1}, {3, 1}}, {&cancelled}, false), (std::vector<std::string> {"", ""}));
}

TEST(SourceLines, OnlyXmlDocumentsShowTheirLinesWhenAsked)
{
    struct Case
    {
        std::string bytes;
        bool shown;
    };
    const Case cases[] = {
        {"<a/>\nsecond", true},
        {"  \r\n\t<?xml version='1.0'?>\nsecond", true},
        {"\xEF\xBB\xBF\n<a/>\nsecond", true},
        {std::string("\xFF\xFE \0<\0\n\0s\0", 10), true},
        {std::string("\xFE\xFF\0<\0\n\0s", 8), true},
        {"root:x:0:0:root:/root:/bin/bash\nsecond", false},
        {"\xEF\xBB\xBFsecret\nsecond", false},
        {"   \n\n", false},
        {"", false},
    };
    TempDir dir;
    SourceLineOptions onlyXml;
    onlyXml.onlyXml = true;
    for (const Case &c : cases) {
        const std::string path = dir.Write("f", c.bytes);
        const auto texts = Fetch(path, {{2, 1}}, onlyXml);
        EXPECT_EQ(!texts[0].empty(), c.shown) << c.bytes;
        // Without the option every file shows its lines.
        if (!c.shown && c.bytes.size() > 8) {
            EXPECT_EQ(Fetch(path, {{2, 1}})[0], "second");
        }
    }
}

TEST(SourceLines, EncodingDetection)
{
    EXPECT_EQ(DetectXmlEncoding("<?xml version='1.0' encoding='ISO-8859-2'?><a/>"), "ISO-8859-2");
    EXPECT_EQ(DetectXmlEncoding("<a/>"), "UTF-8");
    EXPECT_EQ(
        DetectXmlEncoding("\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1250'?>"), "UTF-8");
    EXPECT_EQ(DetectXmlEncoding(std::string("\xFE\xFF\0<", 4)), "UTF-16BE");
}

} // namespace
