// Times the window's map on a large file: the file validated as the window does it, then its
// objects read and drawn, with the CPU time and the peak memory of each step.
#include "background_run.h"
#include "map_panel.h"
#include "map_view.h"
#include "validation_run.h"

#include <QApplication>
#include <QEventLoop>
#include <QTextDocument>
#include <QThread>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of the process (user and system, all threads), in seconds.
double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A field of /proc/self/status in MB: "VmRSS:" now, "VmHWM:" at its peak.
double StatusMb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Starts the peak of the resident set afresh from where it stands.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: map-read FILE SCHEMAS_FOLDER\n");
        return 2;
    }
    XercesSession parser;
    const ValidationPlan plan = PlanValidation(argv[1], argv[2], "");
    ValidationProgress progress;
    auto start = Clock::now();
    double cpu = CpuSeconds();
    TViewRun run = ValidateForView(plan, progress, QThread::currentThread());
    const double validation = SecondsSince(start), validationCpu = CpuSeconds() - cpu;
    std::printf("validation (as the window does it): %.2f s, CPU %.2f s, peak %.0f MB, "
                "%zu findings\n",
        validation, validationCpu, StatusMb("VmHWM:"), run.findings->Count());
    run.report.reset();
    malloc_trim(0);
    const double before = StatusMb("VmRSS:");
    ResetPeak();

    TMapPanel panel(nullptr);
    panel.resize(1000, 700);
    panel.show();
    QApplication::processEvents();
    QEventLoop loop;
    QObject::connect(&panel, &TMapPanel::Loaded, &loop, &QEventLoop::quit);
    start = Clock::now();
    cpu = CpuSeconds();
    panel.Load(QString::fromLocal8Bit(argv[1]), run.findings);
    loop.exec();
    panel.View()->repaint();
    QApplication::processEvents();
    const double map = SecondsSince(start), mapCpu = CpuSeconds() - cpu;
    std::printf("map read and drawn: %.2f s, CPU %.2f s (%.2f× the validation's time); "
                "resident %.0f MB before it, %.0f MB after, peak %.0f MB\n",
        map, mapCpu, map / validation, before, StatusMb("VmRSS:"), StatusMb("VmHWM:"));
    const std::size_t objects = panel.View()->Objects().Count();
    const double after = StatusMb("VmRSS:"), peak = StatusMb("VmHWM:");
    if (objects > 0)
        std::printf("per object: %.0f bytes resident, %.0f bytes at the peak, %.0f bytes in the "
                    "map's store\n",
            (after - before) * 1048576 / double(objects),
            (peak - before) * 1048576 / double(objects),
            double(panel.View()->Objects().MemoryBytes()) / double(objects));
    std::printf("%s\n", panel.StatusText().toStdString().c_str());
    return 0;
}
