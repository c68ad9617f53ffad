// A validated file read for the source view: its line index built in the background, lines
// read on demand, and whether it is still the file that was validated.
#pragma once

#include "file_stamp.h"
#include "line_index.h"
#include "line_neighbourhood.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// What tells one version of a file from another: its stamp, or an empty one (not regular) when
// it cannot be read.
FileStamp StampOf(const std::string &path);

class TSourceFile
{
public:
    enum class TState { Ready, Missing, Changed };

    // Opens the file and starts indexing its lines on a thread of its own. Expected is the
    // stamp the file had when it was validated.
    TSourceFile(const std::string &path, const FileStamp &expected);
    // Stops the indexing.
    ~TSourceFile();
    TSourceFile(const TSourceFile &) = delete;
    TSourceFile &operator=(const TSourceFile &) = delete;

    // Whether the file on disk is still the one validated and readable.
    TState State() const;
    const TLineIndex &Index() const { return FIndex; }
    const TextLayout &Layout() const { return FLayout; }
    std::uint64_t Size() const { return FExpected.size; }

    // Where a line begins, as the validation found it: the lines around it can be shown before
    // the index reaches them. Refused (false, nothing kept) when the file is not the one
    // validated or no line begins there. Called from the thread that reads the lines.
    bool SetKnownStart(const TLineStart &start);
    // The last line that can be shown now, indexed or around the known start.
    std::int64_t LastKnownLine() const;
    // Whether the line can be shown now.
    bool Knows(std::int64_t line) const;

    // Those of the lines first, first + 1, ... first + count - 1 that can be shown now: the
    // indexed ones, then those around the known start; lines between are missing.
    std::vector<TLineSpan> Spans(std::int64_t first, std::int64_t count) const;
    // Characters of a line from fromChar (0-based) on, at most maxChars of them, in UTF-8.
    std::string Text(const TLineSpan &span, std::int64_t fromChar, std::int64_t maxChars) const;
    // Number of characters of a line.
    std::int64_t Length(const TLineSpan &span) const;

private:
    void BuildIndex(std::stop_token stop);
    std::vector<TLineSpan> IndexedSpans(std::int64_t first, std::int64_t count) const;
    // Offset of the character at index chars counted from begin, not past end.
    std::uint64_t Advance(std::uint64_t begin, std::uint64_t end, std::int64_t chars) const;

    std::string FPath;
    int FFd = -1;
    FileStamp FExpected;
    TextLayout FLayout;
    TLineIndex FIndex;
    std::atomic<bool> FReadFailed {false};
    std::vector<TLineSpan> FNear; // lines around the known start
    std::jthread FIndexer;
};
