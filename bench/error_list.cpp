// Times the window's error list on a file with many findings: from the run's findings to the
// list on screen, a change of grouping, a filter and a sort, and the memory the findings and
// the list add to the window's.
#include "error_list.h"
#include "background_run.h"
#include "validation_run.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QThread>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory of the process, in MB.
double ResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Time until the list has handled every event the step gave it, painting included.
template <typename Step>
double Timed(QTreeView *view, Step step)
{
    const auto start = Clock::now();
    step();
    view->viewport()->repaint();
    QApplication::processEvents();
    return MsSince(start);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: error-list FILE SCHEMAS_FOLDER\n");
        return 2;
    }
    XercesSession parser;
    const ValidationPlan plan = PlanValidation(argv[1], argv[2], "");
    ValidationProgress progress;
    auto start = Clock::now();
    TViewRun run = ValidateForView(plan, progress, QThread::currentThread());
    std::printf("validation and report layout: %.0f ms, %zu findings\n", MsSince(start),
        run.findings->Count());
    run.report.reset();
    malloc_trim(0);
    const double beforeList = ResidentMb();

    TErrorList list(nullptr);
    list.resize(1000, 400);
    list.show();
    QApplication::processEvents();
    QTreeView *view = list.View();
    std::printf("list on screen: %.0f ms\n", Timed(view, [&] { list.SetFindings(run.findings); }));
    const double withList = ResidentMb();
    for (const int grouping : {1, 2, 3, 0}) {
        const double ms = Timed(view,
            [&] { list.findChild<QComboBox *>("ErrorListGrouping")->setCurrentIndex(grouping); });
        std::printf("grouping %d: %.0f ms\n", grouping, ms);
    }
    std::printf("filter \"egb\": %.0f ms, %zu shown\n",
        Timed(view,
            [&] {
                list.findChild<QLineEdit *>("ErrorListFilter")->setText("egb");
                list.ApplyFilter();
            }),
        list.Model().ShownCount());
    std::printf("filter \"żółć\" (not ASCII): %.0f ms\n", Timed(view, [&] {
        list.findChild<QLineEdit *>("ErrorListFilter")->setText(QString::fromUtf8("żółć"));
        list.ApplyFilter();
    }));
    list.findChild<QLineEdit *>("ErrorListFilter")->clear();
    list.ApplyFilter();
    std::printf("sort by reason: %.0f ms\n",
        Timed(view, [&] { view->sortByColumn(TFindingModel::Reason, Qt::AscendingOrder); }));
    std::printf("sort by element: %.0f ms\n",
        Timed(view, [&] { view->sortByColumn(TFindingModel::Element, Qt::DescendingOrder); }));
    std::printf("scroll to the end: %.0f ms\n", Timed(view, [&] { view->scrollToBottom(); }));

    list.SetFindings(nullptr);
    run.findings.reset();
    malloc_trim(0);
    const double without = ResidentMb();
    std::printf("memory: %.0f MB with the findings and the list, %.0f MB before the list, "
                "%.0f MB without both: the findings kept and the list add %.0f MB\n",
        withList, beforeList, without, withList - without);
    return 0;
}
