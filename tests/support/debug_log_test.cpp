/*
 * Checks where the debug log lands, what a start writes into it and what happens when it cannot be
 * written. A test puts an INI file with a log switch into an isolated user's folders, calls
 * StartDebugLog, then looks at the globals DebugLogEnabled and DebugLogPath and at the bytes on
 * disk. DebugLog relies on the state that StartDebugLog sets, so the start comes first.
 */
#include "app_ini_file.h"
#include "debug_log.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

using namespace testing_helpers;

namespace {

class DebugLogFile : public testing::Test
{
protected:
    // Both globals outlive a test, so a log switched on here would otherwise stay on for the next
    // test in the same process.
    ~DebugLogFile() override
    {
        DebugLogEnabled = false;
        DebugLogPath.clear();
    }

    // Lines of the log, each of which must end in CR LF.
    std::vector<std::string> LogLines(const std::string &path) const
    {
        std::vector<std::string> lines;
        const std::string text = ReadFile(path);
        std::size_t pos = 0;
        // For "a\r\nb\r\n" the breaks are found at 1 and 4, and pos goes 0, 3, 6, which is the
        // size and ends the loop.
        while (pos < text.size()) {
            const auto end = text.find("\r\n", pos);
            if (end == std::string::npos) {
                ADD_FAILURE() << "line without CR LF: " << text.substr(pos);
                break;
            }
            lines.push_back(text.substr(pos, end - pos));
            pos = end + 2;
        }
        return lines;
    }

    // Must stay the first member: the paths below are built from it.
    IsolatedUser Dir;
    const std::string Exe = Dir / "bin/brimwick";
    const std::string PerUser = Dir / "data/Fernhale/brimwick.ini";
    const std::string Log = Dir / "data/Fernhale/brimwick.log";
};

TEST_F(DebugLogFile, FirstStartWritesThreeLinesEachLaterStartTwo)
{
    WriteFile(PerUser, "[DEBUG]\r\nlog=1\r\n");
    StartDebugLog();
    EXPECT_TRUE(DebugLogEnabled);
    EXPECT_EQ(DebugLogPath, Log);
    StartDebugLog();

    const std::vector<std::string> lines = LogLines(Log);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "brimwick  logfile");
    // The stamp is 18 characters long with its closing space, hence the substr(18) below.
    const std::string stamp = R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d )";
    for (std::size_t i : {1u, 3u})
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(stamp + R"(\*{19})"))) << lines[i];
    for (std::size_t i : {2u, 4u})
        EXPECT_EQ(lines[i].substr(18), "Running App " + Exe) << lines[i];
}

TEST_F(DebugLogFile, LogBesideSettingsFileWhereverThatIs)
{
    WriteFile(Dir / "bin/brimwick.ini", "[DEBUG]\r\nlog=1\r\n");
    StartDebugLog("Brimwick 2023");
    EXPECT_EQ(DebugLogPath, Dir / "bin/brimwick.log");
    EXPECT_EQ(LogLines(DebugLogPath).at(0), "Brimwick 2023  logfile");
}

TEST_F(DebugLogFile, OffByDefault)
{
    for (const char *settings : {"", "[DEBUG]\r\nlog=0\r\n"}) {
        WriteFile(PerUser, settings);
        StartDebugLog();
        EXPECT_FALSE(DebugLogEnabled);
        DebugLog("message");
        EXPECT_FALSE(Exists(Log));
    }
}

TEST_F(DebugLogFile, UnwritableLogIsSkippedSilently)
{
    WriteFile(PerUser, "[DEBUG]\r\nlog=1\r\n");
    // Opening a folder for writing fails even for root, which permission bits would not ensure.
    std::filesystem::create_directories(Log); // a folder where the log should be
    EXPECT_NO_THROW(StartDebugLog());
    EXPECT_NO_THROW(DebugLog("message"));
    EXPECT_TRUE(std::filesystem::is_directory(Log));
}

TEST_F(DebugLogFile, LineForMissingFileIsLost)
{
    WriteFile(PerUser, "[DEBUG]\r\nlog=1\r\n");
    StartDebugLog();
    std::filesystem::remove(Log);
    DebugLog("message");
    EXPECT_FALSE(Exists(Log));
}

TEST(DefaultApplicationTitle, NameWithoutExtensionRestInLowerCase)
{
    // The first letter keeps its case, so "brimwick" is not capitalised.
    EXPECT_EQ(DefaultApplicationTitle("/usr/bin/brimwick"), "brimwick");
    EXPECT_EQ(DefaultApplicationTitle("/usr/bin/BRIMWICK.bin"), "Brimwick");
}

} // namespace
