// Times how long the source window's reader takes to show a line of a large file, going
// straight to where the validation found the line or waiting for the line index, and the
// memory it holds meanwhile.
#include "bench_measure.h"
#include "source_file.h"
#include "source_lines.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <thread>

using bench::Clock;
using bench::SecondsSince;

namespace {

// The offset of a line as the validation's source-line pass finds it.
int PrintOffset(const std::string &path, std::int64_t line)
{
    std::vector<SourceLineRequest> requests {{line, 1, {}, -1}};
    const SourceLineRequest &request = requests.front();
    if (!FetchSourceLines(path, requests) || request.offset < 0) {
        std::fprintf(stderr, "line %lld not found\n", static_cast<long long>(line));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(request.offset));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::string(argv[1]) == "--offset")
        return PrintOffset(argv[2], std::atoll(argv[3]));
    if (argc < 2) {
        std::fprintf(stderr,
            "usage: source-open FILE [LINE [OFFSET]]\n"
            "       source-open --offset FILE LINE\n"
            "  LINE: the line to open at; the last one by default\n"
            "  OFFSET: where LINE begins, as the validation found it; without it the reader\n"
            "          waits for the line index to reach the line\n"
            "  --offset: prints where LINE begins, found as the validation finds it\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::int64_t wanted = argc > 2 ? std::atoll(argv[2]) : 0;
    const std::int64_t offset = argc > 3 ? std::atoll(argv[3]) : -1;
    const auto start = Clock::now();
    TSourceFile file(path, StampOf(path));
    if (offset >= 0 && !file.SetKnownStart({wanted, static_cast<std::uint64_t>(offset)})) {
        std::fprintf(stderr, "offset %lld refused for line %lld\n", static_cast<long long>(offset),
            static_cast<long long>(wanted));
        return 1;
    }
    // The window moves to the line as soon as it can show it.
    while (true) {
        const bool complete = file.Index().Complete();
        if (wanted > 0 ? file.Knows(wanted) || complete : complete)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::int64_t line = wanted > 0 ? wanted : file.Index().CompleteLines();
    // The rows of a window of 40, the line a third of the way down, as the view shows it.
    const std::vector<TLineSpan> spans = file.Spans(std::max<std::int64_t>(1, line - 13), 40);
    std::size_t shown = 0;
    for (const TLineSpan &span : spans)
        shown += file.Text(span, 0, 200).size();
    const double seconds = SecondsSince(start);
    const std::size_t indexAtShow = file.Index().MemoryUsed();
    while (!file.Index().Complete())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double indexed = SecondsSince(start);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("file %s: %.1f MB, %lld lines\n", path.c_str(), file.Size() / 1e6,
        static_cast<long long>(file.Index().CompleteLines()));
    std::printf("open at line %lld%s: %.3f s (%zu rows, %zu bytes of text shown; index %.1f KB "
                "then)\n",
        static_cast<long long>(line), offset >= 0 ? " from its offset" : " through the index",
        seconds, spans.size(), shown, indexAtShow / 1024.0);
    std::printf("index complete after %.3f s: %.1f KB; peak resident memory: %.1f MB\n", indexed,
        file.Index().MemoryUsed() / 1024.0, usage.ru_maxrss / 1024.0);
    return spans.empty() ? 1 : 0;
}
