// A validation's issues as text, one per line, for test assertions and failure messages.
#pragma once

#include "validator.h"

#include <string>

// Each issue as "line: reason [source text]".
inline std::string IssueLines(const ValidationResult &result)
{
    std::string all;
    for (const auto &issue : result.issues)
        all += std::to_string(issue.line) + ": " + issue.reason + " [" + issue.sourceText + "]\n";
    return all;
}
