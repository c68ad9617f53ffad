// The special folders of the user and of all users, by their Windows identifiers.
#pragma once

#include <string>

// Identifiers of the special folders that GetSpecialFolder knows, with the platform's values.
inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_MYDOCUMENTS = 0x000C;
inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
inline constexpr int CSIDL_INTERNET_CACHE = 0x0020;
inline constexpr int CSIDL_COMMON_APPDATA = 0x0023;
inline constexpr int CSIDL_WINDOWS = 0x0024;
inline constexpr int CSIDL_SYSTEM = 0x0025;
inline constexpr int CSIDL_PROGRAM_FILES = 0x0026;
inline constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002B;
inline constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;

// The all-users documents folder: $BRIMWICK_COMMON_DOCUMENTS when set, otherwise the shared
// data folder of the installation the program runs from (/usr/share for /usr/bin/brimwick).
// Never ends in a separator.
std::string CommonDocumentsFolder();

// The shared data folder of the installation whose programs lie in programDir ("../share" from
// there: /usr/share for /usr/bin); the built-in one when programDir is empty.
std::string InstallationDataFolder(const std::string &programDir);

// Brimwick's own folders for data that the user or the installation adds: language files,
// "Languages.ini" and the schema catalog. Neither ends in a separator.
//   installation  <shared data folder of the program's installation>/Fernhale/Brimwick
//   user          $XDG_DATA_HOME/Fernhale/Brimwick, else ~/.local/share/Fernhale/Brimwick
std::string InstallationBrimwickFolder(const std::string &programDir);
std::string UserBrimwickFolder();

// Path of a special folder, never ending in a separator; empty for an unknown identifier.
//   local application data  $XDG_DATA_HOME, else ~/.local/share
//   application data        $XDG_CONFIG_HOME, else ~/.config
//   internet cache          $XDG_CACHE_HOME, else ~/.cache
//   documents (both ids)    XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents
//   common application data first folder of $XDG_DATA_DIRS, else /usr/local/share
//   common documents        CommonDocumentsFolder()
//   program files           /opt; common program files /usr/lib
//   windows folder          /usr; system folder /usr/bin
std::string GetSpecialFolder(int CSIDL);
