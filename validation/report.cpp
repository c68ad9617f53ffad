// The validation report: its findings section and the whole text around it.
#include "report.h"

#include "app_identity.h"
#include "file_path.h"
#include "lang.h"
#include "text.h"
#include "utils.h"

#include <ctime>

// Turns a validation result into the report's translated text. ComposeReport joins the head, a
// findings text made beforehand and the tail, while WriteFindings hands the findings to a sink
// block by block and BuildFindings runs that same writer with a sink that appends to a string.
// Labels come from TranslateMsg, each key with a Polish text beside it. The lines on unlisted
// findings and installed schemas fall back to that Polish pattern when the translated one cannot
// be formatted; the title has no such fallback and lets the error out.
std::string FormatReportDateTime(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
    localtime_r(&seconds, &local);
    const auto sinceSecond = when - std::chrono::system_clock::from_time_t(seconds);
    // Milliseconds count too: 00:00:00.250 is not midnight and keeps its time, while 0.4 ms past
    // midnight is cut to 0 and shows the date alone.
    const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0
        && std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() == 0;
    return LocaleDateTimeText(seconds, !midnight);
}

std::string ReportTypeWord(const std::string &userPath)
{
    return text::AsciiUpper(filepath::ExtractFileExt(userPath)) == ".GML" ? "GML" : "XML";
}

std::string UnlistedFindingsText(const ValidationResult &result)
{
    if (result.unlistedIssues == 0)
        return {};
    const std::string unlisted = std::to_string(result.unlistedIssues);
    // Findings are numbered from 1, so the count of listed ones is also the last number in the
    // list: with 100 listed and 25 unlisted the pattern receives "25" and "100", in that order.
    const std::string last = std::to_string(result.issues.size());
    const char *const ownText = "Dalszych błędów nie wymieniono: %s (lista kończy się na %s).";
    try {
        return text::Format(TranslateMsg("msgUnlistedFindings", ownText), {unlisted, last});
    } catch (const text::FormatError &) {
        return text::Format(ownText, {unlisted, last});
    }
}

std::string BuildFindings(const ValidationResult &result, std::vector<FindingSpan> *spans)
{
    std::string out;
    WriteFindings(
        result, [&out](std::string_view piece) { out += piece; }, spans);
    return out;
}

void WriteFindings(
    const ValidationResult &result, const TextSink &write, std::vector<FindingSpan> *spans)
{
    // A result that did not complete gives one sentence and returns, leaving spans untouched.
    switch (result.status) {
    case ValidationStatus::ParserUnavailable:
        write("Failed to create an instance on an XML DOM");
        return;
    case ValidationStatus::FileNotLoaded:
    case ValidationStatus::Cancelled:
        write(TranslateMsg("msgFileNotLoaded", "Nie udało się wczytać pliku."));
        return;
    case ValidationStatus::Completed:
        break;
    }
    // Both counts must be zero: a result that lists nothing but counted unlisted findings still
    // gets the heading and the total.
    if (result.issues.empty() && result.unlistedIssues == 0) {
        write(TranslateMsg("msgNoSyntaxErrors", "Nie znaleziono błędów składniowych."));
        return;
    }
    const std::string labelLine = TranslateMsg("msgLineNumber", "Numer wiersza");
    const std::string labelSource = TranslateMsg("msgSourceText", "Tekst źródłowy");
    const std::string labelReason = TranslateMsg("msgErrorReason", "Przyczyna błędu");
    std::string block;
    block += TranslateMsg("msgSyntaxErrorsFound", "Znaleziono błędy składniowe.") + "\r\n\r\n";
    block += TranslateMsg("msgErrorsCount", "Liczba błędów") + ": "
        + std::to_string(result.issues.size() + result.unlistedIssues) + "\r\n\r\n";
    block += TranslateMsg("msgErrorList", "Lista błędów") + ": \r\n";
    // Offsets are what went to the sink plus what block holds. With a heading of 120 bytes and a
    // first finding of 80, the span is 120 to 200; the line breaks bring written to 204, where the
    // second finding begins.
    std::size_t written = 0; // of the section, before block
    std::size_t number = 0;
    if (spans)
        spans->reserve(result.issues.size());
    for (const ValidationIssue &issue : result.issues) {
        const std::size_t begin = written + block.size();
        block += std::to_string(++number) + ".\r\n";
        block += labelLine + ": " + std::to_string(issue.line) + "\r\n";
        block += labelSource + ": \r\n";
        block += issue.sourceText + "\r\n";
        block += labelReason + ": " + issue.reason;
        // Taken before the blank line is added, so the span ends with the reason. Spans are
        // appended, so their indexes match the issues' only if the vector came empty.
        if (spans)
            spans->push_back({begin, written + block.size()});
        block += "\r\n\r\n";
        write(block);
        // Must come before the clear, or the next finding's offsets would lose this block.
        written += block.size();
        block.clear();
    }
    if (result.unlistedIssues > 0)
        block += UnlistedFindingsText(result) + "\r\n\r\n";
    // Sends the line on unlisted findings, and the heading as well when the loop had no issue to
    // send it with. When every finding was listed the piece is empty, so a sink has to accept
    // that.
    write(block);
}

