// Cuts a feature collection into documents of their own, and maps their places back to it.
#include "document_parts.h"

namespace {

bool Before(std::int64_t lineA, std::int64_t columnA, const TextPosition &b)
{
    return lineA < b.line || (lineA == b.line && columnA < b.column);
}

} // namespace

std::vector<DocumentPart> PlanParts(const DocumentLayout &layout, const std::string &prolog)
{
    std::vector<DocumentPart> parts;
    if (!layout.Splittable())
        return parts;
    const std::string rootEnd = "</" + layout.rootName + ">";
    const std::string containerEnd = "</" + layout.containerName + ">";
    TextPosition begin {0, 1, 1};
    bool beginInside = false;
    for (std::size_t i = 0; i <= layout.boundaries.size(); ++i) {
        DocumentPart part;
        part.first = i == 0;
        part.last = i == layout.boundaries.size();
        part.begin = begin.offset;
        part.start = begin;
        if (!part.first)
            part.head = prolog + (beginInside ? layout.containerStartTag : std::string());
        if (part.last) {
            part.end = layout.size;
        } else {
            const SplitBoundary &cut = layout.boundaries[i];
            part.end = cut.at.offset;
            part.finish = cut.at;
            part.tail = (cut.insideContainer ? containerEnd : std::string()) + rootEnd;
            begin = cut.at;
            beginInside = cut.insideContainer;
        }
        PositionCounter counter(layout.singleByte);
        counter.Count(part.head);
        part.bodyStart = counter.At(part.head.size());
        parts.push_back(std::move(part));
    }
    return parts;
}

PartRegion LocateInFile(const DocumentPart &part, std::int64_t &line, std::int64_t &column)
{
    // The parser reports a start tag's errors just after its '>': the head's last place.
    if (!part.first && !Before(part.bodyStart.line, part.bodyStart.column, {0, line, column}))
        return PartRegion::Head;
    if (line == part.bodyStart.line) {
        column = column - part.bodyStart.column + part.start.column;
        line = part.start.line;
    } else {
        line = line - part.bodyStart.line + part.start.line;
    }
    if (!part.last && Before(part.finish.line, part.finish.column, {0, line, column}))
        return PartRegion::Tail;
    return PartRegion::Body;
}
