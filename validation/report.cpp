// The validation report: its findings section and the whole text around it.
#include "report.h"

#include "app_identity.h"
#include "file_path.h"
#include "lang.h"
#include "text.h"
#include "utils.h"

#include <ctime>

std::string FormatReportDateTime(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
    localtime_r(&seconds, &local);
    const auto sinceSecond = when - std::chrono::system_clock::from_time_t(seconds);
    const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0
        && std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() == 0;
    return LocaleDateTimeText(seconds, !midnight);
}

std::string ReportTypeWord(const std::string &userPath)
{
    return text::AsciiUpper(filepath::ExtractFileExt(userPath)) == ".GML" ? "GML" : "XML";
}

std::string BuildFindings(const ValidationResult &result, std::vector<FindingSpan> *spans)
{
    const std::string labelLine = TranslateMsg("msgLineNumber", "Numer wiersza");
    const std::string labelSource = TranslateMsg("msgSourceText", "Tekst źródłowy");
    const std::string labelReason = TranslateMsg("msgErrorReason", "Przyczyna błędu");
    switch (result.status) {
    case ValidationStatus::ParserUnavailable:
        return "Failed to create an instance on an XML DOM";
    case ValidationStatus::FileNotLoaded:
    case ValidationStatus::Cancelled:
        return TranslateMsg("msgFileNotLoaded", "Nie udało się wczytać pliku.");
    case ValidationStatus::Completed:
        break;
    }
    if (result.issues.empty())
        return TranslateMsg("msgNoSyntaxErrors", "Nie znaleziono błędów składniowych.");
    std::string out;
    out += TranslateMsg("msgSyntaxErrorsFound", "Znaleziono błędy składniowe.") + "\r\n\r\n";
    out += TranslateMsg("msgErrorsCount", "Liczba błędów") + ": "
        + std::to_string(result.issues.size()) + "\r\n\r\n";
    out += TranslateMsg("msgErrorList", "Lista błędów") + ": \r\n";
    std::size_t number = 0;
    if (spans)
        spans->reserve(result.issues.size());
    for (const ValidationIssue &issue : result.issues) {
        const std::size_t begin = out.size();
        out += std::to_string(++number) + ".\r\n";
        out += labelLine + ": " + std::to_string(issue.line) + "\r\n";
        out += labelSource + ": \r\n";
        out += issue.sourceText + "\r\n";
        out += labelReason + ": " + issue.reason;
        if (spans)
            spans->push_back({begin, out.size()});
        out += "\r\n\r\n";
    }
    return out;
}

std::string ComposeReport(const std::string &userPath, const std::string &findings, bool valid,
    std::chrono::system_clock::time_point when, std::size_t *findingsAt)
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
    if (findingsAt)
        *findingsAt = out.size();
    out += findings + "\r\n\r\n";
    out += TranslateMsg("msgValidationResult", "Wynik walidacji") + ": "
        + (valid ? TranslateMsg("POSITIVE", "POZYTYWNY") : TranslateMsg("NEGATIVE", "NEGATYWNY"))
        + "\r\n";
    out += "--------------------------";
    return out;
}
