/*
 * Finds the numbered error blocks in the lines of a report and tells which block a given line
 * belongs to. FindReportErrors goes through the lines once and notes each block's first and last
 * line; ErrorAtReportLine searches those ranges. Both count lines from 0, so the list must come
 * from the same report as the line asked about.
 */
#include "report_errors.h"

#include <QRegularExpression>

#include <algorithm>

std::vector<TReportError> FindReportErrors(
    const QStringList &reportLines, const QString &lineLabel, const QString &reasonLabel)
{
    static const QRegularExpression numberLine(QStringLiteral("^([1-9][0-9]*)\\.$"));
    const QString linePrefix = lineLabel + QStringLiteral(": ");
    const QString reasonPrefix = reasonLabel + QStringLiteral(": ");
    std::vector<TReportError> errors;
    const int count = static_cast<int>(reportLines.size());
    // A block has at least five lines: the number, the line label next, and the reason four below
    // the number.
    for (int i = 0; i + 4 < count; ++i) {
        const QRegularExpressionMatch number = numberLine.match(reportLines[i]);
        if (!number.hasMatch() || !reportLines[i + 1].startsWith(linePrefix))
            continue;
        bool ok = false;
        const qint64 line = reportLines[i + 1].mid(linePrefix.size()).toLongLong(&ok);
        if (!ok || !reportLines[i + 4].startsWith(reasonPrefix))
            continue;
        TReportError error;
        error.number = number.captured(1).toInt();
        error.line = line;
        error.firstReportLine = i;
        // The reason runs to the empty line that ends the block.
        int last = i + 4;
        QString reason = reportLines[last].mid(reasonPrefix.size());
        while (last + 1 < count && !reportLines[last + 1].isEmpty()) {
            ++last;
            reason += QLatin1Char('\n') + reportLines[last];
        }
        error.reason = reason;
        error.lastReportLine = last;
        errors.push_back(error);
        // Goes on after the block, so that a reason line like "3." starts no error.
        i = last;
    }
    return errors;
}

int ErrorAtReportLine(const std::vector<TReportError> &errors, int reportLine)
{
    const auto it = std::find_if(errors.begin(), errors.end(), [reportLine](const TReportError &e) {
        return e.firstReportLine <= reportLine && reportLine <= e.lastReportLine;
    });
    return it == errors.end() ? -1 : static_cast<int>(it - errors.begin());
}
