#include "source_lines.h"
#include "test_helpers.h"
#include "text.h"

#include <gtest/gtest.h>

using testing_helpers::TempDir;

namespace {

std::vector<std::string> Fetch(
    const std::string &path, const std::vector<std::pair<int, int>> &wanted)
{
    std::vector<SourceLineRequest> requests;
    for (const auto &[line, column] : wanted)
        requests.push_back({line, column, {}});
    std::vector<SourceLineRequest *> pointers;
    for (auto &r : requests)
        pointers.push_back(&r);
    EXPECT_TRUE(FetchSourceLines(path, pointers));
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

TEST(SourceLines, EncodingDetection)
{
    EXPECT_EQ(DetectXmlEncoding("<?xml version='1.0' encoding='ISO-8859-2'?><a/>"), "ISO-8859-2");
    EXPECT_EQ(DetectXmlEncoding("<a/>"), "UTF-8");
    EXPECT_EQ(
        DetectXmlEncoding("\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1250'?>"), "UTF-8");
    EXPECT_EQ(DetectXmlEncoding(std::string("\xFE\xFF\0<", 4)), "UTF-16BE");
}

} // namespace
