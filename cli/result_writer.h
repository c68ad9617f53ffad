// Formats in which brimwick-check writes its results for other tools to read.
#pragma once

#include "check_targets.h"
#include "validation_run.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class OutputFormat { Text, Gnu, Json, Junit, Summary };

// "text", "gnu", "json", "junit" or "summary"; nothing for any other name.
std::optional<OutputFormat> ParseOutputFormat(std::string_view name);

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

// A writer of the gnu, json, junit or summary format; schemasPath is the installed schemas folder.
std::unique_ptr<ResultWriter> MakeResultWriter(
    OutputFormat format, const std::string &schemasPath, std::ostream &out);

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
