// Times the window's map on a large file: the file validated as the window does it, then its
// objects read and drawn, with the CPU time and the peak memory of each step.
#include "bench_measure.h"
#include "map_panel.h"
#include "map_view.h"
#include "window_validation.h"

#include <QApplication>
#include <QEventLoop>
#include <QTextDocument>

#include <cstdio>
#include <malloc.h>

using namespace bench;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    XercesSession parser;
    const std::optional<ValidationPlan> plan = PlanFromArguments(argc, argv, "map-read");
    if (!plan)
        return 2;
    auto start = Clock::now();
    double cpu = CpuSeconds();
    TViewRun run = ValidateAsTheWindow(*plan);
    const double validation = SecondsSince(start), validationCpu = CpuSeconds() - cpu;
    std::printf("validation (as the window does it): %.2f s, CPU %.2f s, peak %.0f MB, "
                "%zu findings\n",
        validation, validationCpu, StatusMb("VmHWM:"), run.findings->Count());
    // The report is freed and malloc's unused pages go back to the system before the resident size
    // is read, so that the map's growth is not hidden by memory the validation has finished with.
    // The findings stay, as the map needs them.
    run.report.reset();
    malloc_trim(0);
    const double before = StatusMb("VmRSS:");
    // From here on VmHWM covers the map alone, so the validation's peak has to be printed earlier.
    ResetPeak();

    TMapPanel panel(nullptr);
    panel.resize(1000, 700);
    panel.show();
    // Lets the empty panel appear before the clock starts.
    QApplication::processEvents();
    QEventLoop loop;
    // Connected before Load, so that the signal has a receiver; exec then handles events until
    // Loaded ends the loop.
    QObject::connect(&panel, &TMapPanel::Loaded, &loop, &QEventLoop::quit);
    start = Clock::now();
    cpu = CpuSeconds();
    panel.Load(QString::fromLocal8Bit(argv[1]), run.findings);
    loop.exec();
    // repaint draws at once where update would only queue it, so the drawing falls within the
    // measured time.
    panel.View()->repaint();
    QApplication::processEvents();
    const double map = SecondsSince(start), mapCpu = CpuSeconds() - cpu;
    std::printf("map read and drawn: %.2f s, CPU %.2f s (%.2f× the validation's time); "
                "resident %.0f MB before it, %.0f MB after, peak %.0f MB\n",
        map, mapCpu, map / validation, before, StatusMb("VmRSS:"), StatusMb("VmHWM:"));
    const std::size_t objects = panel.View()->Objects().Count();
    // Both are measured against the size before the map: growth from 300 to 500 MB over 1,000,000
    // objects gives about 210 bytes each.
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
