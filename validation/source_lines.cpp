// Reads the source lines of findings from the file in one pass.
#include "source_lines.h"

#include "file_descriptor.h"
#include "line_breaks.h"
#include "text.h"
#include "text_layout.h"

#include <algorithm>
#include <cstddef>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// Whether the start of a file is that of an XML document: after the byte-order mark and any
// blanks and line breaks comes '<'.
bool StartsLikeXml(std::string_view head, const TextLayout &layout)
{
    for (std::size_t i = layout.bom; i + layout.unit <= head.size(); i += layout.unit) {
        const std::uint32_t cu
            = CodeUnitAt(reinterpret_cast<const unsigned char *>(head.data() + i), layout);
        if (cu != ' ' && cu != '\t' && cu != '\r' && cu != '\n')
            return cu == '<';
    }
    return false;
}

// One pass over a file that fills in the texts and offsets of the requested lines: the lines
// walked are numbered, and the characters of a requested line are kept only as far as its
// windows need them.
class SourceLinesPass
{
public:
    // Streaming, the pass is given the text block by block from its start, and requests as
    // they come: it walks every line, and never stops before the text's end.
    SourceLinesPass(std::vector<SourceLineRequest *> requests, const TextLayout &layout,
        const SourceLineOptions &options, bool streaming = false)
        : FRequests(std::move(requests))
        , FLayout(layout)
        , FStreaming(streaming)
        , FLine(options.startLine)
        , FTail(layout.utf8, layout.unit)
        , FLineStart(std::max<std::uint64_t>(layout.bom, options.startOffset))
        , FWalker(layout)
        , FOffset(FLineStart)
    {
        StartLine();
    }

    // Reads the file from the first requested line on, up to size bytes; false when it cannot
    // be read or the cancel is set.
    bool Run(int fd, std::uint64_t size, const std::atomic<bool> *cancel);
    // Walks the next bytes of the text (from its start when streaming: a byte-order mark is
    // passed over).
    void Feed(std::string_view bytes);
    // Fills in what the text's end leaves open.
    void Finish();
    // Streaming: a request for a line not yet walked, asked for after those given. One for a
    // line the pass has begun or passed stays unfilled.
    void Add(SourceLineRequest *request);

    // The walker's report of what the bytes of data hold.
    bool Break(std::uint64_t, std::uint64_t next)
    {
        FinishLine(next);
        return FStreaming || FNext < FRequests.size();
    }
    // The LF of a CR LF: the line begins after it.
    void CrLf(std::uint64_t next) { PlaceLine(next); }
    bool Text(std::size_t from, std::size_t to);

private:
    // Line breaks that may be passed without reading the lines between: those before the next
    // requested line; -1 while a window of the current line is open, whose text is to be read.
    std::int64_t BreaksToPass() const
    {
        if (FOpen < FWindows.size())
            return -1;
        std::size_t next = FNext;
        while (next < FRequests.size() && FRequests[next]->line <= FLine)
            ++next;
        if (next == FRequests.size() && FStreaming)
            return std::numeric_limits<std::int64_t>::max();
        return next < FRequests.size() ? FRequests[next]->line - FLine - 1 : 0;
    }
    // The current line begins at the given offset: its requests learn where.
    void PlaceLine(std::uint64_t at)
    {
        FLineStart = at;
        for (std::size_t i = FNext; i < FRequests.size() && FRequests[i]->line == FLine; ++i)
            FRequests[i]->offset = static_cast<std::int64_t>(at);
    }
    void StartLine();
    // The windows that end at the last character read get the text shown.
    void Fill(std::size_t upTo);
    void FinishLine(std::uint64_t nextLineStart)
    {
        Fill(static_cast<std::size_t>(-1));
        ++FLine;
        FLineStart = nextLineStart;
        StartLine();
    }

