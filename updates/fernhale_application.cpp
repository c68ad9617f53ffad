// The update check: fetches the update information file and tells the user of a newer version.
#include "fernhale_application.h"

#include "ad_inet_tools.h"
#include "app_identity.h"
#include "app_ini_file.h"
#include "file_io.h"
#include "ini_file.h"
#include "lang.h"
#include "temp_folder.h"
#include "text.h"
#include "utils.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace {

// Closes the settings again however the write ends.
class TSettingsWriteScope
{
public:
    TSettingsWriteScope() { OpenSettings(); }
    ~TSettingsWriteScope() { CloseSettings(); }
    TSettingsWriteScope(const TSettingsWriteScope &) = delete;
    TSettingsWriteScope &operator=(const TSettingsWriteScope &) = delete;
};

// Lines 1 to 3 of the update information file; missing lines are empty. Lines end at CR LF,
// LF or CR. The server's file is the same for every system, written in the Central European
// code page or in UTF-8, so it is decoded as the language files are.
std::vector<std::string> ReadUpdateInfoLines(const std::string &path)
{
    std::string raw;
    if (!ReadFileBytes(path, raw))
        throw std::runtime_error(
            text::Format(TranslateMsg("updmsg8", "Nie mogę odczytać pliku %s"), {path}));
    const std::string bytes = IniFile::DecodeBytes(raw);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (lines.size() < 3 && pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(pos, end - pos));
        // CR LF counts as one line end; stepping over the CR alone would turn the LF into an extra
        // empty line and push the address out of lines[1]. For "2,5\r\n\r\nNew" pos goes 0, 5, 7,
        // 11 and the lines are "2,5", "" and "New". A last line without an end leaves pos one past
        // the size, which stops the loop.
        pos = end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size()
                && bytes[end + 1] == '\n'
            ? end + 2
            : end + 1;
    }
    lines.resize(3);
    return lines;
}

} // namespace

std::string UpdateBaseAddress()
{
    const char *overridden = std::getenv("BRIMWICK_UPDATE_BASE");
    // An empty variable counts as unset.
    std::string base = overridden && *overridden
        ? overridden
        : std::string(MakerUpdateHost()) + "/download/upd/";
    if (!text::StartsWith(base, "htt"))
        base = "http://" + base;
    return base;
}

bool IsWebAddress(const std::string &text)
{
    const std::string upper = text::AsciiUpper(text.substr(0, 8));
    return text::StartsWith(upper, "HTTP://") || text::StartsWith(upper, "HTTPS://");
}

double NowAsDateTime()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local {};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the local offset in seconds, summer time included. Noon UTC on 1 January 1970
    // at an offset of one hour gives (43200 + 3600) / 86400 + 25569, about 25569.54.
    const double utcSeconds = duration<double>(now.time_since_epoch()).count();
    // 25569 days lie between 30 December 1899 and 1 January 1970.
    return (utcSeconds + static_cast<double>(local.tm_gmtoff)) / 86400.0 + 25569.0;
}

// ui is kept as a reference and must outlive the checker. An empty download is replaced by
// DownloadUrlToFile, wrapped in a lambda because the name is overloaded and could not be turned
// into a TDownloadFunction by itself.
TUpdatesChecker::TUpdatesChecker(TUpdateCheckUi &ui, TDownloadFunction download)
    : FUi(ui)
    , FDownload(download ? std::move(download)
                         : TDownloadFunction([](const std::string &url, const std::string &file) {
                               return DownloadUrlToFile(url, file);
                           }))
{
}

// Defined here because the header only declares TTempFolder, and unique_ptr needs the complete
// type to delete it.
TUpdatesChecker::~TUpdatesChecker() = default;

