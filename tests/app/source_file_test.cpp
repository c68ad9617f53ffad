// The line index and the source file reader against files of every line-break and encoding kind.
#include "source_file.h"
#include "test_helpers.h"
#include "validation_run.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_helpers::Utf16;

std::string WriteFile(const QTemporaryDir &dir, const std::string &name, const std::string &bytes)
{
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void WaitForIndex(const TSourceFile &file)
{
    for (int i = 0; i < 3000 && !file.Index().Complete(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(file.Index().Complete());
}

std::vector<std::string> AllLines(const TSourceFile &file)
{
    std::vector<std::string> lines;
    for (const TLineSpan &span : file.Spans(1, file.Index().CompleteLines()))
        lines.push_back(file.Text(span, 0, 1 << 30));
    return lines;
}

struct FileCase
{
    const char *name;
    std::string bytes;
    std::vector<std::string> lines;
};

class SourceFileTest : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(SourceFileTest, IndexesAndDecodesEveryLine)
{
    const FileCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = WriteFile(dir, "f.xml", c.bytes);
    TSourceFile file(path, StampOf(path));
    WaitForIndex(file);
    EXPECT_EQ(file.State(), TSourceFile::TState::Ready);
    EXPECT_EQ(file.Index().CompleteLines(), static_cast<std::int64_t>(c.lines.size()));
    EXPECT_EQ(AllLines(file), c.lines);
}

const std::string Decl1250 = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>";

INSTANTIATE_TEST_SUITE_P(Kinds, SourceFileTest,
    ::testing::Values(FileCase {"Lf", "<a>\n<b/>\n</a>\n", {"<a>", "<b/>", "</a>"}},
        FileCase {"CrLf", "<a>\r\n<b/>\r\n</a>\r\n", {"<a>", "<b/>", "</a>"}},
        FileCase {"LoneCr", "<a>\r<b/>\r</a>", {"<a>", "<b/>", "</a>"}},
        FileCase {"MixedAndEmptyLines", "a\r\n\r\rb\n\nc", {"a", "", "", "b", "", "c"}},
        FileCase {"NoFinalBreak", "<a>\n</a>", {"<a>", "</a>"}}, FileCase {"Empty", "", {}},
        FileCase {"OnlyABreak", "\n", {""}},
        FileCase {"Utf8Bom", "\xEF\xBB\xBF<a>\nż</a>", {"<a>", "ż</a>"}},
        FileCase {"Utf16LeBom", "\xFF\xFE" + Utf16(u"<a>\r\nżółw\r\n</a>", false),
            {"<a>", "żółw", "</a>"}},
        FileCase {"Utf16BeBom", "\xFE\xFF" + Utf16(u"<a>\nż\n</a>\n", true), {"<a>", "ż", "</a>"}},
        FileCase {"Utf16LeNoBom", Utf16(u"<?xml version=\"1.0\"?>\r<a/>", false),
            {"<?xml version=\"1.0\"?>", "<a/>"}},
        FileCase {"Windows1250", Decl1250 + "\n<a>\xBF\xF3\xB3w</a>\n", {Decl1250, "<a>żółw</a>"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SourceFile, AThirtyMegabyteSingleLineIsOneLineReadInSlices)
{
    QTemporaryDir dir;
    std::string line = "<a>";
    line.append(30u << 20, 'x');
    line += "ż</a>";
    const std::string path = WriteFile(dir, "one.xml", line);
    TSourceFile file(path, StampOf(path));
    WaitForIndex(file);
    ASSERT_EQ(file.Index().CompleteLines(), 1);
    const std::vector<TLineSpan> spans = file.Spans(1, 10);
    ASSERT_EQ(spans.size(), 1u);
    const std::int64_t length = file.Length(spans[0]);
    EXPECT_EQ(length, static_cast<std::int64_t>((30u << 20) + 8));
    EXPECT_EQ(file.Text(spans[0], length - 6, 100), "xż</a>");
    EXPECT_EQ(file.Text(spans[0], 0, 5), "<a>xx");
}

// Text with every kind of line break, long enough that the index keeps many starts and feeds
// it in pieces that cut CR LF pairs and multi-byte units; every line must read back.
TEST(LineIndex, AgreesWithASimpleSplitForAnyChunking)
{
    std::mt19937 random(7);
    std::string bytes;
    while (bytes.size() < (3u << 20)) {
        std::string l(random() % 400 == 0 ? 200000 : random() % 40, 'q');
        for (char &ch : l)
            ch = static_cast<char>('a' + random() % 26);
        const char *breaks[] = {"\n", "\r\n", "\r"};
        bytes += l + breaks[random() % 3];
    }
    bytes += "end\r";
    // The lines as a plain loop splits them, and where each begins.
    std::vector<std::string> lines(1);
    std::vector<std::uint64_t> starts {0};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.emplace_back();
            starts.push_back(i + 1);
        } else {
            lines.back() += bytes[i];
        }
    }
    lines.pop_back(); // nothing follows the last break
    QTemporaryDir dir;
    const std::string path = WriteFile(dir, "big.txt", bytes);
    TSourceFile file(path, StampOf(path));
    WaitForIndex(file);
    ASSERT_EQ(file.Index().CompleteLines(), static_cast<std::int64_t>(lines.size()));
    EXPECT_LT(file.Index().MemoryUsed(), 64u * 1024);
    for (std::int64_t first : {std::int64_t {1}, std::int64_t {1023}, std::int64_t {1025},
             static_cast<std::int64_t>(lines.size()) / 2,
             static_cast<std::int64_t>(lines.size()) - 2}) {
        const std::vector<TLineSpan> spans = file.Spans(first, 3);
        ASSERT_FALSE(spans.empty());
        for (const TLineSpan &span : spans)
            ASSERT_EQ(file.Text(span, 0, 1 << 30), lines[static_cast<std::size_t>(span.line - 1)])
                << span.line;
    }
    // Fed in odd pieces, the index counts the same lines and keeps the same starts.
    for (std::size_t piece :
        {std::size_t {1}, std::size_t {15}, std::size_t {17}, std::size_t {4099}}) {
        TLineIndex index(TextLayout {});
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            index.Feed(std::string_view(bytes).substr(at, piece));
        index.Finish();
        EXPECT_EQ(index.CompleteLines(), file.Index().CompleteLines()) << piece;
        for (std::int64_t line : {1024, 2048, 3000}) {
            EXPECT_EQ(index.StartAtOrBefore(line).offset, file.Index().StartAtOrBefore(line).offset)
                << piece;
        }
    }
    // Every start kept is where its line begins, and one is kept every LinesPerMark lines.
    for (std::size_t line = 1; line <= lines.size(); line += 61) {
        const TLineStart mark = file.Index().StartAtOrBefore(static_cast<std::int64_t>(line));
        ASSERT_LE(mark.line, static_cast<std::int64_t>(line));
        EXPECT_GT(mark.line + TLineIndex::LinesPerMark, static_cast<std::int64_t>(line));
        ASSERT_EQ(mark.offset, starts[static_cast<std::size_t>(mark.line - 1)]) << line;
    }
}

// A line start kept just after a CR whose LF opens the next stretch of 4 kB the index counts
// through: the start moves past the LF.
TEST(LineIndex, KeptStartAfterACrLfCutBetweenStretches)
{
    std::string bytes;
    for (std::int64_t line = 1; line < TLineIndex::LinesPerMark; ++line)
        bytes += "a\n";
    bytes += std::string(4095 - bytes.size(), 'b') + "\r\n";
    const std::uint64_t kept = bytes.size(); // line LinesPerMark + 1 begins here
    for (int line = 0; line < 3000; ++line)
        bytes += "<c/>\n";
    TLineIndex index(TextLayout {});
    index.Feed(bytes);
    index.Finish();
    const TLineStart start = index.StartAtOrBefore(TLineIndex::LinesPerMark + 1);
    EXPECT_EQ(start.line, TLineIndex::LinesPerMark + 1);
    EXPECT_EQ(start.offset, kept);
}

TEST(SourceFile, TellsAChangedOrVanishedFile)
{
    QTemporaryDir dir;
    const std::string path = WriteFile(dir, "f.xml", "<a>\n</a>\n");
    const FileStamp validated = StampOf(path);
    {
        TSourceFile file(path, validated);
        WaitForIndex(file);
        EXPECT_EQ(file.State(), TSourceFile::TState::Ready);
        std::ofstream(path, std::ios::binary | std::ios::app) << "<!-- more -->\n";
        EXPECT_EQ(file.State(), TSourceFile::TState::Changed);
    }
    // Opened after the change: nothing of it is shown as the validated file.
    TSourceFile changed(path, validated);
    EXPECT_EQ(changed.State(), TSourceFile::TState::Changed);
    EXPECT_EQ(changed.Index().CompleteLines(), 0);
    std::remove(path.c_str());
    EXPECT_EQ(changed.State(), TSourceFile::TState::Missing);
    TSourceFile missing(path, validated);
    EXPECT_EQ(missing.State(), TSourceFile::TState::Missing);
}

// A copy of the same size laid over the file with its modification time kept (cp -p): the
// file's bytes are not those validated although its size, time and inode are.
TEST(SourceFile, TellsASameSizeCopyWithItsTimeKept)
{
    QTemporaryDir dir;
    const std::string path = WriteFile(dir, "f.xml", "<a>\n</a>\n");
    const FileStamp validated = StampOf(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(path, std::ios::binary | std::ios::in) << "<b>\n</b>\n";
    const timespec times[2] = {{0, UTIME_OMIT},
        {validated.modifiedSeconds, static_cast<long>(validated.modifiedNanoseconds)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const FileStamp copied = StampOf(path);
    ASSERT_EQ(copied.size, validated.size);
    ASSERT_EQ(copied.modifiedNanoseconds, validated.modifiedNanoseconds);
    ASSERT_EQ(copied.inode, validated.inode);
    TSourceFile file(path, validated);
    EXPECT_EQ(file.State(), TSourceFile::TState::Changed);
    EXPECT_EQ(file.Index().CompleteLines(), 0);
}

// An open file descriptor, closed at the end.
struct OpenFile
{
    explicit OpenFile(const std::string &path)
        : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~OpenFile() { ::close(fd); }
    int fd;
};

std::vector<std::string> TextsAround(const std::string &path, const TLineStart &known,
    std::int64_t before, std::int64_t after, std::vector<std::int64_t> *numbers = nullptr)
{
    const OpenFile file(path);
    const FileStamp stamp = StampOf(path);
    std::string head(4096, '\0');
    head.resize(static_cast<std::size_t>(
        std::max<ssize_t>(0, ::pread(file.fd, head.data(), head.size(), 0))));
    const TextLayout layout = XmlTextLayout(head);
    std::vector<std::string> texts;
    for (const TLineSpan &span : LinesAround(file.fd, stamp.size, layout, known, before, after)) {
        std::string bytes(span.end - span.begin, '\0');
        EXPECT_EQ(::pread(file.fd, bytes.data(), bytes.size(), static_cast<off_t>(span.begin)),
            static_cast<ssize_t>(bytes.size()));
        texts.push_back(DecodeText(bytes, layout));
        if (numbers)
            numbers->push_back(span.line);
    }
    return texts;
}

struct KnownStartCase
{
    const char *name;
    std::string bytes;
    std::vector<std::string> lines; // of the file; the error is on the fourth
};

class KnownStartTest : public ::testing::TestWithParam<KnownStartCase>
{
};

// The validation tells where the error's line begins; read from there, without the line
// index, the lines around it are the file's own, numbered from the error's line.
TEST_P(KnownStartTest, ValidationsOffsetLeadsToTheErrorLine)
{
    const KnownStartCase &c = GetParam();
    testing_helpers::TempDir dir;
    const std::string path = dir.Write("doc.xml", c.bytes);
    const ValidationResult result = ValidateFile(path, {});
    ASSERT_FALSE(result.issues.empty()) << c.name;
    const ValidationIssue &issue = result.issues.back();
    ASSERT_EQ(issue.line, 4) << issue.reason;
    ASSERT_GE(issue.lineOffset, 0);
    std::vector<std::int64_t> numbers;
    EXPECT_EQ(TextsAround(path, {4, static_cast<std::uint64_t>(issue.lineOffset)}, 2, 1, &numbers),
        std::vector<std::string>(c.lines.begin() + 1, c.lines.begin() + 5));
    EXPECT_EQ(numbers, (std::vector<std::int64_t> {2, 3, 4, 5}));

    // The source file takes the same start and can show the line before its index has it.
    TSourceFile file(path, StampOf(path));
    ASSERT_TRUE(file.SetKnownStart({4, static_cast<std::uint64_t>(issue.lineOffset)}));
    EXPECT_TRUE(file.Knows(4));
    const std::vector<TLineSpan> spans = file.Spans(4, 1);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(file.Text(spans[0], 0, 100), c.lines[3]);
}

const std::vector<std::string> ErrorLines
    = {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "<a>", "<b>żółw</b>", "</c>", "<!-- end -->"};

std::string Joined(const std::vector<std::string> &lines, const std::string &lineBreak)
{
    std::string out;
    for (const std::string &line : lines)
        out += line + lineBreak;
    return out;
}

std::u16string Utf16Of(const std::string &utf8)
{
    return QString::fromStdString(utf8).toStdU16String();
}

const std::vector<std::string> Utf8Lines
    = {"<?xml version=\"1.0\"?>", "<a>", "<b>żółw</b>", "</c>", "<!-- end -->"};

INSTANTIATE_TEST_SUITE_P(Kinds, KnownStartTest,
    ::testing::Values(KnownStartCase {"Lf", Joined(Utf8Lines, "\n"), Utf8Lines},
        KnownStartCase {"CrLf", Joined(Utf8Lines, "\r\n"), Utf8Lines},
        KnownStartCase {"LoneCr", Joined(Utf8Lines, "\r"), Utf8Lines},
        KnownStartCase {"Utf8Bom", "\xEF\xBB\xBF" + Joined(Utf8Lines, "\r\n"), Utf8Lines},
        KnownStartCase {"Utf16LeBom",
            "\xFF\xFE" + Utf16(Utf16Of(Joined(ErrorLines, "\r\n")), false), ErrorLines},
        KnownStartCase {
            "Utf16BeBom", "\xFE\xFF" + Utf16(Utf16Of(Joined(ErrorLines, "\n")), true), ErrorLines}),
    [](const auto &info) { return std::string(info.param.name); });

// A start the file does not bear out is refused: nothing is shown from it.
TEST(KnownStart, OneTheFileDoesNotBearOutIsRefused)
{
    testing_helpers::TempDir dir;
    const std::string path = dir.Write("f.xml", "<a>\r\n<b/>\r\n</a>\r\n");
    EXPECT_EQ(TextsAround(path, {3, 11}, 1, 1), (std::vector<std::string> {"<b/>", "</a>"}));
    const std::vector<std::pair<const char *, TLineStart>> refused = {
        {"inside a line", {3, 12}},
        {"on the LF of a CR LF", {3, 10}},
        {"at the end of the file", {4, 17}},
        {"past the end", {3, 400}},
        {"line number the file's start contradicts", {5, 11}},
    };
    for (const auto &[what, start] : refused)
        EXPECT_TRUE(TextsAround(path, start, 1, 1).empty()) << what;
    const std::string wide = dir.Write("w.xml", "\xFF\xFE" + Utf16(u"<a>\n<b/>\n</a>", false));
    EXPECT_EQ(TextsAround(wide, {2, 10}, 0, 0), std::vector<std::string> {"<b/>"});
    EXPECT_TRUE(TextsAround(wide, {2, 11}, 0, 0).empty()) << "inside a code unit";
    EXPECT_TRUE(TextsAround(wide, {1, 0}, 0, 0).empty()) << "on the byte-order mark";
}

// The file changed since the validation: the validation's offset is not trusted even where a
// line of the new text happens to begin there.
TEST(KnownStart, RefusedOnceTheFileHasChanged)
{
    testing_helpers::TempDir dir;
    const std::string path = dir.Write("f.xml", "<a>\n<b/>\n</a>\n");
    const FileStamp validated = StampOf(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    testing_helpers::WriteFile(path, "<x>\n<y/>\n</x>\n");
    EXPECT_EQ(TextsAround(path, {3, 9}, 0, 0), std::vector<std::string> {"</x>"});
    TSourceFile file(path, validated);
    EXPECT_FALSE(file.SetKnownStart({3, 9}));
    EXPECT_FALSE(file.Knows(3));
    EXPECT_TRUE(file.Spans(3, 1).empty());
    EXPECT_EQ(file.State(), TSourceFile::TState::Changed);
}

// Far from the file's start, the lines around the known one come from a read of their own;
// lines between the index and them are missing.
TEST(KnownStart, LinesAroundAStartDeepInAFile)
{
    testing_helpers::TempDir dir;
    std::string bytes;
    for (int i = 1; i <= 200000; ++i)
        bytes += "<l n=\"" + std::to_string(i) + "\"/>\r\n";
    const std::string path = dir.Write("deep.xml", bytes);
    const std::string wanted = "<l n=\"150000\"/>";
    const auto offset = static_cast<std::uint64_t>(bytes.find(wanted));
    std::vector<std::int64_t> numbers;
    const std::vector<std::string> texts = TextsAround(path, {150000, offset}, 3, 2, &numbers);
    EXPECT_EQ(texts,
        (std::vector<std::string> {"<l n=\"149997\"/>", "<l n=\"149998\"/>", "<l n=\"149999\"/>",
            wanted, "<l n=\"150001\"/>", "<l n=\"150002\"/>"}));
    EXPECT_EQ(numbers.front(), 149997);
    // The last line, without a final break.
    const std::string tail = dir.Write("tail.xml", "<a>\n<b/>\n</a>");
    EXPECT_EQ(TextsAround(tail, {3, 9}, 1, 5), (std::vector<std::string> {"<b/>", "</a>"}));
}

} // namespace
