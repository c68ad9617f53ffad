// Starts every test with the language state of a fresh program, so that the tests of one
// binary pass in any order within one process.
#include "language_reset.h"

#include "lang.h"

#include <gtest/gtest.h>

namespace {

class TLanguageReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { ResetLanguageState(); }
};

} // namespace

void ResetLanguageBeforeEachTest()
{
    testing::UnitTest::GetInstance()->listeners().Append(new TLanguageReset);
}
