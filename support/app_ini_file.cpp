// The per-user settings file: where it lies, and its reads and writes.
#include "app_ini_file.h"

#include "file_path.h"
#include "ini_file.h"
#include "shfolders.h"
#include "text.h"
#include "utils.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

// Locates the settings file from the program's path and reads or writes it through one shared
// object. OpenSettings works out the path and creates that object; before it and after
// CloseSettings the pointer is null and must not be dereferenced. The object holds only the file
// name, so reads load the file again and writes go straight to it.
std::unique_ptr<TSettingsFile> SettingsIni;

namespace {

// Built on first use, so the path can be set or read even while other globals are being
// constructed.
std::string &ExecutablePathStorage()
{
    static std::string path;
    return path;
}

// Copies an older settings file forward without overwriting. A failed copy leaves no
// partial file and never stops the caller: the program then starts with no settings.
void MigrateFrom(const std::string &oldFile, const std::string &newFile)
{
    std::error_code ec;
    // With no copy options an existing target is reported as an error. Returning on file_exists
    // keeps the removal below from deleting settings that were already there.
    if (std::filesystem::copy_file(oldFile, newFile, std::filesystem::copy_options::none, ec)
        || ec == std::errc::file_exists)
        return;
    std::filesystem::remove(newFile, ec);
}

} // namespace

TSettingsFile::TSettingsFile(std::string fileName)
    : FFileName(std::move(fileName))
{
}

std::string TSettingsFile::ReadString(
    const std::string &section, const std::string &key, const std::string &defaultValue) const
{
    return IniFile::Load(FFileName).ReadString(section, key, defaultValue);
}

bool TSettingsFile::ReadBool(
    const std::string &section, const std::string &key, bool defaultValue) const
{
    const auto value = IniFile::Load(FFileName).Read(section, key);
    // " 2 " is trimmed and gives true, "0" gives false; "3000000000" lies above 2147483647 and
    // gives the default.
    const auto number = value ? text::ParseInteger(text::Trim(*value)) : std::nullopt;
    // An integer setting is 32 bits wide; a larger number is no setting at all.
    if (!number || *number < std::numeric_limits<std::int32_t>::min()
        || *number > std::numeric_limits<std::int32_t>::max())
        return defaultValue;
    return *number != 0;
}

void TSettingsFile::WriteString(
    const std::string &section, const std::string &key, const std::string &value)
{
    IniFile::WriteString(FFileName, section, key, value);
}

void TSettingsFile::WriteFloat(const std::string &section, const std::string &key, double value)
{
    WriteString(section, key, FloatToText(value, LocaleDecimalSeparator()));
}

const std::string &ExecutablePath()
{
    std::string &path = ExecutablePathStorage();
    if (path.empty())
        path = filepath::ProgramPath();
    return path;
}

void SetExecutablePath(const std::string &path)
{
    // Setting an empty path makes the next ExecutablePath ask the system again.
    ExecutablePathStorage() = path;
}

std::string GetSettingsFilePath()
{
    const std::string &exe = ExecutablePath();
    const std::string besideExe = PathWithoutExt(exe) + ".ini";
    const std::string name = filepath::ExtractFileName(besideExe);
    if (filepath::FileExists(besideExe))
        return besideExe;

    const std::string data = GetSpecialFolder(CSIDL_LOCAL_APPDATA);
    if (data.empty())
        return besideExe;
    const std::string folder = data + "/Fernhale/";
    std::error_code ec;
    // The error code is not examined: the folder check that follows decides whether the path
    // beside the executable is used instead.
    std::filesystem::create_directories(folder, ec);
    if (!filepath::DirectoryExists(folder))
        return besideExe;

    const std::string path = folder + name;
    // An existing file is never replaced, and the Ardane/Fernhale copy wins over the Ardane one.
    // The path is returned even if no file exists there yet.
    if (!filepath::FileExists(path)) {
        const std::string older = data + "/Ardane/Fernhale/" + name;
        const std::string oldest = data + "/Ardane/" + name;
        if (filepath::FileExists(older))
            MigrateFrom(older, path);
        else if (filepath::FileExists(oldest))
            MigrateFrom(oldest, path);
    }
    return path;
}

bool OpenSettings()
{
    if (SettingsIni)
        return false;
    SettingsIni = std::make_unique<TSettingsFile>(GetSettingsFilePath());
    return true;
}

void CloseSettings()
{
    SettingsIni.reset();
}

bool ReadSettingBool(const std::string &section, const std::string &key, bool defaultValue)
{
    // Remembers whether this call did the opening, so a caller's already open settings stay open.
    const bool opened = OpenSettings();
    const bool value
        = SettingsIni->ReadBool(section.empty() ? "Other" : section, key, defaultValue);
    if (opened)
        CloseSettings();
    return value;
}
