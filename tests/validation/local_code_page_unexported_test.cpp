// A program that does not export its conversion to the local code page (as when Xerces-C binds
// its own calls): the first parser session notices, the debug log says so, and numbers are
// still read by the library's own conversion.
#include "debug_log.h"
#include "local_code_page.h"
#include "numbers_document.h"
#include "validator.h"
#include "xerces_session.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(LocalCodePageUnexported, NoticedAndLoggedAndNumbersStillRead)
{
    EXPECT_FALSE(LocalCodePageWithoutLock());
    EXPECT_NE(testing_helpers::ReadFile(DebugLogPath).find("Warning: the XML parser's numbers"),
        std::string::npos);

    const testing_helpers::TempDir dir;
    const std::string file = WriteNumbersDocument(dir);
    ValidationOptions options;
    options.threads = 1;
    const std::uint64_t before = LocalCodePageConversions();
    const ValidationResult result = ValidateFile(file, options);
    EXPECT_EQ(LocalCodePageConversions(), before);
    ASSERT_EQ(result.status, ValidationStatus::Completed);
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].line, InvalidNumberLine);
}

} // namespace

// The debug log is on before the parser session starts, as in the window.
int main(int argc, char **argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    const testing_helpers::TempDir logDir;
    DebugLogPath = logDir.Write("brimwick.log", "");
    DebugLogEnabled = true;
    XercesSession parser;
    return RUN_ALL_TESTS();
}
