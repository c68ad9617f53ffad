// Work of the window done off its thread: the nested event loop that keeps the window
// painting, and a validation run that hands back its report laid out and its findings.
#pragma once

#include "report_findings.h"
#include "validation_run.h"

#include <functional>
#include <memory>

class QTextDocument;
class QThread;

// Runs work on a worker thread while the calling thread's events go on in a nested loop;
// returns when the work is done and raises what it raised.
void RunWithEventLoop(const std::function<void()> &work);

struct TViewRun
{
    bool cancelled = false;
    bool valid = false;
    std::unique_ptr<QTextDocument> report; // laid out for the view; empty when cancelled
    std::shared_ptr<TReportFindings> findings; // empty when cancelled
};

// Validates as planned, on the calling thread (any thread), and prepares the report's
// document for the thread that shows it; for a file with a great many errors its layout
// takes longer than a window may stand still.
TViewRun ValidateForView(const ValidationPlan &plan, ValidationProgress &progress, QThread *gui);
