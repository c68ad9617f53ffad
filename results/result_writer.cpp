// What the writers of results for other tools share.
#include "result_writer.h"

#include "text.h"

// Picks the file an issue is reported under and words the status, severity and name that reports
// show, keeping nothing between calls.
std::string IssueFile(const CheckedFile &file, const ValidationIssue &issue)
{
    // Issues with no system id count as the document's own.
    if (issue.systemId.empty() || issue.systemId == file.documentSystemId
        || issue.systemId == file.path)
        return file.path;
    return FindingFilePath(issue.systemId);
}

std::string StatusText(const ValidationResult &result)
{
    return result.status == ValidationStatus::Completed ? std::string() : BuildFindings(result);
}

const char *SeverityWord(ValidationIssue::Severity severity)
{
    return severity == ValidationIssue::Severity::Fatal ? "fatal error" : "error";
}

std::string ShownName(const std::string &path)
{
    return text::ShownFileName(path);
}
