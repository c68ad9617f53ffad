// Source texts of the issues of one part of a document, found on the part's own thread.
#include "part_source_texts.h"

#include "line_breaks.h"
#include "source_lines.h"

#include <cstdint>
#include <unistd.h>

void FillPartSourceTexts(int fd, const std::string &systemId, const DocumentPart &part,
    std::vector<ValidationIssue> &issues, const ValidationOptions &options)
{
    std::vector<SourceLineRequest> requests;
    std::vector<std::size_t> owners;
    for (std::size_t i = 0; i < issues.size(); ++i) {
        const ValidationIssue &issue = issues[i];
        if (issue.systemId != systemId || issue.line <= 0)
            continue;
        std::int64_t line = issue.line;
        std::int64_t column = issue.column;
        if (LocateInFile(part, line, column) != PartRegion::Body)
            continue;
        requests.push_back({line, column, {}, -1});
        owners.push_back(i);
    }
    if (requests.empty())
        return;
    // The line begins just after the last line break before the part (the scan reads only
    // encodings in which these are single ASCII bytes).
    std::uint64_t lineStart = 0;
    if (!part.first) {
        constexpr std::uint64_t Reach = 64u << 10;
        const std::uint64_t from = part.begin > Reach ? part.begin - Reach : 0;
        std::string before(part.begin - from, '\0');
        if (::pread(fd, before.data(), before.size(), static_cast<off_t>(from))
            != static_cast<ssize_t>(before.size()))
            return;
        const std::size_t lineStartHere = LineBreakWalker::LastLineStartByte(
            reinterpret_cast<const unsigned char *>(before.data()), before.size());
        if (lineStartHere == 0 && from > 0)
            return;
        lineStart = from + lineStartHere;
    }
    SourceLineOptions lineOptions;
    lineOptions.cancel = options.cancel;
    lineOptions.startOffset = lineStart;
    lineOptions.startLine = part.start.line;
    FetchSourceLines(fd, requests, lineOptions);
    for (std::size_t k = 0; k < requests.size(); ++k) {
        if (requests[k].offset < 0)
            continue;
        issues[owners[k]].sourceText = std::move(requests[k].text);
        issues[owners[k]].lineOffset = requests[k].offset;
    }
}
