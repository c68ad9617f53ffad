// The findings of the report on screen and the lines of the report view that hold them.
#include "report_findings.h"

#include <algorithm>

// Answers questions about a report's findings by index: which file a finding lies in, which
// finding a report line belongs to, and which one is nearest to a source line. InOtherFile decides
// which findings count as the validated document's own, and the lookups by offset and by source
// line rest on it. The index given to the two methods is not checked against Count here.
bool TReportFindings::InOtherFile(std::size_t index) const
{
    const std::string_view systemId = issues[index].systemId;
    return !systemId.empty() && systemId != document;
}

std::int64_t TReportFindings::LineOffset(std::size_t index) const
{
    return InOtherFile(index) ? -1 : issues[index].lineOffset;
}

int FindingAtReportLine(const TReportFindings &findings, int reportLine)
{
    const auto &lines = findings.lines;
    const auto it = std::upper_bound(lines.begin(), lines.end(), reportLine,
        [](int line, const TReportLines &block) { return line < block.first; });
    if (it == lines.begin())
        return -1;
    const auto found = std::prev(it);
    return reportLine <= found->last ? static_cast<int>(found - lines.begin()) : -1;
}

FileFindings ObjectFindingsOf(const TReportFindings &findings, const std::string &path)
{
    FileFindings file {path, {}};
    for (std::size_t i = 0; i < findings.Count(); ++i) {
        const TKeptFinding issue = findings.issues[i];
        if (issue.line <= 0 || findings.InOtherFile(i))
            continue;
        file.findings.push_back({issue.line, issue.column, std::string(issue.kind),
            std::string(issue.reason), std::string(issue.feature)});
    }
    return file;
}

int FindingNearLine(const TReportFindings &findings, std::int64_t line)
{
    int best = -1, before = -1;
    const auto lineOf
        = [&](int index) { return findings.issues[static_cast<std::size_t>(index)].line; };
    for (std::size_t i = 0; i < findings.Count(); ++i) {
        if (findings.InOtherFile(i))
            continue;
        const std::int64_t at = findings.issues[i].line;
        const auto index = static_cast<int>(i);
        // Strict comparisons keep the earliest of several findings on one line.
        if (at >= line && (best < 0 || at < lineOf(best)))
            best = index;
        if (at < line && (before < 0 || at > lineOf(before)))
            before = index;
    }
    return best >= 0 ? best : before;
}
