// Reads an open text file block by block from a line's start and finds where its lines end.
#include "line_walk.h"

#include <memory>
#include <unistd.h>

namespace {

constexpr std::size_t BlockSize = 1 << 16;

} // namespace

TLineWalkEnd WalkLines(int fd, const TextLayout &layout, std::uint64_t from, bool afterCr,
    std::uint64_t size, const TLineWalkCalls &calls)
{
    TLineWalkEnd end;
    end.pos = from;
    end.lineBegin = from;
    LineBreakWalker walker(layout, afterCr);
    struct Sink
    {
        TLineWalkEnd &end;
        const TLineWalkCalls &calls;
        bool Break(std::uint64_t lineBreak, std::uint64_t next)
        {
            const std::uint64_t begin = end.lineBegin;
            end.lineBegin = next;
            end.stopped = !calls.lineEnd(begin, lineBreak, next);
            return !end.stopped;
        }
        // The LF of a CR LF: the line begins after it.
        void CrLf(std::uint64_t next) { end.lineBegin = next; }
    };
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
        const std::size_t whole
            = static_cast<std::size_t>(n) - static_cast<std::size_t>(n) % layout.unit;
        if (whole == 0)
            break;
        walker.Walk(block.get(), whole, end.pos, Sink {end, calls});
        end.pos += whole;
    }
    return end;
}
