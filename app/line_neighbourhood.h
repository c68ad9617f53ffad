// The lines around a line start learned elsewhere, read straight from the file without its
// line index.
#pragma once

#include "line_index.h"

#include <cstdint>
#include <vector>

// The bytes of one line, without its line break.
struct TLineSpan
{
    std::int64_t line = 0;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// Up to before lines ahead of the known line and after lines behind it, with the known line
// itself, read from the open file fd of the given size and layout. Lines end at LF, CR LF or a
// lone CR. Empty when the known start is not where a line begins in the file, or when the
// line count it gives disagrees with the file's start: the file is then not the one the start
// was learned from. Reads a few hundred kilobytes around the start, more only to find the end
// of a longer known line.
std::vector<TLineSpan> LinesAround(int fd, std::uint64_t size, const TextLayout &layout,
    const TLineStart &known, std::int64_t before, std::int64_t after);
