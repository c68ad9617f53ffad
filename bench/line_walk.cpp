// Times the passes that walk a large file's lines: the validation's source-line pass, the
// source window's line index and its walk around a line, and the scan for part boundaries;
// CPU time of each, the median of a few runs, with the file in the page cache.
#include "line_walk.h"
#include "bench_measure.h"
#include "document_split.h"
#include "file_descriptor.h"
#include "line_index.h"
#include "source_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using bench::CpuSeconds;

namespace {

// The median CPU time of runs of the pass; the pass gives a figure that must not change.
double Median(int runs, const std::function<long long()> &pass, long long &figure)
{
    // Needs runs to be at least 1, since with no times the index at the end would read past an
    // empty vector; main raises smaller values to 1.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = CpuSeconds();
        const long long got = pass();
        times.push_back(CpuSeconds() - start);
        // The first run only sets the figure. Each later run is compared with the one before it,
        // so a pass whose result changes ends the program instead of giving a median over unequal
        // work.
        if (i > 0 && got != figure) {
            std::fprintf(stderr, "runs disagree: %lld against %lld\n", got, figure);
            std::exit(1);
        }
        figure = got;
    }
    std::sort(times.begin(), times.end());
    // With an even number of runs this is the upper of the two middle times: 4 runs give times[2],
    // the third smallest.
    return times[times.size() / 2];
}

// Reads at most the first 4096 bytes, at a fixed offset, so the descriptor's own position stays
// put. A shorter file gives a shorter string; an empty file or a failed read gives an empty one.
std::string Head(int fd)
{
    std::string head(4096, '\0');
    const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return head;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
            "usage: line-walk FILE [RUNS]\n"
            "  CPU time of each pass over FILE's lines, the median of RUNS (3) runs\n");
        return 2;
    }
    const std::string path = argv[1];
    // atoi gives 0 for text that is no number, so "abc" and "-5" both end as one run.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st
    {
    };
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0) {
        std::fprintf(stderr, "%s cannot be read\n", path.c_str());
        return 1;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Worked out once, outside the timed passes; the index and the walk both use it.
    const TextLayout layout = XmlTextLayout(Head(file.Get()));

    long long lines = 0;
    // Must come before the source-line pass, which picks its lines from the count left in lines.
    const double index = Median(
        runs,
        [&] {
            TLineIndex lineIndex(layout);
            constexpr std::size_t BlockSize = 1 << 16;
            const auto block = std::make_unique<char[]>(BlockSize);
            // Each run starts again at byte 0 without a seek. A short read moves at by just the
            // bytes received; an error or an early end of file stops the loop.
            for (std::uint64_t at = 0; at < size;) {
                const ssize_t n
                    = ::pread(file.Get(), block.get(), BlockSize, static_cast<off_t>(at));
                if (n <= 0)
                    break;
                lineIndex.Feed({block.get(), static_cast<std::size_t>(n)});
                at += static_cast<std::uint64_t>(n);
            }
            lineIndex.Finish();
            return static_cast<long long>(lineIndex.CompleteLines());
        },
        lines);

    long long walked = 0;
    const double walk = Median(
        runs,
        [&] {
            long long breaks = 0;
            TLineWalkCalls calls;
            calls.lineEnd = [&](std::uint64_t, std::uint64_t, std::uint64_t) {
                ++breaks;
                return true;
            };
            WalkLines(file.Get(), layout, layout.bom, false, size, calls);
            return breaks;
        },
        walked);

    // Fifty findings spread over the file, the last on its last line.
    long long offsetSum = 0;
    const double sourceLines = Median(
        runs,
        [&] {
            // Built anew in each run, because the fetch puts its results into the requests
            // themselves.
            std::vector<SourceLineRequest> requests;
            for (long long k = 1; k <= 50; ++k)
                requests.push_back({std::max(1LL, lines * k / 50), 40, {}, -1});
            FetchSourceLines(file.Get(), requests);
            // Offsets and text lengths are added up only so that Median can notice a run that
            // fetched something else.
            long long sum = 0;
            for (const SourceLineRequest &request : requests)
                sum += request.offset + static_cast<long long>(request.text.size());
            return sum;
        },
        offsetSum);

    long long boundaries = 0;
    const double scan = Median(
        runs,
        [&] {
            const DocumentLayout found = ScanDocumentLayout(file.Get(), 8u << 20);
            long long sum = static_cast<long long>(found.boundaries.size());
            for (const auto &boundary : found.boundaries)
                sum += boundary.at.line;
            return sum;
        },
        boundaries);

    // Megabytes here are decimal: 2,500,000 bytes print as 2.5 MB.
    std::printf("file %s: %.1f MB, %lld lines (%lld line breaks walked)\n", path.c_str(),
        static_cast<double>(size) / 1e6, lines, walked);
    std::printf("line index:        %.3f s CPU\n", index);
    std::printf("walk of all lines: %.3f s CPU\n", walk);
    std::printf("source-line pass:  %.3f s CPU (50 lines, figure %lld)\n", sourceLines, offsetSum);
    std::printf("boundary scan:     %.3f s CPU (figure %lld)\n", scan, boundaries);
    return 0;
}
