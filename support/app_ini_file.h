// The per-user settings file: where it lies, and its reads and writes.
#pragma once

#include <memory>
#include <string>

// The per-user settings file. It is opened for one read or write and closed again:
//   OpenSettings(); SettingsIni->WriteFloat("Updates", "RecentCheckAge", v); CloseSettings();

// The settings object: bound to one file, every read looks at the file and every write
// reaches it at once, so there is nothing to flush.
class TSettingsFile
{
public:
    explicit TSettingsFile(std::string fileName);

    const std::string &FileName() const { return FFileName; }

    std::string ReadString(
        const std::string &section, const std::string &key, const std::string &defaultValue) const;
    // An integer, non-zero meaning true; a missing or non-numeric value gives the default.
    bool ReadBool(const std::string &section, const std::string &key, bool defaultValue) const;

    // Raise IniWriteError "Unable to write to <file>" when the file cannot be written.
    void WriteString(const std::string &section, const std::string &key, const std::string &value);
    // General format, up to 15 significant digits, the locale's decimal separator.
    void WriteFloat(const std::string &section, const std::string &key, double value);

private:
    std::string FFileName;
};

// The shared settings object; empty while the settings file is closed.
extern std::unique_ptr<TSettingsFile> SettingsIni;

// Full path of the running program; filled in from the system on first use unless it has
// been set before.
const std::string &ExecutablePath();
void SetExecutablePath(const std::string &path);

// Full path of the settings file, worked out anew on every call: the executable's path
// with the extension ".ini" when that file exists, otherwise the file of that name in
// <local application data>/Fernhale/ (created when missing, and filled with a copy of an
// older file from .../Ardane/Fernhale/ or .../Ardane/ when it has none). When the per-user
// folder cannot be made, the path beside the executable.
std::string GetSettingsFilePath();

// Creates SettingsIni for GetSettingsFilePath() and gives true; gives false and changes
// nothing when it is open already.
bool OpenSettings();
// Closes SettingsIni, whoever opened it.
void CloseSettings();

// Reads a Boolean setting, from section "Other" when section is empty; closes the settings
// again only when it opened them itself.
bool ReadSettingBool(const std::string &section, const std::string &key, bool defaultValue);
