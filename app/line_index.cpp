#include "line_index.h"

#include "text.h"
#include "xml_encoding.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TTextLayout XmlTextLayout(std::string_view head)
{
    TTextLayout layout;
    const std::string encoding = DetectXmlEncoding(head);
    const std::string up = text::AsciiUpper(encoding);
    const bool wide16 = text::StartsWith(up, "UTF-16") || text::StartsWith(up, "UCS-2");
    const bool wide32 = text::StartsWith(up, "UTF-32") || text::StartsWith(up, "UCS-4");
    if (wide16 || wide32) {
        layout.unit = wide16 ? 2 : 4;
        layout.bigEndian = up.find("BE") != std::string::npos;
        layout.utf8 = false;
        layout.charset
            = std::string(wide16 ? "UTF-16" : "UTF-32") + (layout.bigEndian ? "BE" : "LE");
    } else {
        layout.utf8 = up == "UTF-8" || up == "UTF8";
        layout.charset = encoding;
    }
    layout.bom = ByteOrderMarkLength(head);
    try {
        text::ToUtf8("", layout.charset.c_str());
    } catch (const std::exception &) {
        // A character set this system cannot convert: the bytes show as UTF-8 as far as they go.
        layout.charset = "UTF-8";
        layout.utf8 = layout.unit == 1;
    }
    return layout;
}

std::string DecodeText(std::string_view bytes, const TTextLayout &layout)
{
    return text::ToUtf8(bytes, layout.charset.c_str());
}

std::uint32_t CodeUnitAt(const unsigned char *p, const TTextLayout &layout)
{
    if (layout.unit == 2)
        return layout.bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
    if (layout.unit == 4)
        return layout.bigEndian ? (std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3])
                                : (std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]);
    return p[0];
}

TLineIndex::TLineIndex(const TTextLayout &layout)
    : FLayout(layout)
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
                ScanUnits(
                    reinterpret_cast<const unsigned char *>(unit.data()), unit.size(), offset);
            }
            offset += take;
        }
        const std::size_t whole = n - n % FLayout.unit;
        ScanUnits(p, whole, offset);
        FCarry.append(reinterpret_cast<const char *>(p) + whole, n - whole);
    } else {
        ScanBytesFast(p, n, offset);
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

void TLineIndex::ScanUnits(const unsigned char *p, std::size_t n, std::uint64_t offset)
{
    const std::size_t unit = FLayout.unit;
    for (std::size_t i = 0; i < n; i += unit) {
        const std::uint32_t cu = CodeUnitAt(p + i, FLayout);
        if (cu == '\r') {
            LineBreakBefore(offset + i + unit);
            FPendingCr = true;
            FTextSinceBreak = false;
        } else if (cu == '\n') {
            if (FPendingCr) {
                // CR LF is one break: a line start kept after the CR moves past the LF.
                if (!FNew.empty() && FNew.back().offset == offset + i)
                    FNew.back().offset += unit;
                if (FLastMark.offset == offset + i)
                    FLastMark.offset += unit;
            } else {
                LineBreakBefore(offset + i + unit);
            }
            FPendingCr = false;
            FTextSinceBreak = false;
        } else {
            FPendingCr = false;
            FTextSinceBreak = true;
        }
    }
}

void TLineIndex::ScanBytesFast(const unsigned char *p, std::size_t n, std::uint64_t offset)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time; a group that holds a line start to keep goes unit by unit.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        if ((lfs | crs) == 0) {
            FPendingCr = false;
            FTextSinceBreak = true;
            continue;
        }
        const unsigned crBefore = (crs << 1) | (FPendingCr ? 1u : 0u);
        const auto breaks
            = static_cast<std::int64_t>(std::popcount(crs) + std::popcount(lfs & ~crBefore));
        const std::uint64_t end = offset + i + 16;
        const bool mark = (FBreaks + breaks) / LinesPerMark != FBreaks / LinesPerMark
            || (breaks > 0 && end - FLastMark.offset >= BytesPerMark)
            || (FPendingCr && (lfs & 1u) && FLastMark.offset == offset + i);
        if (mark) {
            ScanUnits(p + i, 16, offset + i);
            continue;
        }
        FBreaks += breaks;
        FPendingCr = (crs >> 15) & 1u;
        FTextSinceBreak = std::bit_width(lfs | crs) < 16;
    }
#endif
    ScanUnits(p + i, n - i, offset + i);
}

void TLineIndex::Publish()
{
    // A start kept right after a CR may still move past an LF not yet fed.
    std::size_t ready = FNew.size();
    if (ready > 0 && FPendingCr && FNew.back().offset == FOffset - FCarry.size())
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