std::string ComposeReport(const std::string &userPath, const std::string &findings, bool valid,
    std::chrono::system_clock::time_point when, std::size_t *findingsAt)
{
    std::string out = ReportHead(userPath, when);
    // Adding this to a FindingSpan of the same findings text gives the finding's place in the
    // whole report.
    if (findingsAt)
        *findingsAt = out.size();
    out += findings;
    out += ReportTail(valid);
    return out;
}

std::string InstalledSchemasText(const ValidationResult &result, const std::string &schemasPath)
{
    if (result.installedSchemas.empty())
        return {};
    std::string schemas;
    for (const std::string &path : result.installedSchemas) {
        if (!schemas.empty())
            schemas += ", ";
        // With schemasPath "/s/", the path "/s/gml/a.xsd" is shown as "gml/a.xsd"; a path that
        // does not start with it is shown in full.
        schemas += !schemasPath.empty() && text::StartsWith(path, schemasPath)
            ? path.substr(schemasPath.size())
            : path;
    }
    const char *const ownText = "Plik nie wskazuje swoich schematów; sprawdzono go zainstalowanymi "
                                "schematami jego przestrzeni nazw: %s";
    try {
        return text::Format(TranslateMsg("msgInstalledSchemasUsed", ownText), {schemas});
    } catch (const text::FormatError &) {
        return text::Format(ownText, {schemas});
    }
}

std::string ReportHead(const std::string &userPath, std::chrono::system_clock::time_point when,
    const std::string &schemasLine)
{
    const std::string title = text::Format(
        TranslateMsg("msgReportTitle", "Raport z walidacji pliku %s"), {ReportTypeWord(userPath)});
    std::string out;
    out += title + "\r\n";
    out += "============================\r\n\r\n";
    out += TranslateMsg("msgDate", "Data") + ": " + FormatReportDateTime(when) + "\r\n";
    out += TranslateMsg("msgFileName", "Nazwa pliku") + ": "
        + text::ShownFileName(filepath::ExtractFileName(userPath)) + "\r\n";
    out += TranslateMsg("Software", "Oprogramowanie") + ": " + AppNameVer() + " ("
        + MakerWebAddress() + ")\r\n\r\n";
    // The parser line names the component the report format was made for, whatever parser
    // runs: readers and tools of these reports compare it word for word.
    out += TranslateMsg("msgXMLparserUsed", "Użyty parser XML") + ": MSXML (Microsoft)\r\n\r\n";
    if (!schemasLine.empty())
        out += schemasLine + "\r\n\r\n";
    return out;
}

std::string ReportTail(bool valid)
{
    // The leading breaks are needed after the one-sentence findings, which end without any; after
    // a list, which already ends in a blank line, they widen the gap.
    return "\r\n\r\n" + TranslateMsg("msgValidationResult", "Wynik walidacji") + ": "
        + (valid ? TranslateMsg("POSITIVE", "POZYTYWNY") : TranslateMsg("NEGATIVE", "NEGATYWNY"))
        + "\r\n--------------------------";
}