    std::vector<SourceLineRequest *> FRequests; // in the order of the file
    const TextLayout &FLayout;
    const bool FStreaming;
    std::string_view FData; // the bytes read now
    const char *FText = nullptr; // the bytes walked now, within FData
    std::int64_t FLine;
    std::size_t FLineChars = 0; // characters of the current line seen so far
    std::size_t FNext = 0; // first request not on an earlier line
    std::vector<Window> FWindows; // of the current line, by their limits
    std::size_t FOpen = 0; // first window of the line not yet filled in
    LineTail FTail;
    std::uint64_t FLineStart; // offset of the current line's first byte
    LineBreakWalker FWalker;
    std::uint64_t FOffset; // of the next byte fed
    std::uint64_t FFed = 0; // bytes given to Feed, the byte-order mark with them
    std::string FCarry; // an incomplete code unit at the end of the bytes fed
};

void SourceLinesPass::StartLine()
{
    FWindows.clear();
    FOpen = 0;
    FTail.Clear();
    FLineChars = 0;
    while (FNext < FRequests.size() && FRequests[FNext]->line < FLine)
        ++FNext;
    for (std::size_t i = FNext; i < FRequests.size() && FRequests[i]->line == FLine; ++i) {
        const std::size_t limit = WindowLimit(*FRequests[i]);
        if (!FWindows.empty() && FWindows.back().limit == limit)
            FWindows.back().last = i + 1;
        else
            FWindows.push_back({limit, i, i + 1});
    }
    PlaceLine(FLineStart);
}

void SourceLinesPass::Fill(std::size_t upTo)
{
    for (; FOpen < FWindows.size() && FWindows[FOpen].limit <= upTo; ++FOpen) {
        const std::string shown = DecodeText(FTail.Shown(), FLayout);
        for (std::size_t i = FWindows[FOpen].first; i < FWindows[FOpen].last; ++i)
            FRequests[i]->text = shown;
    }
}

bool SourceLinesPass::Text(std::size_t from, std::size_t to)
{
    const std::size_t unit = FLayout.unit;
    for (std::size_t i = from; i < to && FOpen < FWindows.size(); i += unit) {
        const std::uint32_t cu
            = CodeUnitAt(reinterpret_cast<const unsigned char *>(FText + i), FLayout);
        const bool startsChar = !FLayout.utf8 || (cu & 0xC0) != 0x80;
        if (startsChar) {
            Fill(FLineChars);
            if (FOpen == FWindows.size())
                break;
            ++FLineChars;
        }
        FTail.Append(std::string_view(FText + i, unit), startsChar);
    }
    return true;
}

void SourceLinesPass::Feed(std::string_view data)
{
    // A byte-order mark is no text of the first line.
    if (FFed < FLayout.bom) {
        const std::size_t skip
            = static_cast<std::size_t>(std::min<std::uint64_t>(FLayout.bom - FFed, data.size()));
        FFed += skip;
        data.remove_prefix(skip);
    }
    FFed += data.size();
    if (data.empty())
        return;
    // File offset of FData[0]: the carried bytes come before the data.
    const std::uint64_t base = FOffset - FCarry.size();
    FOffset += data.size();
    FData = data;
    std::string joined;
    if (!FCarry.empty()) {
        joined = FCarry;
        joined.append(FData);
        FData = joined;
        FCarry.clear();
    }
    const std::size_t whole = FData.size() - FData.size() % FLayout.unit;
    FCarry.assign(FData.substr(whole));
    const auto *bytes = reinterpret_cast<const unsigned char *>(FData.data());
    std::size_t i = 0;
    if (FLayout.unit == 1) {
        // Stretches before the next requested line are only counted; one that reaches it is
        // walked. (The LF of a CR LF that opens a stretch moves the start of a line that is
        // only counted, or of a requested one, whose window is open.)
        constexpr std::size_t Stretch = 4096;
        for (; whole - i >= Stretch && (FStreaming || FNext < FRequests.size()); i += Stretch) {
            LineBreakWalker counter = FWalker;
            const std::int64_t breaks = counter.Count(bytes + i, Stretch);
            if (breaks <= BreaksToPass()) {
                FWalker = counter;
                if (breaks > 0) {
                    FLine += breaks;
                    StartLine();
                }
                continue;
            }
            FText = FData.data() + i;
            FWalker.Walk(bytes + i, Stretch, base + i, *this);
        }
    }
    FText = FData.data() + i;
    FWalker.Walk(bytes + i, whole - i, base + i, *this);
}

