// Finds the first byte sequence a UTF-8 document may not hold, as its bytes stream to the parser.
#pragma once

#include "document_split.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The parser's decoder works ahead of the place it reports, so that a byte it cannot decode
// would be reported lines before where it stands, at a place that depends on how the bytes
// were read. A stream hands its bytes through Pass, which ends a read just before the first
// sequence that is not UTF-8: the parser then stands at that sequence when it meets it, and
// the place of the sequence is known for the error it reports. A document that is not UTF-8
// (told from its byte-order mark and its XML declaration) is passed as it is.
class EncodingGuard
{
public:
    // How many of the next size bytes (which follow those passed so far) to hand to the
    // parser now; the rest is to be offered again with what follows. Never 0 for size > 0.
    std::size_t Pass(const unsigned char *bytes, std::size_t size);
    // Where the first sequence that is not UTF-8 starts, in the stream's own lines and
    // columns, once it has been handed to the parser.
    std::optional<TextPosition> Handed() const { return FHanded; }

private:
    enum class Mode { Unknown, Utf8, Other };

    void Choose(const unsigned char *bytes, std::size_t size);
    // Index of the first byte after which the bytes are not UTF-8 (size when they are), going
    // on from the sequence the previous bytes left open.
    std::size_t FirstInvalid(const unsigned char *bytes, std::size_t size);

    Mode FMode = Mode::Unknown;
    std::uint64_t FOffset = 0; // bytes passed so far
    PositionCounter FCounter;
    // The sequence left open by the bytes passed so far.
    int FNeeded = 0; // continuation bytes still to come
    unsigned char FLow = 0x80, FHigh = 0xBF; // range of the next continuation byte
    std::uint64_t FSequenceStart = 0;
    TextPosition FSequencePosition;
    std::optional<TextPosition> FInvalid; // found, not yet handed
    std::uint64_t FInvalidOffset = 0;
    std::optional<TextPosition> FHanded;
};
