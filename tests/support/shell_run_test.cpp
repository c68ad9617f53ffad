#include "shell_run.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace {

// Only the failures: a successful call would open a window of the desktop.
TEST(ShellRun, MissingLocalPathIsNotFound)
{
    TempDir dir;
    EXPECT_EQ(ShellRun("missing.txt", "", dir.Path(), SW_SHOW), SE_ERR_FNF);
    EXPECT_EQ(ShellRun(dir / "missing/", "", "", SW_SHOW), SE_ERR_FNF);
    EXPECT_EQ(ShellRun("", "", dir.Path(), SW_SHOW), SE_ERR_FNF);
}

} // namespace
