// The lines around a line start learned elsewhere, read straight from the file without its
// line index.
#include "line_neighbourhood.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

constexpr std::uint64_t BytesBefore = 256 * 1024;
constexpr std::uint64_t BytesAfter = 256 * 1024;
constexpr std::size_t BlockSize = 1 << 16;

} // namespace

std::vector<TLineSpan> LinesAround(int fd, std::uint64_t size, const TTextLayout &layout,
    const TLineStart &known, std::int64_t before, std::int64_t after)
{
    const std::uint64_t unit = layout.unit;
    if (fd < 0 || known.line < 1 || known.offset < layout.bom || known.offset > size
        || (known.offset - layout.bom) % unit != 0)
        return {};
    std::uint64_t back = std::min(known.offset - layout.bom, BytesBefore);
    back -= back % unit;
    const std::uint64_t from = known.offset - back;
    const std::unique_ptr<unsigned char[]> block(new unsigned char[BlockSize]);

    // Whether from begins a line, and whether it follows a CR (an LF there ends no line).
    bool startKnown = from == layout.bom;
    bool pendingCr = false;
    if (!startKnown) {
        if (::pread(fd, block.get(), unit, static_cast<off_t>(from - unit))
            != static_cast<ssize_t>(unit))
            return {};
        const std::uint32_t cu = CodeUnitAt(block.get(), layout);
        startKnown = cu == '\r' || cu == '\n';
        pendingCr = cu == '\r';
    }

    std::vector<TLineSpan> spans;
    std::uint64_t lineBegin = from;
    std::ptrdiff_t knownAt = -1; // index of the known line among spans
    auto endLine = [&](std::uint64_t breakAt, std::uint64_t next) {
        if (startKnown) {
            if (lineBegin == known.offset)
                knownAt = static_cast<std::ptrdiff_t>(spans.size());
            spans.push_back({0, lineBegin, breakAt});
        }
        startKnown = true;
        lineBegin = next;
    };
    // Enough read: the known line has ended and the lines or bytes after it are reached.
    auto enough = [&](std::uint64_t pos) {
        if (knownAt < 0 || lineBegin <= known.offset)
            return false;
        const auto linesAfter = static_cast<std::int64_t>(spans.size()) - 1 - knownAt;
        return linesAfter >= after || pos - known.offset >= BytesAfter;
    };
    std::uint64_t pos = from;
    while (pos < size && !enough(pos)) {
        const ssize_t n = ::pread(fd, block.get(), BlockSize, static_cast<off_t>(pos));
        if (n <= 0)
            return {};
        const std::size_t whole = static_cast<std::size_t>(n) - static_cast<std::size_t>(n) % unit;
        if (whole == 0)
            break;
        for (std::size_t i = 0; i < whole; i += unit) {
            const std::uint32_t cu = CodeUnitAt(block.get() + i, layout);
            if (cu == '\n' && pendingCr) {
                pendingCr = false;
                lineBegin += unit;
                continue;
            }
            pendingCr = cu == '\r';
            if (cu == '\r' || cu == '\n') {
                endLine(pos + i, pos + i + unit);
                if (enough(pos + i))
                    break;
            } else if (unit == 1) {
                // Skip quickly to the next line break.
                const auto *found = std::find_if(block.get() + i + 1, block.get() + whole,
                    [](unsigned char c) { return c == '\n' || c == '\r'; });
                i = static_cast<std::size_t>(found - block.get()) - 1;
            }
        }
        pos += whole;
    }
    // The last line of a file without a final line break.
    if (pos >= size && lineBegin < size && !enough(pos))
        endLine(size, size);
    if (knownAt < 0)
        return {};
    // The line numbers follow from the known one; from the file's first line they must agree.
    const std::int64_t firstLine = known.line - knownAt;
    if (firstLine < 1 || (from == layout.bom && firstLine != 1))
        return {};
    for (std::size_t i = 0; i < spans.size(); ++i)
        spans[i].line = firstLine + static_cast<std::int64_t>(i);
    const std::int64_t keepFrom = std::max<std::int64_t>(0, knownAt - before);
    const std::int64_t keepTo
        = std::min<std::int64_t>(static_cast<std::int64_t>(spans.size()), knownAt + after + 1);
    return {spans.begin() + keepFrom, spans.begin() + keepTo};
}
