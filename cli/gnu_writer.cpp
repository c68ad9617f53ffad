// Findings as compilers write them, one line each, for editors and CI to jump to.
#include "gnu_writer.h"

#include "batch_check.h"
#include "block_output.h"
#include "text.h"

#include <ostream>

namespace {

// A reason on one line: its line breaks become spaces.
std::string OneLine(std::string text)
{
    for (char &c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

} // namespace

void GnuWriter::File(const CheckedFile &file)
{
    // A missing or unreadable file has been named on the error stream, as compilers do.
    if (!file.result)
        return;
    // A line at a time as each is made: the findings of a large file are not held twice.
    BlockOutput out(FOut, BlockOutput::Conversion::Locale);
    const ValidationResult &result = *file.result;
    if (result.status != ValidationStatus::Completed)
        out.Write(ShownName(file.path) + ": fatal error: " + OneLine(StatusText(result)) + '\n');
    if (!file.schemasNote.empty())
        out.Write(ShownName(file.path) + ": note: " + OneLine(file.schemasNote) + '\n');
    std::string line;
    for (const ValidationIssue &issue : result.issues) {
        line = ShownName(IssueFile(file, issue));
        if (issue.line > 0) {
            line += ':' + std::to_string(issue.line);
            if (issue.column > 0)
                line += ':' + std::to_string(issue.column);
        }
        line += std::string(": ") + SeverityWord(issue.severity) + ": " + OneLine(issue.reason)
            + '\n';
        out.Write(line);
    }
    if (result.unlistedIssues > 0)
        out.Write(ShownName(file.path) + ": note: " + UnlistedFindingsText(result) + '\n');
    out.Write(QuietResultLine(file.path, file.valid) + '\n');
    out.Flush();
}
