// Cuts a feature collection into documents of their own, and maps their places back to it.
#include "document_parts.h"

namespace {

// Strict order by line, then column: equal places are not before each other. The offset plays no
// part, so callers may pass 0.
bool Before(std::int64_t lineA, std::int64_t columnA, const TextPosition &b)
{
    return lineA < b.line || (lineA == b.line && columnA < b.column);
}

} // namespace

std::string_view PartHeads::For(const DocumentLayout &layout, bool insideContainer)
{
    if (!insideContainer)
        return FProlog;
    // Built once: parts already planned hold views into this string, and assigning it again could
    // leave them dangling.
    if (FInContainer.empty())
        FInContainer = FProlog + layout.containerStartTag;
    return FInContainer;
}

DocumentPart PlanPart(const DocumentLayout &layout, PartHeads &heads, std::size_t index)
{
    DocumentPart part;
    part.first = index == 0;
    // Two boundaries give parts 0, 1 and 2, the last at index 2.
    part.last = index == layout.boundaries.size();
    if (!part.first) {
        const SplitBoundary &from = layout.boundaries[index - 1];
        part.start = from.at;
        part.head = heads.For(layout, from.insideContainer);
    }
    part.begin = part.start.offset;
    if (part.last) {
        part.end = layout.size;
    } else {
        const SplitBoundary &cut = layout.boundaries[index];
        part.end = cut.at.offset;
        part.finish = cut.at;
        // The inner element closes first: the container's end tag, if the cut lies in it, then the
        // root's.
        part.tail = (cut.insideContainer ? "</" + layout.containerName + ">" : std::string()) + "</"
            + layout.rootName + ">";
    }
    PositionCounter counter(layout.singleByte);
    counter.Count(part.head);
    part.bodyStart = counter.At(part.head.size());
    return part;
}

std::vector<DocumentPart> PlanParts(const DocumentLayout &layout, PartHeads &heads)
{
    std::vector<DocumentPart> parts;
    if (!layout.Splittable())
        return parts;
    for (std::size_t i = 0; i <= layout.boundaries.size(); ++i)
        parts.push_back(PlanPart(layout, heads, i));
    return parts;
}

PartRegion LocateInFile(const DocumentPart &part, std::int64_t &line, std::int64_t &column)
{
    // The parser reports a start tag's errors just after its '>': the head's last place.
    if (!part.first && !Before(part.bodyStart.line, part.bodyStart.column, {0, line, column}))
        return PartRegion::Head;
    // Only the body's first line shares a line with the head, so only there the column shifts.
    // With bodyStart 3:40 and start 500:5, place 3:47 becomes 500:12, and 4:9 becomes 501:9.
    if (line == part.bodyStart.line) {
        column = column - part.bodyStart.column + part.start.column;
        line = part.start.line;
    } else {
        line = line - part.bodyStart.line + part.start.line;
    }
    // Compared after the mapping, as finish is a place in the file; a place exactly at finish is
    // still body.
    if (!part.last && Before(part.finish.line, part.finish.column, {0, line, column}))
        return PartRegion::Tail;
    return PartRegion::Body;
}
