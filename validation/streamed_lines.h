// The source texts of a streamed document's findings, found as its bytes go by the parser.
#pragma once

#include "source_lines.h"
#include "validation_types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A document that is read once, as it streams by, cannot be read again for the lines of its
// findings: its lines are walked a stretch behind the bytes the parser has read, so that the
// findings in them have been reported by the time the walk reaches them. A line that begins
// more than that stretch before the parser reports a finding in it (a very long line) gets no
// text.
class StreamedSourceLines
{
public:
    // Bytes held back from the walk behind the parser.
    static constexpr std::size_t Behind = 8u << 20;

    // issues: the parse's findings as the parser adds them; those of systemId are the
    // document's.
    StreamedSourceLines(const std::vector<ValidationIssue> &issues, std::string systemId);
    // The next bytes read for the parser.
    void See(const void *bytes, std::size_t size);
    // The parse has ended: the rest is walked, and the document's findings get their texts and
    // line offsets.
    void Fill(std::vector<ValidationIssue> &issues);

private:
    // Requests for the lines of the findings added since the last look.
    void TakeRequests(std::size_t from);

    const std::vector<ValidationIssue> &FIssues;
    const std::string FSystemId;
    std::size_t FSeen = 0; // findings looked at
    std::map<std::pair<std::int64_t, std::int64_t>, SourceLineRequest> FRequests; // by line, column
    SourceLineFeed FFeed;
    std::deque<std::string> FBehind; // read, and not walked yet
    std::size_t FBehindBytes = 0;
};
