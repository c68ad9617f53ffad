/*
 * Checks that writing one key to an INI file changes that key and leaves the other bytes, the line
 * breaks and the encoding as they were. The table-driven tests write a starting file, call
 * IniFile::WriteString, compare the raw bytes and then read the value back through IniFile::Load.
 * The failure tests expect an IniWriteError and look at the disk afterwards, since a refused or
 * broken write must leave the old content in place.
 */
#include "ini_file.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace testing_helpers;

namespace {

struct WriteCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char *name;
    const char *before; // nullptr: no file
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

// Section and key match whatever their case, but the file's own spelling stays, while spaces
// around the replaced key and value go. A new key lands after the section's last line that is not
// blank, so a comment there stays above it. Added lines take the file's own line break, and CR LF
// where the file has none to copy, as with "[A]".
const WriteCase WriteCases[] = {
    {"ReplacesKeyInPlaceKeepingEverythingElse",
        "; top\r\n[Updates]\r\n  RecentCheckAge = 1 \r\nOther=x\r\n\r\n[DEBUG]\r\nlog=0\r\n",
        "updates", "recentcheckage", "45276,5",
        "; top\r\n[Updates]\r\nRecentCheckAge=45276,5\r\nOther=x\r\n\r\n[DEBUG]\r\nlog=0\r\n"},
    {"AddsKeyAfterLastLineOfSection", "[A]\nx=1\n; note\n\n[B]\ny=2\n", "A", "z", "3",
        "[A]\nx=1\n; note\nz=3\n\n[B]\ny=2\n"},
    {"AddsKeyToEmptySectionAtEndWithoutLineBreak", "[A]", "A", "k", "v", "[A]\r\nk=v\r\n"},
    {"AddsMissingSectionAtEnd", "[A]\nx=1", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
    {"CreatesMissingFile", nullptr, "Updates", "RecentCheckAge", "1",
        "[Updates]\r\nRecentCheckAge=1\r\n"},
    {"WritesOnlyFirstSectionOfName", "[A]\nk=1\n[B]\n[A]\nk=2\n", "A", "k", "9",
        "[A]\nk=9\n[B]\n[A]\nk=2\n"},
    {"KeepsUtf8ByteOrderMark", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "\xC5\x82",
        "\xEF\xBB\xBF[A]\nk=\xC5\x82\n"},
    // Windows-1250 text (and a byte that the code page leaves undefined) elsewhere in the file
    // stays byte for byte; the new value is written in the file's code page.
    {"KeepsWindows1250", "; \x81\r\n[A]\r\nname=Za\xBF\xF3\xB3\xE6\r\n", "A", "k", "\xC5\x9B",
        "; \x81\r\n[A]\r\nname=Za\xBF\xF3\xB3\xE6\r\nk=\x9C\r\n"},
};

class IniWrite : public testing::TestWithParam<WriteCase>
{
};

TEST_P(IniWrite, ChangesOnlyTheKey)
{
    const WriteCase &c = GetParam();
    TempDir dir;
    const std::string path = dir / "settings.ini";
    if (c.before)
        WriteFile(path, c.before);
    IniFile::WriteString(path, c.section, c.key, c.value);
    EXPECT_EQ(ReadFile(path), c.after);
    // Load gives UTF-8 whatever the file's encoding, so the value must come back exactly as it was
    // passed in.
    EXPECT_EQ(IniFile::Load(path).ReadString(c.section, c.key, "?"), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWrite, testing::ValuesIn(WriteCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IniWriteEncoding, KeepsUtf16WithByteOrderMark)
{
    TempDir dir;
    const std::string path = dir / "lang.ini";
    WriteFile(path, "\xFF\xFE" + Utf16("[A]\r\nk=1\r\n", false));
    IniFile::WriteString(path, "A", "k", "\xC5\x82"); // U+0142
    // The second write has to decode and encode again a file that now holds a character outside
    // ASCII.
    IniFile::WriteString(path, "B", "n", "2");
    // U+0142 is stored low byte first, as 42 01, to match the FF FE mark.
    EXPECT_EQ(ReadFile(path),
        "\xFF\xFE" + Utf16("[A]\r\nk=", false) + std::string("\x42\x01", 2)
            + Utf16("\r\n[B]\r\nn=2\r\n", false));
    EXPECT_EQ(IniFile::Load(path).ReadString("A", "k", ""), "\xC5\x82");
}

TEST(IniWriteFailure, ReportsPath)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "folder.ini");
    // A missing folder, and a folder where the file should be (never read as an empty file).
    for (const std::string &path : {dir / "missing/settings.ini", dir / "folder.ini"}) {
        // Caught by hand rather than with EXPECT_THROW because the message is compared too.
        try {
            IniFile::WriteString(path, "A", "k", "v");
            ADD_FAILURE() << "no error raised for " << path;
        } catch (const IniWriteError &e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        }
    }
}

TEST(IniWriteFailure, ValueThatWouldNotReadBackIsNotWritten)
{
    struct Case
    {
        std::string before;
        std::string value;
    };
    // Lengths are given, or strings appended, where a NUL byte would end a literal early. The line
    // break in the third value would turn "lines" into a line of its own. In the last case the
    // lone \x81 is not valid UTF-8, so the file counts as Windows-1250.
    const Case cases[] = {
        {std::string("\xFF\xFE\x00", 3), "1"}, // UTF-16 with a stray last byte
        {"\xFF\xFE" + Utf16("[A]\r\n", false) + std::string(1, '\0'), "1"},
        {"[A]\r\n", "two\r\nlines"},
        {"; \x81\r\n[A]\r\n", "\xE6\x97\xA5"}, // a character Windows-1250 lacks
    };
    TempDir dir;
    const std::string path = dir / "settings.ini";
    for (const Case &c : cases) {
        WriteFile(path, c.before);
        EXPECT_THROW(IniFile::WriteString(path, "A", "k", c.value), IniWriteError) << c.before;
        EXPECT_EQ(ReadFile(path), c.before);
    }
}

TEST(IniWriteFailure, SettingsLinkedToAnythingButAFileAreLeftAlone)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO that has nobody at the other end can block, so a write or load that simply
    // opened the path might hang this test.
    std::filesystem::create_symlink(fifo, dir / "settings.ini");
    EXPECT_THROW(IniFile::WriteString(dir / "settings.ini", "A", "k", "v"), IniWriteError);
    // status follows the link and symlink_status does not, so together they show that both the
    // FIFO and the link survived.
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::symlink_status(dir / "settings.ini").type(),
        std::filesystem::file_type::symlink);
    EXPECT_EQ(IniFile::Load(dir / "settings.ini").ReadString("A", "k", "none"), "none");
}

TEST(IniWriteFailure, FailedWriteLeavesOldFileWhole)
{
    TempDir dir;
    const std::string path = dir / "settings.ini";
    const std::string before = "[Updates]\r\nRecentCheckAge=1\r\n";
    WriteFile(path, before);
    {
        // The old text is 29 bytes and fits; the new line adds 207, and the 236 bytes together
        // pass the limit of 64. The limit ends with this block, before the file is read again.
        FileSizeLimit limit(64);
        EXPECT_THROW(
            IniFile::WriteString(path, "Updates", "Note", std::string(200, 'x')), IniWriteError);
    }
    EXPECT_EQ(ReadFile(path), before);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";
}

} // namespace
