// The report on screen: the document it is about, as it was validated, and its findings.
#pragma once

#include "open_documents.h"
#include "report_findings.h"
#include "source_file.h"

#include <QString>

#include <memory>

struct TShownReport
{
    // The document as it was opened; its path names it, empty while no report is shown.
    TDocument document;
    QString path;
    // Where its bytes are read again: the file itself, or the copy of a member held in memory
    // (kept alive by held). A member too large to be held was validated as it streamed by:
    // nothing to read again, nothing to show.
    QString readPath;
    std::shared_ptr<const FileDescriptor> held;
    bool streamed = false;
    FileStamp stamp; // of what readPath names, taken before the validation
    std::shared_ptr<const TReportFindings> findings;
    double seconds = 0; // the time the validation took

    bool Shown() const { return !path.isEmpty(); }
};
