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

std::string ComposeReport(const std::string &userPath, const std::string &findings, bool valid,
    std::chrono::system_clock::time_point when)
{
    const std::string title = text::Format(
        TranslateMsg("msgReportTitle", "Raport z walidacji pliku %s"), {ReportTypeWord(userPath)});
    std::string out;
    out += title + "\r\n";
    out += "============================\r\n\r\n";
    out += TranslateMsg("msgDate", "Data") + ": " + FormatReportDateTime(when) + "\r\n";
    out += TranslateMsg("msgFileName", "Nazwa pliku") + ": " + filepath::ExtractFileName(userPath)
        + "\r\n";
    out += TranslateMsg("Software", "Oprogramowanie") + ": " + AppNameVer() + " ("
        + MakerWebAddress() + ")\r\n\r\n";
    out += TranslateMsg("msgXMLparserUsed", "Użyty parser XML") + ": MSXML (Microsoft)\r\n\r\n";
    out += findings + "\r\n\r\n";
    out += TranslateMsg("msgValidationResult", "Wynik walidacji") + ": "
        + (valid ? TranslateMsg("POSITIVE", "POZYTYWNY") : TranslateMsg("NEGATIVE", "NEGATYWNY"))
        + "\r\n";
    out += "--------------------------";
    return out;
}
