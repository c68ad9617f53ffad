// Starts every test with the language state of a fresh program, so that the tests of one
// binary pass in any order within one process.
#pragma once

// Call after testing::InitGoogleTest.
void ResetLanguageBeforeEachTest();