void SourceLinesPass::Finish()
{
    if (FNext < FRequests.size())
        Fill(static_cast<std::size_t>(-1));
    // A window cut inside a character sequence may decode to more characters than it held.
    for (SourceLineRequest *r : FRequests) {
        const std::size_t length = text::Utf8Length(r->text);
        if (length > MaxSourceTextLength)
            DropLeadingChars(r->text, length - MaxSourceTextLength, true, 1);
    }
}

void SourceLinesPass::Add(SourceLineRequest *request)
{
    // The current line may take it while none of its bytes has been walked.
    const bool lineUntouched = FOffset == FLineStart && FCarry.empty();
    if (request->line < FLine || (request->line == FLine && !lineUntouched))
        return;
    auto at = FRequests.end();
    while (at != FRequests.begin() + static_cast<std::ptrdiff_t>(FNext)
        && ((*(at - 1))->line > request->line
            || ((*(at - 1))->line == request->line && (*(at - 1))->column > request->column)))
        --at;
    FRequests.insert(at, request);
    if (request->line == FLine)
        StartLine();
}

bool SourceLinesPass::Run(int fd, std::uint64_t size, const std::atomic<bool> *cancel)
{
    constexpr std::size_t ChunkSize = 1 << 20;
    std::unique_ptr<char[]> chunk(new char[ChunkSize]);
    FFed = FLayout.bom; // read from the first requested line on
    std::uint64_t offset = FLineStart;
    while (FNext < FRequests.size() && offset < size) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        const ssize_t n = ::pread(fd, chunk.get(),
            std::min<std::uint64_t>(ChunkSize, size - offset), static_cast<off_t>(offset));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        offset += static_cast<std::uint64_t>(n);
        Feed(std::string_view(chunk.get(), static_cast<std::size_t>(n)));
    }
    Finish();
    return true;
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

    std::string head(std::min<std::uint64_t>(4096, size), '\0');
    {
        const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
        if (n < 0)
            return false;
        head.resize(static_cast<std::size_t>(n));
    }
    const TextLayout layout = XmlTextLayout(head);
    if (options.onlyXml && !StartsLikeXml(head, layout))
        return true;
    SourceLinesPass pass(std::move(requests), layout, options);
    return pass.Run(fd, size, options.cancel);
}

// The layout read from the text's start, and the pass that walks the text with it.
class SourceLineFeed::Pass
{
public:
    explicit Pass(std::string_view head)
        : layout(XmlTextLayout(head))
        , pass({}, layout, {}, true)
    {
    }
    const TextLayout layout;
    SourceLinesPass pass;
};

SourceLineFeed::SourceLineFeed() = default;
SourceLineFeed::~SourceLineFeed() = default;

void SourceLineFeed::Add(SourceLineRequest &request)
{
    if (FPass)
        FPass->pass.Add(&request);
    else
        FWaiting.push_back(&request);
}

void SourceLineFeed::Feed(std::string_view bytes)
{
    if (FPass) {
        FPass->pass.Feed(bytes);
        return;
    }
    // The layout is read from the first 4096 bytes, as the pass over a file reads it.
    FHead.append(bytes);
    if (FHead.size() >= 4096)
        Start();
}

void SourceLineFeed::Finish()
{
    if (!FPass)
        Start();
    FPass->pass.Finish();
}

void SourceLineFeed::Start()
{
    FPass = std::make_unique<Pass>(std::string_view(FHead).substr(0, 4096));
    std::stable_sort(FWaiting.begin(), FWaiting.end(), [](const auto *a, const auto *b) {
        return a->line < b->line || (a->line == b->line && a->column < b->column);
    });
    for (SourceLineRequest *request : FWaiting)
        FPass->pass.Add(request);
    FWaiting.clear();
    FPass->pass.Feed(FHead);
    std::string().swap(FHead);
}
