// The findings of the report on screen: the run's issues and the lines of the report view
// that hold each one's block.
#pragma once

#include "kept_findings.h"
#include "object_request.h"
#include "validation_run.h"

#include <cstddef>
#include <string>
#include <vector>

// 0-based lines of the report view from a finding's number line to the end of its reason.
struct TReportLines
{
    int first = 0;
    int last = 0;
    bool operator==(const TReportLines &) const = default;
};

struct TReportFindings
{
    TKeptFindings issues; // in the report's order
    std::vector<TReportLines> lines; // of each issue's block, in the same order
    std::string document; // name under which the parser saw the validated file

    std::size_t Count() const { return issues.Count(); }
    // Whether the issue's line counts in another file than the validated one (a schema).
    bool InOtherFile(std::size_t index) const;
    // File offset where the issue's line begins in the validated file; -1 when not known or
    // when the line counts in another file.
    std::int64_t LineOffset(std::size_t index) const;
};

// The findings that lie in the validated file itself, as the layer of faulty objects wants
// them; path names the file to read the objects from.
FileFindings ObjectFindingsOf(const TReportFindings &findings, const std::string &path);

// Index of the finding whose block holds the report line, or -1.
int FindingAtReportLine(const TReportFindings &findings, int reportLine);

// The finding at or after a line of the validated file, or the last before it; -1 when there
// is none.
int FindingNearLine(const TReportFindings &findings, std::int64_t line);
