// Reads the source lines of findings from the file in one pass.
#include "source_lines.h"

#include "file_descriptor.h"
#include "text.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Layout
{
    std::size_t unit = 1; // bytes per code unit
    bool bigEndian = false;
    std::size_t skip = 0; // byte-order mark
    bool utf8 = false; // characters are counted by lead bytes
};

Layout LayoutFor(const std::string &encoding, std::string_view head)
{
    Layout layout;
    const std::string up = text::AsciiUpper(encoding);
    if (text::StartsWith(up, "UTF-16") || text::StartsWith(up, "UCS-2")) {
        layout.unit = 2;
        layout.bigEndian = up.find("BE") != std::string::npos;
    } else if (text::StartsWith(up, "UTF-32") || text::StartsWith(up, "UCS-4")) {
        layout.unit = 4;
        layout.bigEndian = up.find("BE") != std::string::npos;
    } else {
        layout.utf8 = up == "UTF-8" || up == "UTF8";
    }
    layout.skip = ByteOrderMarkLength(head);
    return layout;
}

std::string IconvName(const std::string &encoding, const Layout &layout)
{
    if (layout.unit == 2)
        return layout.bigEndian ? "UTF-16BE" : "UTF-16LE";
    if (layout.unit == 4)
        return layout.bigEndian ? "UTF-32BE" : "UTF-32LE";
    return encoding;
}

// Requests on one line that show the same characters: those whose window ends at the same
// character of the line.
struct Window
{
    std::size_t limit; // last character of the line shown
    std::size_t first; // the requests, [first, last) of the sorted list
    std::size_t last;
};

// Character of a window's end: the column plus half the window, and never before the end of
// the first full window.
std::size_t WindowLimit(const SourceLineRequest &request)
{
    const auto column = static_cast<std::size_t>(std::max<std::int64_t>(request.column, 1));
    return std::max(column + MaxSourceTextLength / 2, MaxSourceTextLength);
}

// Removes the first n characters of text whose characters are single code units of the
// given size, or UTF-8 sequences when utf8 is set.
void DropLeadingChars(std::string &bytes, std::size_t n, bool utf8, std::size_t unit)
{
    if (!utf8) {
        bytes.erase(0, std::min(bytes.size(), n * unit));
        return;
    }
    std::size_t cut = 0;
    for (; n > 0 && cut < bytes.size(); --n) {
        ++cut;
        while (cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            ++cut;
    }
    bytes.erase(0, cut);
}

// The last characters of the line read so far, between one and two windows of them: every
// character is kept once, however many requests look at it.
class LineTail
{
public:
    LineTail(bool utf8, std::size_t unit)
        : FUtf8(utf8)
        , FUnit(unit)
    {
    }
    void Clear()
    {
        FBytes.clear();
        FChars = 0;
    }
    void Append(std::string_view codeUnit, bool startsChar)
    {
        if (startsChar && ++FChars > 2 * MaxSourceTextLength) {
            DropLeadingChars(FBytes, FChars - 1 - MaxSourceTextLength, FUtf8, FUnit);
            FChars = MaxSourceTextLength + 1;
        }
        FBytes.append(codeUnit);
    }
    // The bytes of the last window's worth of characters.
    std::string_view Shown() const
    {
        if (FChars <= MaxSourceTextLength)
            return FBytes;
        std::size_t drop = FChars - MaxSourceTextLength;
        if (!FUtf8)
            return std::string_view(FBytes).substr(drop * FUnit);
        std::size_t cut = 0;
        for (; drop > 0 && cut < FBytes.size(); --drop) {
            ++cut;
            while (cut < FBytes.size() && (static_cast<unsigned char>(FBytes[cut]) & 0xC0) == 0x80)
                ++cut;
        }
        return std::string_view(FBytes).substr(cut);
    }

private:
    bool FUtf8;
    std::size_t FUnit;
    std::string FBytes;
    std::size_t FChars = 0;
};

std::uint32_t CodeUnitAt(const char *p, const Layout &layout)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    if (layout.unit == 1)
        return u[0];
    if (layout.unit == 2)
        return layout.bigEndian ? (u[0] << 8 | u[1]) : (u[1] << 8 | u[0]);
    return layout.bigEndian ? (std::uint32_t(u[0]) << 24 | u[1] << 16 | u[2] << 8 | u[3])
                            : (std::uint32_t(u[3]) << 24 | u[2] << 16 | u[1] << 8 | u[0]);
}

