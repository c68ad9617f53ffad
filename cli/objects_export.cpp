// Hands the findings of the checked files to brimwick-objects, which writes the layer of
// faulty objects; the program comes with the brimwick-gis package.
#include "objects_export.h"

FileFindings FindingsForObjects(const CheckedFile &file)
{
    FileFindings findings {file.path, {}};
    if (!file.result)
        return findings;
    for (const ValidationIssue &issue : file.result->issues) {
        if (issue.line <= 0 || IssueFile(file, issue) != file.path)
            continue;
        findings.findings.push_back(
            {issue.line, issue.column, issue.kind, issue.reason, issue.feature});
    }
    return findings;
}
