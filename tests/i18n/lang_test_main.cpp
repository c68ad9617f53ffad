// GoogleTest entry for the translation engine's tests.
#include "language_reset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

// The translation engine needs an application object, but no widgets.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ResetLanguageBeforeEachTest();
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