// Whether the start of a file is that of an XML document: after the byte-order mark and any
// blanks and line breaks comes '<'.
bool StartsLikeXml(std::string_view head, const Layout &layout)
{
    for (std::size_t i = layout.skip; i + layout.unit <= head.size(); i += layout.unit) {
        const std::uint32_t cu = CodeUnitAt(head.data() + i, layout);
        if (cu != ' ' && cu != '\t' && cu != '\r' && cu != '\n')
            return cu == '<';
    }
    return false;
}

} // namespace

bool FetchSourceLines(const std::string &path, std::vector<SourceLineRequest> &requests,
    const SourceLineOptions &options)
{
    if (requests.empty())
        return true;
    // Opened without waiting, so that a FIFO cannot block; anything but a regular file is
    // left alone.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    return FetchSourceLines(file.Get(), requests, options);
}

bool FetchSourceLines(
    int fd, std::vector<SourceLineRequest> &asked, const SourceLineOptions &options)
{
    if (asked.empty())
        return true;
    // The requests in the order of the file; the caller's stay in the order given.
    std::vector<SourceLineRequest *> requests;
    requests.reserve(asked.size());
    for (SourceLineRequest &request : asked)
        requests.push_back(&request);
    std::stable_sort(requests.begin(), requests.end(), [](const auto *a, const auto *b) {
        return a->line < b->line || (a->line == b->line && a->column < b->column);
    });
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // A file that grows while it is read is read only as far as it was long at the start.
    const auto size = static_cast<std::uint64_t>(st.st_size);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    constexpr std::size_t ChunkSize = 1 << 20;
    std::unique_ptr<char[]> chunk(new char[ChunkSize]);
    std::string head;
    {
        const ssize_t n = ::pread(fd, chunk.get(), std::min<std::uint64_t>(4096, size), 0);
        if (n < 0)
            return false;
        head.assign(chunk.get(), static_cast<std::size_t>(n));
    }
    const std::string encoding = DetectXmlEncoding(head);
    const Layout layout = LayoutFor(encoding, head);
    if (options.onlyXml && !StartsLikeXml(head, layout))
        return true;
    std::string iconvName = IconvName(encoding, layout);
    try {
        text::ToUtf8("", iconvName.c_str());
    } catch (const std::exception &) {
        // An encoding this system cannot convert: show the bytes as UTF-8 as far as they go.
        iconvName = "UTF-8";
    }

    std::int64_t line = options.startLine;
    std::size_t lineChars = 0; // characters of the current line seen so far
    std::size_t next = 0; // first request not on an earlier line
    std::vector<Window> windows; // of the current line, by their limits
    std::size_t open = 0; // first window of the line not yet filled in
    LineTail tail(layout.utf8, layout.unit);
    bool pendingCr = false;
    std::string carry; // an incomplete code unit at the end of a chunk
    // Offset of the current line's first byte.
    std::uint64_t lineStart = std::max<std::uint64_t>(layout.skip, options.startOffset);

    // The current line begins at the given offset: its requests learn where.
    auto placeLine = [&](std::uint64_t at) {
        lineStart = at;
        for (std::size_t i = next; i < requests.size() && requests[i]->line == line; ++i)
            requests[i]->offset = static_cast<std::int64_t>(at);
    };
    auto startLine = [&] {
        windows.clear();
        open = 0;
        tail.Clear();
        lineChars = 0;
        while (next < requests.size() && requests[next]->line < line)
            ++next;
        for (std::size_t i = next; i < requests.size() && requests[i]->line == line; ++i) {
            const std::size_t limit = WindowLimit(*requests[i]);
            if (!windows.empty() && windows.back().limit == limit)
                windows.back().last = i + 1;
            else
                windows.push_back({limit, i, i + 1});
        }
        placeLine(lineStart);
    };
    // The windows that end at the last character read get the text shown.
    auto fill = [&](std::size_t upTo) {
        for (; open < windows.size() && windows[open].limit <= upTo; ++open) {
            const std::string shown = text::ToUtf8(tail.Shown(), iconvName.c_str());
            for (std::size_t i = windows[open].first; i < windows[open].last; ++i)
                requests[i]->text = shown;
        }
    };
    auto finishLine = [&](std::uint64_t nextLineStart) {
        fill(static_cast<std::size_t>(-1));
        ++line;
        lineStart = nextLineStart;
        startLine();
    };

    startLine();
    std::uint64_t offset = lineStart;
    while (next < requests.size() && offset < size) {
        if (options.cancel && options.cancel->load(std::memory_order_relaxed))
            return false;
        const ssize_t n = ::pread(fd, chunk.get(),
            std::min<std::uint64_t>(ChunkSize, size - offset), static_cast<off_t>(offset));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        // File offset of data[0]: the carried bytes come before the chunk read.
        const std::uint64_t base = offset - carry.size();
        offset += static_cast<std::uint64_t>(n);
        std::string_view data(chunk.get(), static_cast<std::size_t>(n));
        std::string joined;
        if (!carry.empty()) {
            joined = carry;
            joined.append(data);
            data = joined;
            carry.clear();
        }
        const std::size_t whole = data.size() - data.size() % layout.unit;
        carry.assign(data.substr(whole));
        // Next LF and next CR at or after a place, each searched again only once passed, so
        // that skipping costs two searches of the chunk at most however its lines break.
        std::size_t nextLf = 0;
        std::size_t nextCr = 0;
        const auto nextOf = [&](std::size_t &cached, char c, std::size_t from) {
            if (cached < from) {
                const void *hit = std::memchr(data.data() + from, c, whole - from);
                cached = hit
                    ? static_cast<std::size_t>(static_cast<const char *>(hit) - data.data())
                    : whole;
            }
            return cached;
        };
        for (std::size_t i = 0; i < whole && next < requests.size(); i += layout.unit) {
            const std::uint32_t cu = CodeUnitAt(data.data() + i, layout);
            if (cu == '\n' || cu == '\r') {
                if (cu == '\n' && pendingCr) {
                    // The LF of a CR LF: the line begins after it.
                    pendingCr = false;
                    placeLine(base + i + layout.unit);
                    continue;
                }
                pendingCr = cu == '\r';
                finishLine(base + i + layout.unit);
                continue;
            }
            pendingCr = false;
            if (open == windows.size()) {
                if (layout.unit == 1) {
                    // Skip quickly to the next line break.
                    i = std::min(nextOf(nextLf, '\n', i + 1), nextOf(nextCr, '\r', i + 1)) - 1;
                }
                continue;
            }
            const bool startsChar = !layout.utf8 || (cu & 0xC0) != 0x80;
            if (startsChar) {
                fill(lineChars);
                if (open == windows.size())
                    continue;
                ++lineChars;
            }
            tail.Append(data.substr(i, layout.unit), startsChar);
        }
    }
    if (next < requests.size())
        fill(static_cast<std::size_t>(-1));
    // A window cut inside a character sequence may decode to more characters than it held.
    for (SourceLineRequest *r : requests) {
        const std::size_t length = text::Utf8Length(r->text);
        if (length > MaxSourceTextLength)
            DropLeadingChars(r->text, length - MaxSourceTextLength, true, 1);
    }
    return true;
}
