// Cuts a feature collection into documents of their own, and maps their places back to it.
#pragma once

#include "document_split.h"

#include <cstdint>
#include <string>
#include <vector>

// One part as the parser sees it: head, then the file's bytes from begin to end, then tail.
// The head repeats the prolog and the root's start tag (and the container's), the tail closes
// them, so that every part is a whole document validated as the file's own members are.
struct DocumentPart
{
    std::string head;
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

// Part index of a document scanned at least up to the boundary that ends it (all of it for the
// last part, index boundaries.size()), given its bytes before the root's content.
DocumentPart PlanPart(const DocumentLayout &layout, const std::string &prolog, std::size_t index);

// The parts of a splittable document, given its bytes before the root's content.
std::vector<DocumentPart> PlanParts(const DocumentLayout &layout, const std::string &prolog);

// Where a line and column reported in a part lie, and for the body, the line and column in
// the file.
PartRegion LocateInFile(const DocumentPart &part, std::int64_t &line, std::int64_t &column);
