// Findings as compilers write them, one line each, for editors and CI to jump to.
#include "gnu_writer.h"

#include "batch_check.h"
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
    std::string lines;
    const ValidationResult &result = *file.result;
    if (result.status != ValidationStatus::Completed)
        lines += ShownName(file.path) + ": fatal error: " + OneLine(StatusText(result)) + '\n';
    for (const ValidationIssue &issue : result.issues) {
        lines += ShownName(IssueFile(file, issue));
        if (issue.line > 0) {
            lines += ':' + std::to_string(issue.line);
            if (issue.column > 0)
                lines += ':' + std::to_string(issue.column);
        }
        lines += std::string(": ") + SeverityWord(issue.severity) + ": " + OneLine(issue.reason)
            + '\n';
    }
    lines += QuietResultLine(file.path, file.valid) + '\n';
    FOut << text::ToLocaleCharset(lines);
    FOut.flush();
}
