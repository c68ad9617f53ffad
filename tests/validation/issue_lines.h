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

// What the parse finds out about an issue beside its place and reason: its kind and values,
// its element path and attribute, its object, and what was expected there.
inline std::string IssueFinding(const ValidationIssue &issue)
{
    std::string all = issue.kind + " (";
    for (const std::string &value : issue.parameters)
        all += "'" + value + "' ";
    all += ") {" + issue.parserReason + "} " + issue.path + " @" + issue.attribute + " in "
        + issue.featureType + " " + issue.feature + " [" + issue.objectId.namespaceName + " "
        + issue.objectId.localId + " " + issue.objectId.versionId + "] expects "
        + issue.expected.typeName + " (";
    for (const std::string &value : issue.expected.enumeration)
        all += value + " ";
    all += "of " + std::to_string(issue.expected.enumerationCount) + ") /" + issue.expected.pattern
        + "/ " + issue.expected.limits + " <";
    for (const std::string &name : issue.expected.allowedElements)
        all += name + " ";
    return all + ">";
}
