// How the report view breaks the report into lines.
#include "report_layout.h"

#include <QTextDocument>

#include <algorithm>

namespace {

// Length of the line break that starts at text[at], 0 when none does.
std::size_t BreakAt(const std::string &text, std::size_t at)
{
    const auto byte
        = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    switch (byte(at)) {
    case '\r':
        return byte(at + 1) == '\n' ? 2 : 1;
    case '\n':
        return 1;
    case 0xE2: // U+2029 PARAGRAPH SEPARATOR
        return byte(at + 1) == 0x80 && byte(at + 2) == 0xA9 ? 3 : 0;
    case 0xEF: // U+FDD0, U+FDD1
        return byte(at + 1) == 0xB7 && (byte(at + 2) == 0x90 || byte(at + 2) == 0x91) ? 3 : 0;
    default:
        return 0;
    }
}

} // namespace

std::vector<TReportLines> ReportViewLines(
    const std::string &report, const std::vector<FindingSpan> &spans)
{
    std::vector<TReportLines> lines;
    lines.reserve(spans.size());
    std::size_t at = 0;
    int line = 0;
    // The line that holds the byte at offset, counting on from where the last call ended.
    const auto lineOf = [&](std::size_t offset) {
        while (at < offset && at < report.size()) {
            const std::size_t length = BreakAt(report, at);
            if (length == 0) {
                ++at;
                continue;
            }
            at += length;
            ++line;
        }
        return line;
    };
    for (const FindingSpan &span : spans) {
        const int first = lineOf(span.begin);
        lines.push_back({first, std::max(first, lineOf(span.end))});
    }
    return lines;
}

QString ReportViewText(const QString &report)
{
    QString plain = report;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QChar('\r'), QChar('\n'));
    return plain;
}

qsizetype ReportViewPosition(const QString &reportText, qsizetype at)
{
    // Each CR LF of the text is one break of the view.
    return at - reportText.left(at).count(QChar('\r'));
}

std::unique_ptr<QTextDocument> LayOutReport(const QString &report, QThread *target)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setPlainText(ReportViewText(report));
    document->moveToThread(target);
    return document;
}
