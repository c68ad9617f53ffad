// The optional debug log beside the settings file.
#include "debug_log.h"

#include "app_ini_file.h"
#include "file_path.h"
#include "text.h"
#include "utils.h"

#include <QString>

#include <ctime>
#include <exception>
#include <fstream>

bool DebugLogEnabled = false;
std::string DebugLogPath;

namespace {

// Writes one line in the locale's character set; opening fails when the file is missing
// and create is false.
void AppendLine(const std::string &path, const std::string &line, bool create)
{
    if (!create && !filepath::FileExists(path))
        return;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text::ToLocaleCharset(line) << "\r\n";
}

} // namespace

std::string DefaultApplicationTitle(const std::string &executablePath)
{
    const QString name
        = QString::fromStdString(PathWithoutExt(filepath::ExtractFileName(executablePath)));
    if (name.isEmpty())
        return {};
    return (name.left(1) + name.mid(1).toLower()).toStdString();
}

void StartDebugLog(const std::string &applicationTitle)
{
    try {
        DebugLogEnabled = ReadSettingBool("DEBUG", "log", false);
        DebugLogPath = PathWithoutExt(GetSettingsFilePath()) + ".log";
        if (!DebugLogEnabled)
            return;
        if (!filepath::FileExists(DebugLogPath)) {
            const std::string title = applicationTitle.empty()
                ? DefaultApplicationTitle(ExecutablePath())
                : applicationTitle;
            AppendLine(DebugLogPath, title + "  logfile", true);
        }
        DebugLog("*******************");
        DebugLog("Running App " + ExecutablePath());
    } catch (const std::exception &) {
        // Start-up goes on without the log.
    }
}

void DebugLogCaught(
    std::string_view event, std::string_view subject, std::string (*describe)()) noexcept
{
    if (!DebugLogEnabled)
        return;
    try {
        std::string text = describe ? describe() : std::string();
        if (text.empty()) {
            try {
                throw;
            } catch (const std::bad_alloc &) {
                text = "out of memory";
            } catch (const std::exception &e) {
                text = e.what();
            } catch (...) {
                text = "an exception of an unknown kind";
            }
        }
        std::string line(event);
        if (!subject.empty())
            line.append(", ").append(subject);
        DebugLog(line + ": " + text);
    } catch (...) { // no memory left for the line: it is lost, as are lines the log cannot take
    }
}

void DebugLog(const std::string &message)
{
    if (!DebugLogEnabled)
        return;
    try {
        AppendLine(DebugLogPath, LocaleDateTimeText(std::time(nullptr)) + " " + message, false);
    } catch (const std::exception &) {
        // The line is lost.
    }
}
