// Finds the first byte sequence a UTF-8 document may not hold, as its bytes stream to the parser.
#include "encoding_guard.h"

#include "text.h"
#include "xml_encoding.h"

#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

void EncodingGuard::Choose(const unsigned char *bytes, std::size_t size)
{
    const std::string_view head(reinterpret_cast<const char *>(bytes), size);
    // Without a byte-order mark, a nul among the first bytes is UTF-16 or UTF-32.
    if (head.size() >= 2 && (head[0] == '\0' || head[1] == '\0')) {
        FMode = Mode::Other;
        return;
    }
    const std::string encoding = text::AsciiUpper(DetectXmlEncoding(head));
    FMode = encoding == "UTF-8" || encoding == "UTF8" ? Mode::Utf8 : Mode::Other;
}

std::size_t EncodingGuard::FirstInvalid(const unsigned char *bytes, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        if (FNeeded == 0) {
#ifdef __SSE2__
            // Runs of ASCII are passed over 64 bytes, then 16, at a time.
            while (i + 64 <= size) {
                const auto *at = reinterpret_cast<const __m128i *>(bytes + i);
                const __m128i any
                    = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                        _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
                if (_mm_movemask_epi8(any) != 0)
                    break;
                i += 64;
            }
            while (i + 16 <= size
                && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i)))
                    == 0)
                i += 16;
            if (i == size)
                break;
#endif
            const unsigned char b = bytes[i];
            if (b < 0x80) {
                ++i;
                continue;
            }
            // The well-formed sequences: a lead byte, then continuation bytes of which the
            // first may be held to a narrower range (no overlong forms, no surrogates, nothing
            // above U+10FFFF).
            FLow = 0x80;
            FHigh = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                FNeeded = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                FNeeded = 2;
                if (b == 0xE0)
                    FLow = 0xA0;
                else if (b == 0xED)
                    FHigh = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                FNeeded = 3;
                if (b == 0xF0)
                    FLow = 0x90;
                else if (b == 0xF4)
                    FHigh = 0x8F;
            } else {
                FSequenceStart = FOffset + i;
                return i;
            }
            FSequenceStart = FOffset + i;
            ++i;
            continue;
        }
        const unsigned char b = bytes[i];
        if (b < FLow || b > FHigh)
            return i;
        FLow = 0x80;
        FHigh = 0xBF;
        --FNeeded;
        ++i;
    }
    return size;
}

std::size_t EncodingGuard::Pass(const unsigned char *bytes, std::size_t size)
{
    if (FMode == Mode::Unknown)
        Choose(bytes, size);
    if (FMode == Mode::Other || FHanded || size == 0) {
        FOffset += size;
        return size;
    }
    const std::size_t invalid = FirstInvalid(bytes, size);
    const auto count = [&](std::size_t from, std::size_t to) {
        FCounter.Count(std::string_view(reinterpret_cast<const char *>(bytes) + from, to - from));
    };
    if (invalid == size) {
        if (FNeeded > 0 && FSequenceStart >= FOffset) {
            // Where the sequence left open starts, in case it is not completed.
            const auto lead = static_cast<std::size_t>(FSequenceStart - FOffset);
            count(0, lead);
            FSequencePosition = FCounter.At(FSequenceStart);
            count(lead, size);
        } else {
            count(0, size);
        }
        FOffset += size;
        return size;
    }
    if (FSequenceStart > FOffset) {
        // The bad sequence starts inside these bytes: they end just before it.
        const auto lead = static_cast<std::size_t>(FSequenceStart - FOffset);
        count(0, lead);
        FInvalid = FCounter.At(FSequenceStart);
        FOffset += lead;
        FNeeded = 0;
        return lead;
    }
    // The bad sequence starts these bytes, or was left open by the last ones: the decoder
    // starts from it and stops there.
    if (FSequenceStart < FOffset)
        FHanded = FSequencePosition;
    else
        FHanded = FInvalid ? *FInvalid : FCounter.At(FOffset);
    FOffset += size;
    return size;
}
