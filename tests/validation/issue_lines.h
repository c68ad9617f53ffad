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
        + issue.Allowed().typeName + " (";
    for (const std::string &value : issue.Allowed().enumeration)
        all += value + " ";
    all += "of " + std::to_string(issue.Allowed().enumerationCount) + ") /"
        + issue.Allowed().pattern + "/ " + issue.Allowed().limits + " <";
    for (const std::string &name : issue.Allowed().allowedElements)
        all += name + " ";
    all += "> missing <";
    for (const std::string &name : issue.Allowed().missingElements)
        all += name + " ";
    return all + ">";
}

// Everything the report and the findings show of each issue, and the status, for comparing two
// validations.
inline std::string IssueRecords(const ValidationResult &result)
{
    std::string all = "status " + std::to_string(static_cast<int>(result.status)) + ", unlisted "
        + std::to_string(result.unlistedIssues) + "\n";
    for (const ValidationIssue &issue : result.issues)
        all += std::to_string(issue.line) + ":" + std::to_string(issue.column) + " "
            + std::to_string(static_cast<int>(issue.severity)) + " " + issue.reason + " ["
            + issue.sourceText + "] at " + std::to_string(issue.lineOffset) + " "
            + IssueFinding(issue) + "\n";
    return all;
}

// What a validation lists of a full result under a limit of listed findings: the errors and
// warnings up to the limit, and a fatal error past it; the others only counted.
inline ValidationResult ListedUnder(ValidationResult full, std::size_t limit)
{
    ValidationResult listed;
    listed.status = full.status;
    for (ValidationIssue &issue : full.issues) {
        if (issue.severity != ValidationIssue::Severity::Fatal && listed.issues.size() >= limit)
            ++listed.unlistedIssues;
        else
            listed.issues.push_back(std::move(issue));
    }
    return listed;
}
