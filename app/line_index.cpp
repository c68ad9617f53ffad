// Where the lines of a large text file start, kept sparse so that it costs little memory.
#include "line_index.h"

#include <algorithm>

TLineIndex::TLineIndex(const TextLayout &layout)
    : FLayout(layout)
    , FWalker(layout)
{
    FLastMark = {1, layout.bom};
    FMarks.push_back(FLastMark);
}

void TLineIndex::Feed(std::string_view bytes)
{
    // The byte-order mark is no part of the first line.
    std::size_t skip = 0;
    if (FOffset < FLayout.bom)
        skip = static_cast<std::size_t>(
            std::min<std::uint64_t>(FLayout.bom - FOffset, bytes.size()));
    std::uint64_t offset = FOffset + skip;
    FOffset += bytes.size();
    bytes.remove_prefix(skip);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t n = bytes.size();
    if (FLayout.unit > 1) {
        if (!FCarry.empty()) {
            const std::size_t take = std::min(FLayout.unit - FCarry.size(), n);
            FCarry.append(bytes.substr(0, take));
            p += take;
            n -= take;
            if (FCarry.size() == FLayout.unit) {
                const std::string unit = std::move(FCarry);
                FCarry.clear();
                Walk(reinterpret_cast<const unsigned char *>(unit.data()), unit.size(), offset);
            }
            offset += take;
        }
        const std::size_t whole = n - n % FLayout.unit;
        Walk(p, whole, offset);
        FCarry.append(reinterpret_cast<const char *>(p) + whole, n - whole);
    } else {
        Walk(p, n, offset);
    }
    Publish();
}

void TLineIndex::LineBreakBefore(std::uint64_t nextOffset)
{
    ++FBreaks;
    const std::int64_t line = FBreaks + 1;
    if ((line - 1) % LinesPerMark == 0 || nextOffset - FLastMark.offset >= BytesPerMark) {
        FLastMark = {line, nextOffset};
        FNew.push_back(FLastMark);
    }
}

// Keeps the line starts the walker finds, and whether text follows the last one.
struct TLineIndex::TWalkSink
{
    TLineIndex &index;
    bool Break(std::uint64_t, std::uint64_t next)
    {
        index.LineBreakBefore(next);
        index.FTextSinceBreak = false;
        return true;
    }
    void CrLf(std::uint64_t next)
    {
        // CR LF is one break: a line start kept after the CR moves past the LF.
        if (!index.FNew.empty() && index.FNew.back().offset + index.FLayout.unit == next)
            index.FNew.back().offset = next;
        if (index.FLastMark.offset + index.FLayout.unit == next)
            index.FLastMark.offset = next;
        index.FTextSinceBreak = false;
    }
    bool Text(std::size_t, std::size_t)
    {
        index.FTextSinceBreak = true;
        return true;
    }
};

void TLineIndex::Walk(const unsigned char *p, std::size_t n, std::uint64_t offset)
{
    std::size_t i = 0;
    if (FLayout.unit == 1) {
        // Stretches in which no line start is to be kept are only counted; one that holds
        // such a start, or begins with the LF of a CR LF that may move one, is walked.
        constexpr std::size_t Stretch = 4096;
        for (; n - i >= Stretch; i += Stretch) {
            if (!(FWalker.AfterCr() && p[i] == '\n')) {
                LineBreakWalker counter = FWalker;
                const std::int64_t breaks = counter.Count(p + i, Stretch);
                const std::uint64_t end = offset + i + Stretch;
                const bool mark = (FBreaks + breaks) / LinesPerMark != FBreaks / LinesPerMark
                    || (breaks > 0 && end - FLastMark.offset >= BytesPerMark);
                if (!mark) {
                    FWalker = counter;
                    FBreaks += breaks;
                    const unsigned char last = p[i + Stretch - 1];
                    FTextSinceBreak = last != '\n' && last != '\r';
                    continue;
                }
            }
            FWalker.Walk(p + i, Stretch, offset + i, TWalkSink {*this});
        }
    }
    FWalker.Walk(p + i, n - i, offset + i, TWalkSink {*this});
}

void TLineIndex::Publish()
{
    // A start kept right after a CR may still move past an LF not yet fed.
    std::size_t ready = FNew.size();
    if (ready > 0 && FWalker.AfterCr() && FNew.back().offset == FOffset - FCarry.size())
        --ready;
    std::lock_guard lock(FLock);
    FMarks.insert(FMarks.end(), FNew.begin(), FNew.begin() + static_cast<std::ptrdiff_t>(ready));
    FNew.erase(FNew.begin(), FNew.begin() + static_cast<std::ptrdiff_t>(ready));
    FPublishedBreaks = FBreaks;
    FPublishedOffset = FOffset;
}

void TLineIndex::Finish()
{
    FCarry.clear();
    std::lock_guard lock(FLock);
    FMarks.insert(FMarks.end(), FNew.begin(), FNew.end());
    FNew.clear();
    // The text after the last break is a line only when it is not empty.
    FTotalLines = FBreaks + (FTextSinceBreak ? 1 : 0);
    FPublishedBreaks = FBreaks;
    FPublishedOffset = FOffset;
    FComplete = true;
}

std::int64_t TLineIndex::CompleteLines() const
{
    std::lock_guard lock(FLock);
    return FComplete ? FTotalLines : FPublishedBreaks;
}

bool TLineIndex::Complete() const
{
    std::lock_guard lock(FLock);
    return FComplete;
}

std::uint64_t TLineIndex::BytesFed() const
{
    std::lock_guard lock(FLock);
    return FPublishedOffset;
}

TLineStart TLineIndex::StartAtOrBefore(std::int64_t line) const
{
    std::lock_guard lock(FLock);
    auto after = std::upper_bound(FMarks.begin(), FMarks.end(), line,
        [](std::int64_t l, const TLineStart &mark) { return l < mark.line; });
    return after == FMarks.begin() ? FMarks.front() : *std::prev(after);
}

std::size_t TLineIndex::MemoryUsed() const
{
    std::lock_guard lock(FLock);
    return sizeof(*this) + FMarks.capacity() * sizeof(TLineStart);
}
