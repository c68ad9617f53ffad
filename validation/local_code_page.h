// The parser's conversion of its text to the local code page, without its process-wide lock.
#pragma once

#include <cstdint>

// Finds the parser's own conversion, to which text beyond plain ASCII is handed, and checks
// once that the parser's conversions reach the one defined here; when they do not (a Xerces-C
// that binds its own calls, or a program that does not export the definition), the debug log
// says so. Run after the parser is initialised and before any parser runs.
void PrepareLocalCodePage();

// True when the parser's own conversions of numbers reach the conversion defined here; parsers
// on several threads then do not take turns on one lock. Known after PrepareLocalCodePage.
bool LocalCodePageWithoutLock();

// How many conversions the definition here has made on the calling thread.
std::uint64_t LocalCodePageConversions();
