// The special folders of the user and of all users, by their Windows identifiers.
#include "shfolders.h"

#include "file_path.h"

#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <filesystem>

namespace {

// Maps numeric folder identifiers to paths, taking the per-user ones from Qt and the shared ones
// from the environment, the program's own folder or fixed strings. GetSpecialFolder is the hub: it
// switches on the identifier and strips trailing slashes from the result, though a lone "/" stays.
// UserBrimwickFolder gets its base from there, while the installation side starts from
// InstallationDataFolder, which also backs CommonDocumentsFolder. No path is created here or
// checked to exist.
std::string WithoutTrailingSeparator(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string Writable(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location).toStdString();
}

std::string CommonAppData()
{
    const char *dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs ? dirs : "";
    // Without a colon, find gives npos and substr takes the whole list. "/opt/share:/usr/share"
    // gives "/opt/share"; an unset or empty variable gives an empty entry and so the fallback.
    const std::string first = list.substr(0, list.find(':'));
    // Relative entries are invalid in the base-directory convention and are skipped with it.
    return !first.empty() && first.front() == '/' ? first : "/usr/local/share";
}

const char *const BrimwickSubfolder = "/Fernhale/Brimwick";

} // namespace

// Found from the program's own folder so that a moved or unpacked installation finds its own
// data.
std::string InstallationDataFolder(const std::string &programDir)
{
    if (programDir.empty())
        return BRIMWICK_DATADIR;
    // The path is joined and folded as text only: no symbolic link is followed and the folder need
    // not exist.
    return WithoutTrailingSeparator(
        (std::filesystem::path(programDir) / BRIMWICK_DATADIR_FROM_BINDIR)
            .lexically_normal()
            .string());
}

std::string InstallationBrimwickFolder(const std::string &programDir)
{
    return InstallationDataFolder(programDir) + BrimwickSubfolder;
}

std::string UserBrimwickFolder()
{
    const std::string data = GetSpecialFolder(CSIDL_LOCAL_APPDATA);
    // An empty base must stay empty: with the subfolder added it would turn into a path at the
    // root of the file system.
    return data.empty() ? std::string() : data + BrimwickSubfolder;
}

std::string CommonDocumentsFolder()
{
    const char *overridden = std::getenv("BRIMWICK_COMMON_DOCUMENTS");
    return WithoutTrailingSeparator(
        overridden ? overridden : InstallationDataFolder(filepath::ProgramDir()));
}

std::string GetSpecialFolder(int CSIDL)
{
    std::string folder;
    switch (CSIDL) {
    case CSIDL_LOCAL_APPDATA:
        folder = Writable(QStandardPaths::GenericDataLocation);
        break;
    case CSIDL_APPDATA:
        folder = Writable(QStandardPaths::GenericConfigLocation);
        break;
    case CSIDL_INTERNET_CACHE:
        folder = Writable(QStandardPaths::GenericCacheLocation);
        break;
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS:
        folder = Writable(QStandardPaths::DocumentsLocation);
        break;
    case CSIDL_COMMON_APPDATA:
        folder = CommonAppData();
        break;
    case CSIDL_COMMON_DOCUMENTS:
        folder = CommonDocumentsFolder();
        break;
    case CSIDL_PROGRAM_FILES:
        folder = "/opt";
        break;
    case CSIDL_PROGRAM_FILES_COMMON:
        folder = "/usr/lib";
        break;
    case CSIDL_WINDOWS:
        folder = "/usr";
        break;
    case CSIDL_SYSTEM:
        folder = "/usr/bin";
        break;
    default:
        break;
    }
    return WithoutTrailingSeparator(folder);
}
