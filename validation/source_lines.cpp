#include "source_lines.h"

#include "text.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

struct FdCloser
{
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string DeclaredEncoding(std::string_view head)
{
    if (!text::StartsWith(head, "<?xml"))
        return {};
    const auto end = head.find("?>");
    const std::string_view decl = head.substr(0, end);
    const auto key = decl.find("encoding");
    if (key == std::string_view::npos)
        return {};
    auto pos = decl.find_first_of("\"'", key);
    if (pos == std::string_view::npos)
        return {};
    const char quote = decl[pos];
    const auto close = decl.find(quote, pos + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(decl.substr(pos + 1, close - pos - 1));
}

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
    if (text::StartsWith(head, "\xEF\xBB\xBF"))
        layout.skip = 3;
    else if (text::StartsWith(head, std::string_view("\xFF\xFE\x00\x00", 4))
        || text::StartsWith(head, std::string_view("\x00\x00\xFE\xFF", 4)))
        layout.skip = 4;
    else if (text::StartsWith(head, "\xFF\xFE") || text::StartsWith(head, "\xFE\xFF"))
        layout.skip = 2;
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

// One requested line being collected: the bytes of a window of at most
// MaxSourceTextLength characters that ends at the column plus half the window.
struct Collector
{
    SourceLineRequest *request;
    std::size_t limit; // characters of the line to take at most
    std::string bytes; // the characters kept
    std::size_t kept = 0; // how many characters bytes holds
    bool taking = false; // the last character started was kept
};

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

} // namespace

std::string DetectXmlEncoding(std::string_view head)
{
    if (text::StartsWith(head, "\xEF\xBB\xBF"))
        return "UTF-8";
    if (text::StartsWith(head, std::string_view("\xFF\xFE\x00\x00", 4)))
        return "UTF-32LE";
    if (text::StartsWith(head, std::string_view("\x00\x00\xFE\xFF", 4)))
        return "UTF-32BE";
    if (text::StartsWith(head, "\xFF\xFE"))
        return "UTF-16LE";
    if (text::StartsWith(head, "\xFE\xFF"))
        return "UTF-16BE";
    if (text::StartsWith(head, std::string_view("<\0?\0", 4)))
        return "UTF-16LE";
    if (text::StartsWith(head, std::string_view("\0<\0?", 4)))
        return "UTF-16BE";
    const std::string declared = DeclaredEncoding(head);
    return declared.empty() ? "UTF-8" : declared;
}

bool FetchSourceLines(const std::string &path, std::vector<SourceLineRequest *> &requests)
{
    if (requests.empty())
        return true;
    std::stable_sort(requests.begin(), requests.end(),
        [](const auto *a, const auto *b) { return a->line < b->line; });
    FdCloser file {::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return false;
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    constexpr std::size_t ChunkSize = 1 << 20;
    std::unique_ptr<char[]> chunk(new char[ChunkSize + 8]);
    std::string head;
    {
        const ssize_t n = ::pread(file.fd, chunk.get(), 4096, 0);
        if (n < 0)
            return false;
        head.assign(chunk.get(), static_cast<std::size_t>(n));
    }
    const std::string encoding = DetectXmlEncoding(head);
    const Layout layout = LayoutFor(encoding, head);
    std::string iconvName = IconvName(encoding, layout);
    try {
        text::ToUtf8("", iconvName.c_str());
    } catch (const std::exception &) {
        // An encoding this system cannot convert: show the bytes as UTF-8 as far as they go.
        iconvName = "UTF-8";
    }

    std::int64_t line = 1;
    std::size_t lineChars = 0; // characters of the current line seen so far
    std::size_t next = 0; // first request not yet finished
    std::vector<Collector> active;
    bool pendingCr = false;
    std::string carry; // an incomplete code unit at the end of a chunk

    auto startLine = [&] {
        active.clear();
        while (next < requests.size() && requests[next]->line < line)
            ++next;
        for (std::size_t i = next; i < requests.size() && requests[i]->line == line; ++i) {
            const auto column
                = static_cast<std::size_t>(std::max<std::int64_t>(requests[i]->column, 1));
            active.push_back({requests[i],
                std::max(column + MaxSourceTextLength / 2, MaxSourceTextLength), {}, 0, false});
        }
    };
    auto finishLine = [&] {
        for (Collector &c : active)
            c.request->text = text::ToUtf8(c.bytes, iconvName.c_str());
        ++line;
        lineChars = 0;
        startLine();
    };
    auto codeUnit = [&](const char *p) -> std::uint32_t {
        const auto *u = reinterpret_cast<const unsigned char *>(p);
        if (layout.unit == 1)
            return u[0];
        if (layout.unit == 2)
            return layout.bigEndian ? (u[0] << 8 | u[1]) : (u[1] << 8 | u[0]);
        return layout.bigEndian ? (std::uint32_t(u[0]) << 24 | u[1] << 16 | u[2] << 8 | u[3])
                                : (std::uint32_t(u[3]) << 24 | u[2] << 16 | u[1] << 8 | u[0]);
    };

    startLine();
    std::uint64_t offset = layout.skip;
    while (next < requests.size()) {
        const ssize_t n = ::pread(file.fd, chunk.get(), ChunkSize, static_cast<off_t>(offset));
        if (n < 0)
            return false;
        if (n == 0)
            break;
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
        for (std::size_t i = 0; i < whole && next < requests.size(); i += layout.unit) {
            const std::uint32_t cu = codeUnit(data.data() + i);
            if (cu == '\n' || cu == '\r') {
                if (cu == '\n' && pendingCr) {
                    pendingCr = false;
                    continue;
                }
                pendingCr = cu == '\r';
                finishLine();
                continue;
            }
            pendingCr = false;
            if (active.empty()) {
                if (layout.unit == 1) {
                    // Skip quickly to the next line break.
                    const auto found = data.find_first_of("\r\n", i + 1);
                    i = (found == std::string_view::npos || found >= whole ? whole : found) - 1;
                }
                continue;
            }
            const bool startsChar = !layout.utf8 || (cu & 0xC0) != 0x80;
            if (startsChar)
                ++lineChars;
            for (Collector &c : active) {
                if (startsChar) {
                    c.taking = lineChars <= c.limit;
                    if (c.taking)
                        ++c.kept;
                }
                if (!c.taking)
                    continue;
                c.bytes.append(data.substr(i, layout.unit));
                if (startsChar && c.kept > 2 * MaxSourceTextLength) {
                    DropLeadingChars(
                        c.bytes, c.kept - MaxSourceTextLength, layout.utf8, layout.unit);
                    c.kept = MaxSourceTextLength;
                }
            }
        }
    }
    if (!active.empty())
        finishLine();
    // Collected windows may still be up to twice the length: cut to the final window.
    for (SourceLineRequest *r : requests) {
        const std::size_t length = text::Utf8Length(r->text);
        if (length > MaxSourceTextLength)
            DropLeadingChars(r->text, length - MaxSourceTextLength, true, 1);
    }
    return true;
}
