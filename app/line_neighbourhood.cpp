// The lines around a line start learned elsewhere, read straight from the file without its
// line index.
#include "line_neighbourhood.h"

#include "line_walk.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr std::uint64_t BytesBefore = 256 * 1024;
constexpr std::uint64_t BytesAfter = 256 * 1024;

} // namespace

std::vector<TLineSpan> LinesAround(int fd, std::uint64_t size, const TextLayout &layout,
    const TLineStart &known, std::int64_t before, std::int64_t after)
{
    const std::uint64_t unit = layout.unit;
    if (fd < 0 || known.line < 1 || known.offset < layout.bom || known.offset > size
        || (known.offset - layout.bom) % unit != 0)
        return {};
    std::uint64_t back = std::min(known.offset - layout.bom, BytesBefore);
    back -= back % unit;
    const std::uint64_t from = known.offset - back;

    // Whether from begins a line, and whether it follows a CR (an LF there ends no line).
    bool startKnown = from == layout.bom;
    bool pendingCr = false;
    if (!startKnown) {
        unsigned char previous[4] = {};
        if (::pread(fd, previous, unit, static_cast<off_t>(from - unit))
            != static_cast<ssize_t>(unit))
            return {};
        const std::uint32_t cu = CodeUnitAt(previous, layout);
        startKnown = cu == '\r' || cu == '\n';
        pendingCr = cu == '\r';
    }

    std::vector<TLineSpan> spans;
    std::ptrdiff_t knownAt = -1; // index of the known line among spans
    auto endLine = [&](std::uint64_t begin, std::uint64_t lineBreak) {
        if (startKnown) {
            if (begin == known.offset)
                knownAt = static_cast<std::ptrdiff_t>(spans.size());
            spans.push_back({0, begin, lineBreak});
        }
        startKnown = true;
    };
    // Enough read: the known line has ended and the lines or bytes after it are reached.
    auto enough = [&](std::uint64_t lineBegin, std::uint64_t pos) {
        if (knownAt < 0 || lineBegin <= known.offset)
            return false;
        const auto linesAfter = static_cast<std::int64_t>(spans.size()) - 1 - knownAt;
        return linesAfter >= after || pos - known.offset >= BytesAfter;
    };
    TLineWalkCalls calls;
    calls.lineEnd = [&](std::uint64_t begin, std::uint64_t lineBreak, std::uint64_t next) {
        endLine(begin, lineBreak);
        return !enough(next, lineBreak);
    };
    calls.goOn = [&](const TLineWalkEnd &sofar) { return !enough(sofar.lineBegin, sofar.pos); };
    const TLineWalkEnd end = WalkLines(fd, layout, from, pendingCr, size, calls);
    if (end.failed)
        return {};
    // The last line of a file without a final line break.
    if (end.pos >= size && end.lineBegin < size && !enough(end.lineBegin, end.pos))
        endLine(end.lineBegin, size);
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
