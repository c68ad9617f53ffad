// The error blocks of a report on screen: which lines of the report belong to which error.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct TReportError
{
    int number = 0; // as the report numbers it
    qint64 line = 0; // line of the file the error names
    qint64 column = 0; // 1-based character in that line; 0 when not known
    bool inOtherFile = false; // the line counts in another file (a schema)
    qint64 lineOffset = -1; // file offset where the line begins, as validated; -1 when not known
    QString reason;
    int firstReportLine = 0; // 0-based lines of the report that the block covers
    int lastReportLine = 0;
};

// The error blocks of a report given as its lines: a line "N." followed by the line label, ": "
// and a line number, then the source text label and the source text, then the reason label,
// ": " and the reason (which may run over several lines).
std::vector<TReportError> FindReportErrors(
    const QStringList &reportLines, const QString &lineLabel, const QString &reasonLabel);

// Index of the error whose block holds the report line, or -1.
int ErrorAtReportLine(const std::vector<TReportError> &errors, int reportLine);
