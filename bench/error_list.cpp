// Times the window's error list on a file with many findings: from the run's findings to the
// list on screen, a change of grouping, a filter and a sort, and the memory the findings and
// the list add to the window's.
#include "error_list.h"
#include "bench_measure.h"
#include "window_validation.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <string>

using namespace bench;

namespace {

// Bytes the allocator has handed out and not yet been given back, in MB, large blocks mapped
// on their own included: what the structures hold, without the pages the allocator keeps.
double HeapMb()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Time until the list has handled every event the step gave it, painting included: "wall ms
// (CPU ms)".
template <typename Step>
std::string Timed(QTreeView *view, Step step)
{
    const auto start = Clock::now();
    const double cpu = ThreadCpuMs();
    step();
    view->viewport()->repaint();
    QApplication::processEvents();
    char text[64];
    std::snprintf(text, sizeof text, "%.0f ms (CPU %.0f ms)", MsSince(start), ThreadCpuMs() - cpu);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    XercesSession parser;
    const std::optional<ValidationPlan> plan = PlanFromArguments(argc, argv, "error-list");
    if (!plan)
        return 2;
    const auto start = Clock::now();
    TViewRun run = ValidateAsTheWindow(*plan);
    std::printf("validation and report layout: %.0f ms, %zu findings\n", MsSince(start),
        run.findings->Count());
    run.report.reset();
    malloc_trim(0);
    const double beforeList = StatusMb("VmRSS:");

    TErrorList list(nullptr);
    list.resize(1000, 400);
    list.show();
    QApplication::processEvents();
    QTreeView *view = list.View();
    std::printf(
        "list on screen: %s\n", Timed(view, [&] { list.SetFindings(run.findings); }).c_str());
    const double withList = StatusMb("VmRSS:");
    for (const int grouping : {1, 2, 3, 0}) {
        const std::string ms = Timed(view,
            [&] { list.findChild<QComboBox *>("ErrorListGrouping")->setCurrentIndex(grouping); });
        std::printf("grouping %d: %s\n", grouping, ms.c_str());
    }
    const std::string egb = Timed(view, [&] {
        list.findChild<QLineEdit *>("ErrorListFilter")->setText("egb");
        list.ApplyFilter();
    });
    std::printf("filter \"egb\": %s, %zu shown\n", egb.c_str(), list.Model().ShownCount());
    std::printf("filter \"żółć\" (not ASCII): %s\n", Timed(view, [&] {
        list.findChild<QLineEdit *>("ErrorListFilter")->setText(QString::fromUtf8("żółć"));
        list.ApplyFilter();
    }).c_str());
    list.findChild<QLineEdit *>("ErrorListFilter")->clear();
    list.ApplyFilter();
    // As a click on a column's title sorts.
    const auto sortBy = [&](int column, Qt::SortOrder order) {
        return Timed(view, [&] { view->header()->setSortIndicator(column, order); });
    };
    std::printf("sort by reason: %s\n", sortBy(TFindingModel::Reason, Qt::AscendingOrder).c_str());
    std::printf(
        "sort by element: %s\n", sortBy(TFindingModel::Element, Qt::DescendingOrder).c_str());
    std::printf("sort by gml:id: %s\n", sortBy(TFindingModel::GmlId, Qt::AscendingOrder).c_str());
    std::printf("scroll to the end: %s\n", Timed(view, [&] { view->scrollToBottom(); }).c_str());

    const double heapWithList = HeapMb();
    list.SetFindings(nullptr);
    const double heapWithFindings = HeapMb();
    const std::size_t count = run.findings->Count();
    run.findings.reset();
    malloc_trim(0);
    const double without = StatusMb("VmRSS:");
    std::printf("memory: %.0f MB with the findings and the list, %.0f MB before the list, "
                "%.0f MB without both: the findings kept and the list add %.0f MB\n",
        withList, beforeList, without, withList - without);
    const double heapFindings = heapWithFindings - HeapMb();
    std::printf("heap in use: the findings %.1f MB (%.0f bytes a finding), the list %.1f MB\n",
        heapFindings, heapFindings * 1024 * 1024 / double(std::max<std::size_t>(count, 1)),
        heapWithList - heapWithFindings);
    return 0;
}
