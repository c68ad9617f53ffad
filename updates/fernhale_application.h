// The update check: fetches the update information file and tells the user of a newer version.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TTempFolder;

// The update check behind the Help menu: fetches the update information file for the
// interface language from the maker's update host and tells the user whether a newer
// version has been published.
//
// The update information file has three lines: the published version (a decimal number
// with a point or a comma), the address of the page about it, and an optional text shown
// in the question ("#13" for a line break).

// What the check shows to the user and what it opens; the program's implementation uses
// the standard message boxes and the desktop.
class TUpdateCheckUi
{
public:
    virtual ~TUpdateCheckUi() = default;
    // Information box with OK.
    virtual void Inform(const std::string &text) = 0;
    // Error box with OK.
    virtual void Error(const std::string &text) = 0;
    // Information box with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string &text) = 0;
    // Opens a web address with the desktop's default action.
    virtual void OpenAddress(const std::string &address) = 0;
};

// Fetches an address into a file that does not exist yet; DownloadUrlToFile by default.
using TDownloadFunction = std::function<bool(const std::string &url, const std::string &fileName)>;

// Base address of the update information files: $BRIMWICK_UPDATE_BASE when set, otherwise
// the maker's update host followed by "/download/upd/"; "http://" is put in front of a
// base that does not begin with "htt".
std::string UpdateBaseAddress();

// True for an address that begins with "http://" or "https://" (any letter case).
bool IsWebAddress(const std::string &text);

class TUpdatesChecker
{
public:
    explicit TUpdatesChecker(TUpdateCheckUi &ui, TDownloadFunction download = {});
    virtual ~TUpdatesChecker();
    TUpdatesChecker(const TUpdatesChecker &) = delete;
    TUpdatesChecker &operator=(const TUpdatesChecker &) = delete;

    // The whole check; returns when the user has answered the last message box. Errors of
    // the download's copy, of reading the update information file and of writing the
    // settings file are raised to the caller.
    void CheckForUpdates();

private:
    void PrepareUrls();
    void ProcessUpdateInfo();
    void ReportNoConnection();

    TUpdateCheckUi &FUi;
    TDownloadFunction FDownload;
    // Holds the update information file, removed with the checker.
    std::unique_ptr<TTempFolder> FTempFolder;
    std::string FUpdateInfoFilePath;
    std::vector<std::string> FUrls;
    double FRecentCheckAge = 0;
};

// Creates a checker, runs CheckForUpdates and frees the checker.
void RunUpdateCheck(TUpdateCheckUi &ui);

// The current local date and time as days since 30 December 1899, the fraction being the
// time of day.
double NowAsDateTime();
