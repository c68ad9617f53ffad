// The validation report: its findings section and the whole text around it.
#pragma once

#include "validator.h"

#include <chrono>
#include <string>

// Date and time in the user's regional format: short date, a space, long time; at exactly
// midnight only the date.
std::string FormatReportDateTime(std::chrono::system_clock::time_point when);

// "GML" when the path's extension is ".gml" in any letter case, otherwise "XML".
std::string ReportTypeWord(const std::string &userPath);

// Findings section of the report for a validation result.
std::string BuildFindings(const ValidationResult &result);

// The whole validation report, CR LF line breaks, no break after the last line. Raises
// text::FormatError when the translated title does not take one string argument.
std::string ComposeReport(const std::string &userPath, const std::string &findings, bool valid,
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now());
