// Finds the line breaks of a text given block by block, as the XML parser counts lines.
#pragma once

#include "text_layout.h"

#include <cstddef>
#include <cstdint>

// Lines end at LF, CR LF or a lone CR. The walker keeps whether the last code unit walked was
// a CR, so the blocks may be cut anywhere between code units; a caller carries an incomplete
// code unit at a block's end over to the next block.
class LineBreakWalker
{
public:
    // afterCr: the text walked before the first block ended with a CR, so an LF that opens the
    // first block ends no line.
    explicit LineBreakWalker(const TextLayout &layout, bool afterCr = false)
        : FUnit(layout.unit)
        , FBigEndian(layout.bigEndian)
        , FAfterCr(afterCr)
    {
    }

    // Walks the whole code units of the n bytes at p, which lie at the given file offset, and
    // tells the sink what it finds, in order:
    //   bool Break(std::uint64_t lineBreak, std::uint64_t next): a CR, or an LF not after a
    //     CR, at offset lineBreak; the next line begins at next (just after it);
    //   void CrLf(std::uint64_t next): the LF of a CR LF, which ends no line of its own: the
    //     line begun after the CR begins at next instead;
    //   bool Text(std::size_t from, std::size_t to) (optional): code units p[from, to) that
    //     hold no line break.
    // Break or Text returning false stops the walk. Returns the index in p up to which the
    // bytes were walked: that of the first incomplete code unit, or just past where it stopped.
    template <class Sink>
    std::size_t Walk(const unsigned char *p, std::size_t n, std::uint64_t offset, Sink &&sink)
    {
        const std::size_t whole = n - n % FUnit;
        std::size_t i = 0;
        while (i < whole) {
            const std::size_t at
                = FUnit == 1 ? NextBreakByte(p, i, whole) : NextBreakUnit(p, i, whole);
            if (at > i) {
                FAfterCr = false;
                if constexpr (requires { sink.Text(i, at); }) {
                    if (!sink.Text(i, at))
                        return at;
                }
            }
            if (at == whole)
                break;
            const bool cr = UnitAt(p + at) == '\r';
            i = at + FUnit;
            if (!cr && FAfterCr) {
                FAfterCr = false;
                sink.CrLf(offset + i);
                continue;
            }
            FAfterCr = cr;
            if (!sink.Break(offset + at, offset + i))
                return i;
        }
        return whole;
    }

    // Counts the line breaks in the whole code units of the n bytes at p, as Walk would find
    // them.
    std::int64_t Count(const unsigned char *p, std::size_t n);

    // Whether the last code unit walked or counted was a CR.
    bool AfterCr() const { return FAfterCr; }

    // Index of the first CR or LF byte in p[from, n), or n: the search of single-byte text.
    static std::size_t NextBreakByte(const unsigned char *p, std::size_t from, std::size_t n);
    // Index just past the last CR or LF byte of the n bytes at p, where the last line in them
    // begins; 0 when they hold none.
    static std::size_t LastLineStartByte(const unsigned char *p, std::size_t n)
    {
        while (n > 0 && p[n - 1] != '\n' && p[n - 1] != '\r')
            --n;
        return n;
    }

private:
    std::uint32_t UnitAt(const unsigned char *p) const
    {
        if (FUnit == 1)
            return p[0];
        if (FUnit == 2)
            return FBigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
        return FBigEndian ? (std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3])
                          : (std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]);
    }
    std::size_t NextBreakUnit(const unsigned char *p, std::size_t from, std::size_t n) const
    {
        for (; from < n; from += FUnit) {
            const std::uint32_t cu = UnitAt(p + from);
            if (cu == '\n' || cu == '\r')
                return from;
        }
        return n;
    }

    std::size_t FUnit;
    bool FBigEndian;
    bool FAfterCr;
};
