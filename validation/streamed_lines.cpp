// The source texts of a streamed document's findings, found as its bytes go by the parser.
#include "streamed_lines.h"

// Holds a streamed document's bytes back from the line walk, so that findings can ask for their
// lines before the walk gets there. See is called for each block read, and Fill once at the end,
// since it finishes the feed. The issues list is kept by reference and must outlive this object.
StreamedSourceLines::StreamedSourceLines(
    const std::vector<ValidationIssue> &issues, std::string systemId)
    : FIssues(issues)
    , FSystemId(std::move(systemId))
{
}

void StreamedSourceLines::TakeRequests(std::size_t from)
{
    for (std::size_t i = from; i < FIssues.size(); ++i) {
        const ValidationIssue &issue = FIssues[i];
        if (issue.line <= 0 || issue.systemId != FSystemId)
            continue;
        // Findings at the same line and column share one request. The feed keeps its address,
        // which holds because map entries do not move.
        const auto [at, fresh] = FRequests.try_emplace({issue.line, issue.column});
        if (fresh) {
            at->second.line = issue.line;
            at->second.column = issue.column;
            FFeed.Add(at->second);
        }
    }
    FSeen = FIssues.size();
}

void StreamedSourceLines::See(const void *bytes, std::size_t size)
{
    if (size == 0)
        return;
    TakeRequests(FSeen);
    FBehind.emplace_back(static_cast<const char *>(bytes), size);
    FBehindBytes += size;
    // A block goes to the walk only if at least Behind bytes remain after it: with 1 MiB blocks,
    // the ninth releases the first.
    while (FBehindBytes - FBehind.front().size() >= Behind) {
        FFeed.Feed(FBehind.front());
        FBehindBytes -= FBehind.front().size();
        FBehind.pop_front();
    }
}

void StreamedSourceLines::Fill(std::vector<ValidationIssue> &issues)
{
    // Every finding again: one may have been moved to another place since it was added.
    TakeRequests(0);
    for (const std::string &block : FBehind)
        FFeed.Feed(block);
    FBehind.clear();
    FBehindBytes = 0;
    FFeed.Finish();
    for (ValidationIssue &issue : issues) {
        if (issue.line <= 0 || issue.systemId != FSystemId || issue.lineOffset >= 0)
            continue;
        const auto found = FRequests.find({issue.line, issue.column});
        if (found == FRequests.end() || found->second.offset < 0)
            continue;
        issue.sourceText = found->second.text;
        issue.lineOffset = found->second.offset;
    }
}
