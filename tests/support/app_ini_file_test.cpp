/*
 * Tests where the settings file is found, how an older one is carried forward, and how the shared
 * SettingsIni object is opened, read and closed. Each test gets its own folder tree from
 * IsolatedUser, puts files at the places named by the Settings fixture and then calls the
 * functions under test. OpenSettings and CloseSettings work on global state, so the fixture closes
 * the settings after every test.
 */
#include "app_ini_file.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace {

// A program at <tmp>/bin/brimwick whose per-user data folder is <tmp>/data.
class Settings : public testing::Test
{
protected:
    // The body runs before the members are destroyed, so the settings are closed while the folder
    // in Dir still exists.
    ~Settings() override { CloseSettings(); }

    IsolatedUser Dir;
    const std::string Exe = Dir / "bin/brimwick";
    const std::string BesideExe = Dir / "bin/brimwick.ini";
    const std::string PerUser = Dir / "data/Fernhale/brimwick.ini";
    const std::string Older = Dir / "data/Ardane/Fernhale/brimwick.ini";
    const std::string Oldest = Dir / "data/Ardane/brimwick.ini";
};

TEST_F(Settings, PerUserFileInMakersFolder)
{
    EXPECT_EQ(GetSettingsFilePath(), PerUser);
    // Asking for the path creates the folder but not the file.
    EXPECT_TRUE(Exists(Dir / "data/Fernhale"));
    EXPECT_FALSE(Exists(PerUser));
}

TEST_F(Settings, FileBesideExecutableTakesPrecedence)
{
    WriteFile(PerUser, "[A]\n");
    WriteFile(BesideExe, "[B]\n");
    EXPECT_EQ(GetSettingsFilePath(), BesideExe);
}

TEST_F(Settings, BesideExecutableWhenPerUserFolderCannotBeMade)
{
    // A plain file under the folder's name makes creating the folder fail, which forces the
    // fallback.
    WriteFile(Dir / "data/Fernhale", "a file where the folder should be");
    EXPECT_EQ(GetSettingsFilePath(), BesideExe);
}

struct MigrationCase
{
    const char *name;
    const char *older; // content in Ardane/Fernhale, nullptr for none
    const char *oldest; // content in Ardane
    const char *current;
    const char *expected;
};

class Migration : public Settings, public testing::WithParamInterface<MigrationCase>
{
};

TEST_P(Migration, CopiesOlderFileForwardWithoutMovingIt)
{
    const MigrationCase &c = GetParam();
    if (c.older)
        WriteFile(Older, c.older);
    if (c.oldest)
        WriteFile(Oldest, c.oldest);
    if (c.current)
        WriteFile(PerUser, c.current);
    EXPECT_EQ(GetSettingsFilePath(), PerUser);
    EXPECT_EQ(ReadFile(PerUser), c.expected);
    if (c.older) {
        EXPECT_EQ(ReadFile(Older), c.older);
    }
    if (c.oldest) {
        EXPECT_EQ(ReadFile(Oldest), c.oldest);
    }
}

// The nearer of the two older places wins, and a file already at the current place is left as it
// is.
const MigrationCase MigrationCases[] = {
    {"FromArdaneFernhale", "older", nullptr, nullptr, "older"},
    {"ArdaneFernhaleBeforeArdane", "older", "oldest", nullptr, "older"},
    {"FromArdane", nullptr, "oldest", nullptr, "oldest"},
    {"NeverOverCurrentFile", "older", "oldest", "current", "current"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Migration, testing::ValuesIn(MigrationCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Settings, FailedMigrationLeavesNoPartialFile)
{
    const std::string older(4000, 'x');
    WriteFile(Older, older);
    {
        // The 4000 characters do not fit under the limit, so the copy fails partway. The block
        // ends the limit before the checks below.
        FileSizeLimit limit(100);
        EXPECT_EQ(GetSettingsFilePath(), PerUser);
    }
    EXPECT_FALSE(Exists(PerUser));
    EXPECT_EQ(ReadFile(Older), older);
}

TEST_F(Settings, NestedOpenLeavesObjectToFirstOpener)
{
    ASSERT_TRUE(OpenSettings());
    EXPECT_EQ(SettingsIni->FileName(), PerUser);
    // True goes only to the call that really opened the settings; a nested call gets false and
    // must leave the closing to the first opener. ReadSettingBool keeps to the same rule, closing
    // only what it opened itself.
    EXPECT_FALSE(OpenSettings());
    ReadSettingBool("DEBUG", "log", false);
    EXPECT_NE(SettingsIni, nullptr) << "an inner reader closed the settings";
    CloseSettings();
    EXPECT_EQ(SettingsIni, nullptr);
    ReadSettingBool("DEBUG", "log", false);
    EXPECT_EQ(SettingsIni, nullptr) << "a reader that opened the settings left them open";
}

TEST_F(Settings, WriteThenRead)
{
    ASSERT_TRUE(OpenSettings());
    SettingsIni->WriteString("Updates", "Note", "tekst");
    SettingsIni->WriteFloat("Updates", "RecentCheckAge", 45276.5);
    CloseSettings();
    EXPECT_EQ(ReadFile(PerUser), "[Updates]\r\nNote=tekst\r\nRecentCheckAge=45276.5\r\n");
}

struct BoolCase
{
    const char *value; // nullptr: key missing
    bool whenDefaultFalse;
    bool whenDefaultTrue;
};

class SettingBool : public Settings, public testing::WithParamInterface<BoolCase>
{
};

TEST_P(SettingBool, IntegerNonZeroIsTrue)
{
    const BoolCase &c = GetParam();
    // A null value writes the section without the key, which differs from a key with an empty
    // value, although both give the default.
    WriteFile(PerUser, c.value ? std::string("[DEBUG]\r\nlog=") + c.value + "\r\n" : "[DEBUG]\r\n");
    EXPECT_EQ(ReadSettingBool("DEBUG", "log", false), c.whenDefaultFalse);
    EXPECT_EQ(ReadSettingBool("debug", "LOG", true), c.whenDefaultTrue);
}

// Any whole number but zero is true, blanks around it are ignored, and text that is not a whole
// number, such as yes or 1.5, gives the caller's default.
const BoolCase BoolCases[] = {
    {"1", true, true},
    {"0", false, false},
    {"-1", true, true},
    {" 2 ", true, true},
    {"yes", false, true},
    {"", false, true},
    {"1.5", false, true},
    {nullptr, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingBool, testing::ValuesIn(BoolCases),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(Settings, ReadSettingBoolWithoutSectionReadsOther)
{
    // The two sections hold opposite values and the default is false, so true can come only from
    // Other.
    WriteFile(PerUser, "[DEBUG]\r\nflag=0\r\n[Other]\r\nflag=1\r\n");
    EXPECT_TRUE(ReadSettingBool("", "flag", false));
}

} // namespace
