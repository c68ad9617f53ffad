// Titles and button captions of the standard message dialog in the interface language.
#pragma once

#include <string>

// Texts of the standard message dialog: titles and button captions.
enum class TDlgText {
    Warning,
    Error,
    Information,
    Confirm,
    Yes,
    No,
    OK,
    Cancel,
    Help,
    NoHelpAvailable,
    HelpWord,
    Abort,
    Retry,
    Ignore,
    All,
    NoToAll,
    YesToAll,
    Close, // never localised
};

// Current text: the platform's English until SetDlgResourcesPolish, Polish after it.
const std::string &DlgText(TDlgText which);

// Replaces the seventeen dialog texts with their Polish texts for the rest of the run.
void SetDlgResourcesPolish();
// Back to the English texts of the start, for a run that begins anew (tests do).
void ResetDlgResources();
