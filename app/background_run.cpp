// Work of the window done off its thread.
#include "background_run.h"

#include "report_layout.h"

#include <QEventLoop>
#include <QTextDocument>

#include <exception>
#include <thread>

// Moves long work to a std::thread while the caller's events go on, and turns a validation's
// outcome into a laid-out report and its findings. A cancelled run returns before either is made.
void RunWithEventLoop(const std::function<void()> &work)
{
    std::exception_ptr error;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Queued to the loop's own thread: work that ends before exec() starts still leaves the
        // quit waiting there, so the loop cannot hang.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

TViewRun ValidateForView(const ValidationPlan &plan, ValidationProgress &progress, QThread *gui)
{
    RunOutcome outcome = RunValidation(plan, &progress);
    TViewRun run;
    run.cancelled = outcome.cancelled;
    if (outcome.cancelled)
        return run;
    run.valid = outcome.valid;
    auto findings = std::make_shared<TReportFindings>();
    findings->document = plan.stagingPath.empty() ? plan.path : plan.stagingPath;
    findings->lines = ReportViewLines(outcome.report, outcome.findingSpans);
    findings->issues = TKeptFindings(outcome.result.issues);
    outcome.result.issues = {};
    run.findings = std::move(findings);
    run.report = LayOutReport(QString::fromStdString(outcome.report), gui);
    return run;
}
