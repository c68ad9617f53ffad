// The findings of the report on screen and the lines of the report view that hold them.
#include "report_findings.h"

#include <algorithm>

bool TReportFindings::InOtherFile(std::size_t index) const
{
    const std::string_view systemId = issues[index].systemId;
    return !systemId.empty() && systemId != document;
}

std::int64_t TReportFindings::LineOffset(std::size_t index) const
{
    return InOtherFile(index) ? -1 : issues[index].lineOffset;
}

namespace {

// Length of the line break that starts at text[at], 0 when none does.
std::size_t BreakAt(const std::string &text, std::size_t at)
{
    const auto byte
        = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    switch (byte(at)) {
    case '\r':
        return byte(at + 1) == '\n' ? 2 : 1;
    case '\n':
        return 1;
    case 0xE2: // U+2029 PARAGRAPH SEPARATOR
        return byte(at + 1) == 0x80 && byte(at + 2) == 0xA9 ? 3 : 0;
    case 0xEF: // U+FDD0, U+FDD1
        return byte(at + 1) == 0xB7 && (byte(at + 2) == 0x90 || byte(at + 2) == 0x91) ? 3 : 0;
    default:
        return 0;
    }
}

} // namespace

std::vector<TReportLines> ReportViewLines(
    const std::string &report, const std::vector<FindingSpan> &spans)
{
    std::vector<TReportLines> lines;
    lines.reserve(spans.size());
    std::size_t at = 0;
    int line = 0;
    // The line that holds the byte at offset, counting on from where the last call ended.
    const auto lineOf = [&](std::size_t offset) {
        while (at < offset && at < report.size()) {
            const std::size_t length = BreakAt(report, at);
            if (length == 0) {
                ++at;
                continue;
            }
            at += length;
            ++line;
        }
        return line;
    };
    for (const FindingSpan &span : spans) {
        const int first = lineOf(span.begin);
        lines.push_back({first, std::max(first, lineOf(span.end))});
    }
    return lines;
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
