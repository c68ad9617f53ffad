// Reads an open text file block by block from a line's start and finds where its lines end.
#include "line_walk.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

constexpr std::size_t BlockSize = 1 << 16;

} // namespace

TLineWalkEnd WalkLines(int fd, const TTextLayout &layout, std::uint64_t from, bool afterCr,
    std::uint64_t size, const TLineWalkCalls &calls)
{
    const std::size_t unit = layout.unit;
    TLineWalkEnd end;
    end.pos = from;
    end.lineBegin = from;
    bool pendingCr = afterCr;
    const std::unique_ptr<unsigned char[]> block(new unsigned char[BlockSize]);
    while (end.pos < size && !end.stopped) {
        if (calls.goOn && !calls.goOn(end)) {
            end.stopped = true;
            break;
        }
        const ssize_t n = ::pread(fd, block.get(), BlockSize, static_cast<off_t>(end.pos));
        if (n <= 0) {
            end.failed = true;
            break;
        }
        const std::size_t whole = static_cast<std::size_t>(n) - static_cast<std::size_t>(n) % unit;
        if (whole == 0)
            break;
        for (std::size_t i = 0; i < whole && !end.stopped; i += unit) {
            const std::uint32_t cu = CodeUnitAt(block.get() + i, layout);
            if (cu == '\n' && pendingCr) {
                // The LF of a CR LF: the line begins after it.
                pendingCr = false;
                end.lineBegin += unit;
                continue;
            }
            pendingCr = cu == '\r';
            if (cu == '\r' || cu == '\n') {
                const std::uint64_t begin = end.lineBegin;
                const std::uint64_t lineBreak = end.pos + i;
                end.lineBegin = lineBreak + unit;
                end.stopped = !calls.lineEnd(begin, lineBreak, end.lineBegin);
            } else if (unit == 1) {
                // Skip quickly to the next line break.
                const auto *found = std::find_if(block.get() + i + 1, block.get() + whole,
                    [](unsigned char c) { return c == '\n' || c == '\r'; });
                i = static_cast<std::size_t>(found - block.get()) - 1;
            }
        }
        end.pos += whole;
    }
    return end;
}
