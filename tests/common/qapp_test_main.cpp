// GoogleTest entry for tests that need widgets.
#include "language_reset.h"

#include <gtest/gtest.h>

#include <QApplication>

// The application object exists while the tests run, but not while the test list is read
// at build time.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ResetLanguageBeforeEachTest();
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
