// The bytes of a document past those held in memory, read once, forward, as the parser asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What follows the held bytes of a document too large to be held whole (a member of an archive,
// standard input): it is validated as it streams by, and never held or written anywhere.
class DocumentRest
{
public:
    // Reads a block into the buffer given: its byte count, 0 at the end, or -1 with the reason
    // set.
    using ReadBlock = std::function<std::int64_t(char *, std::size_t, std::string &)>;
    // Given the document's bytes read so far, a reason to stop expanding them, or nothing.
    using BombCheck = std::function<std::string(std::uint64_t)>;

    // first: a block already read past the held bytes; expanded: the document's bytes read
    // from its source up to and with it.
    DocumentRest(std::string first, std::uint64_t expanded, ReadBlock read, BombCheck bomb);

    // Reads up to size bytes: their count, 0 at the end, or -1 when the source could not be
    // read (Failure() says why). An archive bomb stops the reading: it ends there.
    std::int64_t Read(char *block, std::size_t size);
    // Ends the reading here: the document is not read further, for the reason given.
    void Stop(std::string reason);
    // Bytes given by Read so far.
    std::uint64_t Given() const { return FGiven; }
    // Why the source could not be read; empty while it could.
    const std::string &Failure() const { return FFailure; }
    // Why the reading was stopped before the document's end; empty while it was not.
    const std::string &Stopped() const { return FStopped; }

private:
    std::string FFirst;
    std::size_t FFirstTaken = 0;
    std::uint64_t FExpanded;
    std::uint64_t FGiven = 0;
    ReadBlock FRead;
    BombCheck FBomb;
    std::string FFailure;
    std::string FStopped;
};
