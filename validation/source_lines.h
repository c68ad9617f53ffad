// Texts of source lines named by the parser's issues, read in one pass.
#pragma once

#include "xml_encoding.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SourceLineRequest
{
    std::int64_t line = 0; // 1-based
    std::int64_t column = 0; // 1-based character position of the error in the line
    std::string text; // filled in: the line, decoded to UTF-8
    // Filled in: the file offset of the line's first byte (past any byte-order mark); -1 until
    // the pass reaches the line.
    std::int64_t offset = -1;
};

// Longest source text kept; a longer line is cut to this many characters around the column.
inline constexpr std::size_t MaxSourceTextLength = 1000;

struct SourceLineOptions
{
    // Set from another thread to stop the pass; texts not yet found stay empty.
    const std::atomic<bool> *cancel = nullptr;
    // Fill in nothing unless the file is an XML document: its first character other than
    // a blank or a line break, after any byte-order mark, is '<'.
    bool onlyXml = false;
    // Where the pass begins: the offset of a line's first byte, and that line's number. No line
    // before it is to be requested.
    std::uint64_t startOffset = 0;
    std::int64_t startLine = 1;
};

// Fills in the text of the requested lines in one pass over the file, holding only the
// requested lines; the time taken grows with the bytes read plus the number of requests.
// Lines end at LF, CR LF or a lone CR, as the XML parser counts them. Only a regular file is
// opened (a device or a FIFO could block or never end). Returns false when the file cannot be
// read or is not a regular file, or when cancelled; texts already found stay filled in.
bool FetchSourceLines(const std::string &path, std::vector<SourceLineRequest> &requests,
    const SourceLineOptions &options = {});
// The same for the file open as fd, read at its offsets; it stays open.
bool FetchSourceLines(
    int fd, std::vector<SourceLineRequest> &requests, const SourceLineOptions &options = {});

// The same pass over a text given block by block from its start, which is read once (a document
// that streams by): requests may be added as the text goes, each for a line not walked yet.
class SourceLineFeed
{
public:
    SourceLineFeed();
    ~SourceLineFeed();
    SourceLineFeed(const SourceLineFeed &) = delete;
    SourceLineFeed &operator=(const SourceLineFeed &) = delete;

    // A request for a line the blocks have not reached; one for a line begun or passed stays
    // unfilled. It stays where it is until Finish.
    void Add(SourceLineRequest &request);
    // The next bytes of the text.
    void Feed(std::string_view bytes);
    // The text has ended: the requests' texts and offsets are filled in.
    void Finish();

private:
    class Pass;
    void Start(); // the layout is known: the pass begins
    std::string FHead; // the text's start, until its layout is known
    std::vector<SourceLineRequest *> FWaiting; // asked for before the layout was known
    std::unique_ptr<Pass> FPass;
};
