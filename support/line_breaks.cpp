// Finds the line breaks of a text given block by block, as the XML parser counts lines.
#include "line_breaks.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BRIMWICK_LINE_BREAKS_AVX2 1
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

#if defined(BRIMWICK_LINE_BREAKS_AVX2)
namespace {

// The line ends of bytes p[i, n) counted 32 at a time, as Count's blocks of 16 count them;
// leaves i where fewer than 33 bytes are left.
__attribute__((target("avx2"))) std::int64_t CountEndsAvx2(
    const unsigned char *p, std::size_t &i, std::size_t n)
{
    std::int64_t count = 0;
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    while (i + 33 <= n) {
        const std::size_t blocks = std::min<std::size_t>(255, (n - 1 - i) / 32);
        __m256i lanes = _mm256_setzero_si256();
        for (std::size_t b = 0; b < blocks; ++b, i += 32) {
            const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i + 1));
            const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(here, lf),
                _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(here, cr)));
            lanes = _mm256_sub_epi8(lanes, ends);
        }
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        count += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1)
            + _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3);
    }
    return count;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace
#endif

std::int64_t LineBreakWalker::Count(const unsigned char *p, std::size_t n)
{
    std::int64_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (FUnit == 1 && n > 17) {
        // The LF of a CR LF cut between blocks ends no line.
        if (FAfterCr && p[0] == '\n')
            i = 1;
            // Each byte lane counts its line ends for up to 255 blocks, then the lanes are summed.
            // Counted: each LF, and each CR not followed by LF, which is as many as Walk finds.
#if defined(BRIMWICK_LINE_BREAKS_AVX2)
        if (HasAvx2())
            count += CountEndsAvx2(p, i, n);
#endif
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        while (i + 17 <= n) {
            // Up to 255 blocks of 16 bytes, each followed by a byte to look at.
            const std::size_t blocks = std::min<std::size_t>(255, (n - 1 - i) / 16);
            __m128i lanes = _mm_setzero_si128();
            for (std::size_t b = 0; b < blocks; ++b, i += 16) {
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
