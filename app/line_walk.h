// Reads an open text file block by block from a line's start and finds where its lines end.
#pragma once

#include "line_index.h"

#include <cstdint>
#include <functional>

// Where a walk ended.
struct TLineWalkEnd
{
    std::uint64_t pos = 0; // offset up to which the file was read
    std::uint64_t lineBegin = 0; // start of the line not yet ended
    bool stopped = false; // a callback asked to stop
    bool failed = false; // the file could not be read (or ended before size)
};

struct TLineWalkCalls
{
    // Each line end: the line's start, its line break and the next line's start; false stops.
    std::function<bool(std::uint64_t begin, std::uint64_t lineBreak, std::uint64_t next)> lineEnd;
    // Before each block, with the walk so far; false stops. Optional.
    std::function<bool(const TLineWalkEnd &sofar)> goOn;
};

// Walks the lines of fd from offset from, where a line begins (or just after a CR, when
// afterCr: an LF there ends no line), while less than size bytes are read. Lines end at LF,
// CR LF or a lone CR, as the XML parser counts them.
TLineWalkEnd WalkLines(int fd, const TextLayout &layout, std::uint64_t from, bool afterCr,
    std::uint64_t size, const TLineWalkCalls &calls);
