// Times how long the source window's reader takes to reach a line of a large file, and the
// memory it holds meanwhile.
#include "source_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <thread>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
            "usage: source-open FILE [LINE]\n  LINE: the line to open at; the last one by "
            "default\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::int64_t wanted = argc > 2 ? std::atoll(argv[2]) : 0;
    const auto start = std::chrono::steady_clock::now();
    TSourceFile file(path, StampOf(path));
    // The window moves to the line as soon as the index has reached it.
    while (true) {
        const bool complete = file.Index().Complete();
        if (wanted > 0 ? file.Index().CompleteLines() >= wanted || complete : complete)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::int64_t line = wanted > 0 ? wanted : file.Index().CompleteLines();
    const std::vector<TLineSpan> spans = file.Spans(line, 40);
    std::size_t shown = 0;
    for (const TLineSpan &span : spans)
        shown += file.Text(span, 0, 200).size();
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("file %s: %.1f MB, %lld lines\n", path.c_str(), file.Size() / 1e6,
        static_cast<long long>(file.Index().CompleteLines()));
    std::printf("open at line %lld: %.3f s (%zu bytes of text shown)\n",
        static_cast<long long>(line), seconds, shown);
    std::printf("index: %.1f KB; peak resident memory: %.1f MB\n",
        file.Index().MemoryUsed() / 1024.0, usage.ru_maxrss / 1024.0);
    return spans.empty() ? 1 : 0;
}
