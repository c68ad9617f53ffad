// Where the lines of a large text file start, kept sparse so that it costs little memory.
#pragma once

#include "line_breaks.h"
#include "text_layout.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// A line's number (1-based) and the file offset of its first byte.
struct TLineStart
{
    std::int64_t line = 1;
    std::uint64_t offset = 0;
};

// Line starts of a file fed in order, chunk by chunk, from one thread while others read it.
// Lines end at LF, CR LF or a lone CR, as the XML parser counts them. Only every
// LinesPerMark-th line start is kept, and one at least every BytesPerMark bytes, so a reader
// finds any line by scanning a little from the nearest kept start.
class TLineIndex
{
public:
    static constexpr std::int64_t LinesPerMark = 1024;
    static constexpr std::uint64_t BytesPerMark = 1 << 20;

    explicit TLineIndex(const TextLayout &layout);

    // The next bytes of the file, from offset 0 (byte-order mark included).
    void Feed(std::string_view bytes);
    // The file ends after the bytes fed.
    void Finish();

    // Lines whose end is known: every line when Complete(), otherwise those before the last
    // line break fed. A final line break does not open an empty last line.
    std::int64_t CompleteLines() const;
    bool Complete() const;
    std::uint64_t BytesFed() const;
    // The kept line start nearest before or at the line.
    TLineStart StartAtOrBefore(std::int64_t line) const;
    // Bytes held by the index.
    std::size_t MemoryUsed() const;

private:
    struct TWalkSink;
    void Walk(const unsigned char *p, std::size_t n, std::uint64_t offset);
    void LineBreakBefore(std::uint64_t nextOffset);
    void Publish();

    TextLayout FLayout;
    // State of the feeding thread.
    LineBreakWalker FWalker;
    std::uint64_t FOffset = 0;
    std::string FCarry; // an incomplete code unit
    std::int64_t FBreaks = 0;
    bool FTextSinceBreak = false; // a character follows the last line break
    std::vector<TLineStart> FNew; // marks not yet published
    TLineStart FLastMark;
    // Shared with readers.
    mutable std::mutex FLock;
    std::vector<TLineStart> FMarks;
    std::int64_t FPublishedBreaks = 0;
    std::uint64_t FPublishedOffset = 0;
    bool FComplete = false;
    std::int64_t FTotalLines = 0;
};
