#pragma once

#include "validator.h"

#include <functional>
#include <string>

// What a validation run shows on its way, supplied by the window or the terminal.
struct TRunHooks
{
    // The preinstalled schema set of the file is missing; returns when the user has seen it.
    std::function<void(const std::string &warning)> ShowMissingSchemasWarning;
    // The two progress lines: the path, then the "being validated" line.
    std::function<void(const std::string &path, const std::string &progressLine)> ShowProgress;
};

struct TRunOutcome
{
    std::string report;
    bool valid = false;
    bool cancelled = false;
};

// Progress line shown while a file is validated.
std::string ValidationProgressLine();

// One validation run of a user's file: staging decision (with the warning), progress lines,
// validation, report. The file is never copied: where the run stages it, the parser sees it
// under the staging path. Raises text::FormatError when the report cannot be composed.
TRunOutcome RunValidation(const std::string &path, const std::string &schemasPath,
    const std::string &languageName, const TRunHooks &hooks, ValidationOptions options = {});
