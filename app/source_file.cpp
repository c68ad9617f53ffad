// A validated file read for the source view: its line index built in the background, lines
// read on demand, and whether it is still the file that was validated.
#include "source_file.h"

#include "line_walk.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Serves lines of a file while a second thread is still indexing it. The constructor opens the
// file, works out its text layout from the head and starts BuildIndex, which feeds FIndex. Lines
// come from the index as far as it has got, and beyond that from FNear, the lines around one known
// start. Spans gives byte ranges, which Text and Length read as characters. FNear has no lock, so
// the methods that use it belong on one thread.
constexpr std::size_t BlockSize = 1 << 16;
// Lines kept on either side of a known line start.
constexpr std::int64_t NearLines = 1000;

std::string ReadHead(int fd)
{
    std::string head(4096, '\0');
    // Runs before the constructor can check the descriptor, so a failed open or read gives an
    // empty head.
    const ssize_t n = fd < 0 ? 0 : ::pread(fd, head.data(), head.size(), 0);
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return head;
}

} // namespace

FileStamp StampOf(const std::string &path)
{
    return FileStamp::OfPath(path).value_or(FileStamp {});
}

// Members are initialised in the header's order: FFd has to stay before FLayout, which reads
// through it, and FLayout before FIndex.
TSourceFile::TSourceFile(const std::string &path, const FileStamp &expected)
    : FPath(path)
    , FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    , FExpected(expected)
    , FLayout(XmlTextLayout(ReadHead(FFd)))
    , FIndex(FLayout)
{
    // The stamp is taken from the open descriptor, so it describes the very file that will be
    // read, even if the path is replaced meanwhile.
    if (FFd < 0 || FileStamp::Of(FFd) != FExpected) {
        FReadFailed = true;
        FIndex.Finish();
        return;
    }
    FIndexer = std::jthread([this](std::stop_token stop) { BuildIndex(stop); });
}

TSourceFile::~TSourceFile()
{
    // The thread reads through FFd, so it has to end before the descriptor is closed; the
    // jthread's own join would come only after this body.
    if (FIndexer.joinable()) {
        FIndexer.request_stop();
        FIndexer.join();
    }
    if (FFd >= 0)
        ::close(FFd);
}

