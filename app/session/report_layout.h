// How the report view breaks the report into lines: at CR LF, LF, CR, U+2029 and the two frame
// marks U+FDD0 and U+FDD1, as a text document reads plain text. What the view shows, where a
// finding's block stands in it and where a position of the report's text falls in it all follow
// from this one rule.
#pragma once

#include "report_findings.h"
#include "validation_run.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QTextDocument;
class QThread;

// The lines of the report view that each span of the report (UTF-8) covers; spans come in
// ascending order.
std::vector<TReportLines> ReportViewLines(
    const std::string &report, const std::vector<FindingSpan> &spans);

// The report's text as the view holds it: one LF for each CR LF, lone LF or lone CR.
QString ReportViewText(const QString &report);

// The view's position of a position in the report's text as the view gives it back, where
// every line break is CR LF.
qsizetype ReportViewPosition(const QString &reportText, qsizetype at);

// Lays out a report as the view shows it, on any thread, so that a long one does not hold up
// the window; the document is moved to the given thread when done.
std::unique_ptr<QTextDocument> LayOutReport(const QString &report, QThread *target);
