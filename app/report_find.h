// The Find command's search over the report text.
#pragma once

#include <QString>

// Search of the Find command over the report text, in which every line break is CR LF.
// SelPos is the 1-based position of the last match (0: start at the top). Returns the
// 1-based position of the match found, or 0 when the text does not occur at all. Without
// matchCase only the ASCII letters a to z are folded to upper case.
qsizetype FindInReport(
    const QString &reportText, const QString &findText, bool matchCase, qsizetype selPos);
