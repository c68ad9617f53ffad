// What the writers of results for other tools share: the checked file as they see it, the
// writer's face, and the texts every format gives alike.
#pragma once

#include "validation_run.h"

#include <string>

// Why a named file is not validated.
enum class TargetProblem { None, Missing, Unreadable };

// One checked file, as the formats see it.
struct CheckedFile
{
    std::string path; // the user's file
    bool valid = false;
    // Status and issues; null for a file with a problem, which was not validated.
    const ValidationResult *result = nullptr;
    std::string documentSystemId; // name under which the parser saw the file
    std::string schemaSet; // installed schema set it was validated among; empty in place
    double seconds = 0; // time its validation took
    TargetProblem problem = TargetProblem::None;
    std::string problemReason; // the system's reason for the problem
    // The line that says installed schemas stood in for those the file names not; empty when
    // it named its own (InstalledSchemasText).
    std::string schemasNote;
};

// Writes the results of a batch, a file at a time and in order, so that nothing of a file is
// kept once it is written.
class ResultWriter
{
public:
    virtual ~ResultWriter() = default;
    virtual void File(const CheckedFile &file) = 0;
    // failed counts the files with no verdict: missing, unreadable or not loaded.
    virtual void End(std::size_t valid, std::size_t invalid, std::size_t failed, double seconds)
        = 0;
};

// File that an issue of a checked file lies in: the user's file, or a schema file it uses.
std::string IssueFile(const CheckedFile &file, const ValidationIssue &issue);
// The text that stands for a file whose validation could not run to its end.
std::string StatusText(const ValidationResult &result);
// Severity of an issue in compilers' words: "error" or "fatal error". Every finding makes the
// verdict negative, so a parser's warning is an error here: the words agree with the verdict.
const char *SeverityWord(ValidationIssue::Severity severity);
// A file's name as the reports show it: bytes that are not UTF-8 become U+FFFD, control
// characters "?".
std::string ShownName(const std::string &path);
