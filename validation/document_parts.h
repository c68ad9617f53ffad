// Cuts a feature collection into documents of their own, and maps their places back to it.
#pragma once

#include "document_split.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One part as the parser sees it: head, then the file's bytes from begin to end, then tail.
// The head repeats the prolog and the root's start tag (and the container's), the tail closes
// them, so that every part is a whole document validated as the file's own members are.
struct DocumentPart
{
    std::string_view head; // one of the heads all parts share
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::string tail;
    TextPosition start; // where begin is in the file
    TextPosition finish; // where end is in the file
    TextPosition bodyStart; // where begin is in the part
    bool first = false;
    bool last = false;
};

// Where a place reported in a part lies.
enum class PartRegion {
    Head, // in the repeated prolog and start tags: the first part reports it for the file
    Body, // in the file's own bytes, at the mapped place
    Tail, // in the closing tags added to the part
};

// The heads parts repeat, made once for all of them: the document's bytes before the root's
// content, and those with the container's start tag after them.
class PartHeads
{
public:
    explicit PartHeads(std::string prolog)
        : FProlog(std::move(prolog))
    {
    }
    PartHeads(const PartHeads &) = delete;
    PartHeads &operator=(const PartHeads &) = delete;

    // Stays in place while the heads live.
    std::string_view For(const DocumentLayout &layout, bool insideContainer);

private:
    std::string FProlog;
    std::string FInContainer; // made when a part first needs it
};

// Part index of a document scanned at least up to the boundary that ends it (all of it for the
// last part, index boundaries.size()), its head taken from heads.
DocumentPart PlanPart(const DocumentLayout &layout, PartHeads &heads, std::size_t index);

// The parts of a splittable document.
std::vector<DocumentPart> PlanParts(const DocumentLayout &layout, PartHeads &heads);

// Where a line and column reported in a part lie, and for the body, the line and column in
// the file.
PartRegion LocateInFile(const DocumentPart &part, std::int64_t &line, std::int64_t &column);
