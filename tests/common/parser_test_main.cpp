// GoogleTest entry for tests that run the parser.
#include "xerces_session.h"

#include "language_reset.h"

#include <gtest/gtest.h>

#include <clocale>

// The parser is initialised once for all tests, as the programs do in main().
int main(int argc, char **argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    ResetLanguageBeforeEachTest();
    XercesSession parser;
    return RUN_ALL_TESTS();
}
