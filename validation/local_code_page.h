// The parser's conversion of its text to the local code page, without its process-wide lock.
#pragma once

// Finds the parser's own conversion, to which text beyond plain ASCII is handed, before any
// parser runs.
void PrepareLocalCodePage();

// True when the parser's own calls reach the conversion defined here.
bool LocalCodePageWithoutLock();