// Lists the addresses in the order they are tried. For a language "Deutsch" these are the
// .Deutsch.upd, .English.upd and .Polski.upd files; the comparisons keep English and Polski from
// being listed twice.
void TUpdatesChecker::PrepareUrls()
{
    // The name is joined on without a separator, so an overridden base has to bring its own final
    // slash.
    const std::string base = UpdateBaseAddress() + AppInternalName;
    const std::string &language = LanguageName;
    FUrls.clear();
    if (language.empty()) {
        FUrls.push_back(base + ".upd");
        FUrls.push_back(base + ".Polski.upd");
    } else {
        FUrls.push_back(base + "." + language + ".upd");
        if (language != "English")
            FUrls.push_back(base + ".English.upd");
        if (language != "Polski")
            FUrls.push_back(base + ".Polski.upd");
    }

    FRecentCheckAge = NowAsDateTime() + RandomInt(3);
    {
        // SettingsIni is used while this scope holds the settings open. The time is written before
        // any download, so a check that finds no connection is recorded too.
        const TSettingsWriteScope settings;
        SettingsIni->WriteFloat("Updates", "RecentCheckAge", FRecentCheckAge);
    }
    // The folder is a member because ProcessUpdateInfo reads the file after this method has
    // returned.
    FTempFolder = std::make_unique<TTempFolder>();
    FUpdateInfoFilePath = FTempFolder->FilePath("update-info");
}

void TUpdatesChecker::CheckForUpdates()
{
    PrepareUrls();
    bool downloaded = false;
    // Each address is dropped after its try, so the loop ends at the first success or when the
    // list is empty. An exception from FDownload leaves at once, without trying the rest or
    // showing the connection error.
    while (!FUrls.empty() && !downloaded) {
        const std::string url = FUrls.front();
        downloaded = FDownload(url, FUpdateInfoFilePath);
        FUrls.erase(FUrls.begin());
    }
    if (downloaded)
        ProcessUpdateInfo();
    else
        ReportNoConnection();
}

void TUpdatesChecker::ProcessUpdateInfo()
{
    std::vector<std::string> lines = ReadUpdateInfoLines(FUpdateInfoFilePath);
    const std::string &version = lines[0];
    const std::string &address = lines[1];
    const std::string extra = text::ReplaceAll(lines[2], "#13", "\r");
    std::error_code ec;
    // The lines are already in memory, so the file can go now; a failed removal is ignored.
    std::filesystem::remove(FUpdateInfoFilePath, ec);

    const double published = StrToFloatLoose(version);
    // Equal and lower published versions end with one information box; only a higher one leads to
    // the question and possibly to the page.
    if (published == AppInternalVersion) {
        FUi.Inform(TranslateMsg("updmsg1", "Masz zainstalowaną najnowszą wersję programu."));
    } else if (published < AppInternalVersion) {
        FUi.Inform(TranslateMsg("updmsg2", "Używasz najnowszej, jeszcze niepublikowanej wersji!"));
    } else {
        std::string question = text::Format(
            TranslateMsg("updmsg3a", "Jest dostępna aktualizacja programu do wersji %s"),
            {version});
        // An empty third line adds nothing, so the question has no gap where the text would be.
        if (!extra.empty())
            question += "\r\r" + extra;
        question += "\r\r" + TranslateMsg("updmsg5", "Czy chcesz dowiedzieć się więcej?");
        if (!FUi.AskYesNo(question))
            return;
        // Only a web page is opened: the file comes from the network, and the desktop
        // would as readily start a program or open a local file.
        if (IsWebAddress(address))
            FUi.OpenAddress(address);
        else
            FUi.Error(text::Format(TranslateMsg("updmsg7",
                                       "Adres strony z opisem aktualizacji nie jest adresem "
                                       "internetowym, więc nie zostanie otwarty:#13%s"),
                {address}));
    }
}

void TUpdatesChecker::ReportNoConnection()
{
    FUi.Error(TranslateMsg("updmsg6", "Nie mogę połączyć się z serwerem"));
}

void RunUpdateCheck(TUpdateCheckUi &ui)
{
    const auto checker = std::make_unique<TUpdatesChecker>(ui);
    checker->CheckForUpdates();
}