void TSourceFile::BuildIndex(std::stop_token stop)
{
    constexpr std::size_t ChunkSize = 1 << 20;
    const std::unique_ptr<char[]> chunk(new char[ChunkSize]);
    ::posix_fadvise(FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::uint64_t offset = 0;
    while (!stop.stop_requested()) {
        const ssize_t n = ::pread(FFd, chunk.get(), ChunkSize, static_cast<off_t>(offset));
        if (n < 0) {
            FReadFailed = true;
            break;
        }
        if (n == 0)
            break;
        FIndex.Feed(std::string_view(chunk.get(), static_cast<std::size_t>(n)));
        offset += static_cast<std::uint64_t>(n);
    }
    // A file that grew or shrank since validation counts as failed, but an indexing stopped early
    // does not. With a size of 3000000 the reads give 1048576, 1048576, 902848 and then 0, and the
    // sum agrees.
    if (offset != FExpected.size && !stop.stop_requested())
        FReadFailed = true;
    FIndex.Finish();
}

TSourceFile::TState TSourceFile::State() const
{
    // The path is looked at afresh on each call, as a file replaced under the same name leaves the
    // open descriptor on the old one.
    const FileStamp now = StampOf(FPath);
    if (FFd < 0 || !now.regular)
        return TState::Missing;
    if (FReadFailed || now != FExpected)
        return TState::Changed;
    return TState::Ready;
}

bool TSourceFile::SetKnownStart(const TLineStart &start)
{
    // Cleared first, so that a refused start leaves no lines of an earlier one behind.
    FNear.clear();
    if (State() != TState::Ready)
        return false;
    FNear = LinesAround(FFd, FExpected.size, FLayout, start, NearLines, NearLines);
    return !FNear.empty();
}

std::int64_t TSourceFile::LastKnownLine() const
{
    const std::int64_t indexed = FIndex.CompleteLines();
    return FNear.empty() ? indexed : std::max(indexed, FNear.back().line);
}

bool TSourceFile::Knows(std::int64_t line) const
{
    return (line >= 1 && line <= FIndex.CompleteLines())
        || (!FNear.empty() && line >= FNear.front().line && line <= FNear.back().line);
}

std::vector<TLineSpan> TSourceFile::Spans(std::int64_t first, std::int64_t count) const
{
    std::vector<TLineSpan> spans = IndexedSpans(first, count);
    // Starting after the last indexed line avoids duplicates: for 5 lines from 10, with 12
    // indexed, the index gives 10 to 12 and FNear may add 13 and 14.
    const std::int64_t next = spans.empty() ? first : spans.back().line + 1;
    for (const TLineSpan &span : FNear) {
        if (span.line >= next && span.line < first + count)
            spans.push_back(span);
    }
    return spans;
}

std::vector<TLineSpan> TSourceFile::IndexedSpans(std::int64_t first, std::int64_t count) const
{
    std::vector<TLineSpan> spans;
    const std::int64_t known = FIndex.CompleteLines();
    first = std::max<std::int64_t>(first, 1);
    count = std::min(count, known - first + 1);
    if (count <= 0 || FFd < 0)
        return spans;
    spans.reserve(static_cast<std::size_t>(count));
    // The mark may lie before the wanted line, so the walk counts up from it and keeps nothing
    // until first is reached.
    const TLineStart mark = FIndex.StartAtOrBefore(first);
    std::int64_t line = mark.line;
    TLineWalkCalls calls;
    calls.lineEnd = [&](std::uint64_t begin, std::uint64_t lineBreak, std::uint64_t) {
        if (line >= first)
            spans.push_back({line, begin, lineBreak});
        ++line;
        return static_cast<std::int64_t>(spans.size()) < count;
    };
    const TLineWalkEnd end = WalkLines(
        FFd, FLayout, mark.offset, false, std::numeric_limits<std::uint64_t>::max(), calls);
    // The last line of a file without a final line break.
    if (static_cast<std::int64_t>(spans.size()) < count && line >= first && line <= known
        && end.lineBegin < end.pos)
        spans.push_back({line, end.lineBegin, end.pos});
    return spans;
}

std::uint64_t TSourceFile::Advance(std::uint64_t begin, std::uint64_t end, std::int64_t chars) const
{
    if (!FLayout.utf8)
        return std::min(end, begin + static_cast<std::uint64_t>(chars) * FLayout.unit);
    const std::unique_ptr<unsigned char[]> block(new unsigned char[BlockSize]);
    std::uint64_t pos = begin;
    while (pos < end) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, end - pos));
        const ssize_t n = ::pread(FFd, block.get(), want, static_cast<off_t>(pos));
        if (n <= 0)
            return pos;
        for (ssize_t i = 0; i < n; ++i) {
            // Bytes of the form 10xxxxxx continue a character and are not counted. For 61 C3 A9 62
            // and chars 2, the count falls to 0 at C3, A9 is skipped and the result is begin + 3.
            // The count carries over from block to block, so a character may straddle two.
            if ((block[static_cast<std::size_t>(i)] & 0xC0) != 0x80 && chars-- == 0)
                return pos + static_cast<std::uint64_t>(i);
        }
        pos += static_cast<std::uint64_t>(n);
    }
    return end;
}

std::string TSourceFile::Text(
    const TLineSpan &span, std::int64_t fromChar, std::int64_t maxChars) const
{
    const std::uint64_t from = Advance(span.begin, span.end, fromChar);
    // Counting on from the first result keeps to at or after from; a fromChar past the line's end
    // gives an empty text.
    const std::uint64_t to = Advance(from, span.end, maxChars);
    std::string bytes(static_cast<std::size_t>(to - from), '\0');
    const ssize_t n = ::pread(FFd, bytes.data(), bytes.size(), static_cast<off_t>(from));
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return DecodeText(bytes, FLayout);
}

std::int64_t TSourceFile::Length(const TLineSpan &span) const
{
    if (!FLayout.utf8)
        return static_cast<std::int64_t>((span.end - span.begin) / FLayout.unit);
    const std::unique_ptr<unsigned char[]> block(new unsigned char[BlockSize]);
    std::int64_t chars = 0;
    for (std::uint64_t pos = span.begin; pos < span.end;) {
        const auto want
            = static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, span.end - pos));
        const ssize_t n = ::pread(FFd, block.get(), want, static_cast<off_t>(pos));
        if (n <= 0)
            break;
        // Counts the bytes that begin a character, the same rule as in Advance, so lengths and
        // positions agree.
        chars += std::count_if(
            block.get(), block.get() + n, [](unsigned char c) { return (c & 0xC0) != 0x80; });
        pos += static_cast<std::uint64_t>(n);
    }
    return chars;
}
