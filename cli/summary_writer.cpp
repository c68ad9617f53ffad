// A summary of each file that fits on a screen: its verdict and its findings counted by kind.
#include "summary_writer.h"

#include "batch_check.h"
#include "lang.h"
#include "text.h"
#include "validation_run.h"

#include <ostream>

void SummaryWriter::File(const CheckedFile &file)
{
    // A missing or unreadable file has been named on the error stream, as the text format does.
    if (!file.result)
        return;
    const ValidationResult &result = *file.result;
    std::string lines = QuietResultLine(file.path, file.valid) + '\n';
    if (!file.schemasNote.empty())
        lines += "  " + text::ReplaceControlChars(file.schemasNote) + '\n';
    if (result.status != ValidationStatus::Completed) {
        lines += "  " + StatusText(result) + '\n';
    } else {
        lines += "  " + TranslateMsg("msgErrorsCount", "Liczba błędów") + ": "
            + std::to_string(result.issues.size() + result.unlistedIssues) + '\n';
        const std::string linesWord = TranslateMsg("msgSummaryLines", "wiersze");
        for (const FindingGroup &group : GroupFindings(result.issues)) {
            std::string line = "  " + std::to_string(group.count) + " ×";
            if (!group.featureTypes.empty()) {
                line += " [";
                for (std::size_t i = 0; i < group.featureTypes.size(); ++i)
                    line += (i ? ", " : "") + group.featureTypes[i];
                line += "]";
            }
            line += " " + text::ReplaceControlChars(group.reason) + " (" + linesWord + ": ";
            for (std::size_t i = 0; i < group.firstLines.size(); ++i)
                line += (i ? ", " : "") + std::to_string(group.firstLines[i]);
            lines += line + (group.count > group.firstLines.size() ? ", …)" : ")") + '\n';
        }
        if (result.unlistedIssues > 0)
            lines += "  " + UnlistedFindingsText(result) + '\n';
    }
    FOut << text::ToLocaleCharset(lines);
    FOut.flush();
}
