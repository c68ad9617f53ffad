// The Find command's search over the report text.
#include "report_find.h"

#include "text.h"

namespace {

// Folding only ASCII letters keeps every character, so positions stay those of the text.
QString AsciiUpperCase(const QString &text)
{
    return QString::fromStdString(text::AsciiUpper(text.toStdString()));
}

} // namespace

qsizetype FindInReport(
    const QString &reportText, const QString &findText, bool matchCase, qsizetype selPos)
{
    const qsizetype length = findText.size();
    const QString needle = matchCase ? findText : AsciiUpperCase(findText);
    const QString haystack = matchCase ? reportText : AsciiUpperCase(reportText);
    for (;;) {
        const bool continuing = selPos > 0;
        const qsizetype base = continuing ? selPos + length : 1;
        const qsizetype from = base - 1; // 0-based start of the searched part
        qsizetype found = -1;
        if (from <= haystack.size())
            found = haystack.indexOf(needle, from, Qt::CaseSensitive);
        if (found >= 0 && !needle.isEmpty())
            return found + 1;
        if (!continuing)
            return 0;
        selPos = 0;
    }
}
