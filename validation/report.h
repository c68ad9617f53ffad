// The validation report: its findings section and the whole text around it.
#pragma once

#include "validation_types.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Date and time in the user's regional format: short date, a space, long time; at exactly
// midnight only the date.
std::string FormatReportDateTime(std::chrono::system_clock::time_point when);

// "GML" when the path's extension is ".gml" in any letter case, otherwise "XML".
std::string ReportTypeWord(const std::string &userPath);

// Where the block of one finding stands in a text, in bytes: from its number line to the end
// of its reason, without the line break after it.
struct FindingSpan
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const FindingSpan &) const = default;
};

// Findings section of the report for a validation result. When spans is given, it receives
// the block of each of the result's issues within the section, in their order.
std::string BuildFindings(
    const ValidationResult &result, std::vector<FindingSpan> *spans = nullptr);

// The line after the listed findings that says how many more were found; empty when none.
std::string UnlistedFindingsText(const ValidationResult &result);

// Receives a text a piece at a time, each piece as soon as it is composed.
using TextSink = std::function<void(std::string_view)>;

// The same findings section as BuildFindings, given to write a finding's block at a time, so
// that a report of many findings is never held whole.
void WriteFindings(const ValidationResult &result, const TextSink &write,
    std::vector<FindingSpan> *spans = nullptr);

// The whole validation report, CR LF line breaks, no break after the last line. Raises
// text::FormatError when the translated title does not take one string argument. When
// findingsAt is given, it receives where the findings begin in the report.
std::string ComposeReport(const std::string &userPath, const std::string &findings, bool valid,
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now(),
    std::size_t *findingsAt = nullptr);

// The line that says which installed schemas a document was validated against though it named
// none (those under schemasPath named from there); empty for a document that named its own.
std::string InstalledSchemasText(const ValidationResult &result, const std::string &schemasPath);

// The whole report's text before its findings section (raising as ComposeReport does), and
// after it: the report is ReportHead, the findings, ReportTail. A schemas line (see
// InstalledSchemasText) stands after the parser's line, as a paragraph of its own.
std::string ReportHead(const std::string &userPath, std::chrono::system_clock::time_point when,
    const std::string &schemasLine = {});
std::string ReportTail(bool valid);
