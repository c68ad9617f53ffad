/*
 * Checks how folder ids in the Windows manner map to XDG folders. The tests set or unset
 * environment variables through ScopedEnv and compare the paths that GetSpecialFolder returns,
 * first with the variables set, then with defaults under HOME, and last with a user-dirs file.
 */
#include "shfolders.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace {

TEST(GetSpecialFolder, XdgFoldersWithoutTrailingSeparator)
{
    ScopedEnv data("XDG_DATA_HOME", "/x/data/");
    ScopedEnv config("XDG_CONFIG_HOME", "/x/config");
    // More than one closing slash is cut, not just the last.
    ScopedEnv cache("XDG_CACHE_HOME", "/x/cache//");
    ScopedEnv common("BRIMWICK_COMMON_DOCUMENTS", "/x/common/");
    // Of a list split by colons, the first folder is taken.
    ScopedEnv dataDirs("XDG_DATA_DIRS", "/x/shared/:/usr/share");
    EXPECT_EQ(GetSpecialFolder(CSIDL_LOCAL_APPDATA), "/x/data");
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), "/x/config");
    EXPECT_EQ(GetSpecialFolder(CSIDL_INTERNET_CACHE), "/x/cache");
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_DOCUMENTS), "/x/common");
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_APPDATA), "/x/shared");
    // An unknown id gives an empty string, not an error.
    EXPECT_EQ(GetSpecialFolder(0x7777), "");
}

TEST(GetSpecialFolder, HomeDefaultsWhenUnset)
{
    ScopedEnv home("HOME", "/h/user");
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv dataDirs("XDG_DATA_DIRS", std::nullopt);
    EXPECT_EQ(GetSpecialFolder(CSIDL_LOCAL_APPDATA), "/h/user/.local/share");
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), "/h/user/.config");
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_APPDATA), "/usr/local/share");
}

TEST(GetSpecialFolder, DocumentsFromUserDirsFile)
{
    TempDir dir;
    ScopedEnv home("HOME", dir / "home");
    ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
    // The file is looked up under XDG_CONFIG_HOME, while $HOME inside it takes the value of HOME.
    WriteFile(dir / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty/\"\n");
    EXPECT_EQ(GetSpecialFolder(CSIDL_PERSONAL), dir / "home/Dokumenty");
    EXPECT_EQ(GetSpecialFolder(CSIDL_MYDOCUMENTS), dir / "home/Dokumenty");
}

} // namespace
