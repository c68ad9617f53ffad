// Finds the line breaks of a text given block by block, as the XML parser counts lines.
#include "line_breaks.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::size_t LineBreakWalker::NextBreakByte(const unsigned char *p, std::size_t from, std::size_t n)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; from + 16 <= n; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + from));
        const auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        if (hits != 0)
            return from + static_cast<std::size_t>(std::countr_zero(hits));
    }
#endif
    for (; from < n; ++from) {
        if (p[from] == '\n' || p[from] == '\r')
            return from;
    }
    return n;
}

std::int64_t LineBreakWalker::Count(const unsigned char *p, std::size_t n)
{
    std::int64_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (FUnit == 1 && n > 17) {
        // The LF of a CR LF cut between blocks ends no line.
        if (FAfterCr && p[0] == '\n')
            i = 1;
        // Each byte lane counts its line ends for up to 255 groups, then the lanes are summed.
        // Counted: each LF, and each CR not followed by LF, which is as many as Walk finds.
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        while (i + 17 <= n) {
            __m128i lanes = _mm_setzero_si128();
            for (int groups = 0; groups < 255 && i + 17 <= n; ++groups, i += 16) {
                const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
                const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
                const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(here, lf),
                    _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
                lanes = _mm_sub_epi8(lanes, ends);
            }
            const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
            count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        }
        // A CR just before the rest (which is never empty) was counted unless an LF follows
        // it: the walk below then counts that LF in its place.
        FAfterCr = false;
    }
#endif
    struct Counter
    {
        std::int64_t &count;
        bool Break(std::uint64_t, std::uint64_t)
        {
            ++count;
            return true;
        }
        void CrLf(std::uint64_t) { }
    };
    Walk(p + i, n - i, 0, Counter {count});
    return count;
}
