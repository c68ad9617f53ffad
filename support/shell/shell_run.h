// Hands files, folders and addresses to the desktop for its default action.
#pragma once

#include <string>

// Show mode of ShellRun, with the platform's value; the desktop decides how to show.
inline constexpr int SW_SHOW = 5;

// Values below 33 that ShellRun gives on failure, with the platform's meaning.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_NOASSOC = 31;

// Hands a file, folder or address to the desktop for its default action. A relative path
// is taken from directory (the current folder when empty). Params are not passed on: the
// desktop opens documents and addresses, it does not start programs with arguments.
// Returns a value greater than 32 on success, SE_ERR_FNF for a missing local path and
// SE_ERR_NOASSOC when the desktop cannot open it. Needs a QGuiApplication.
int ShellRun(const std::string &fileName, const std::string &params, const std::string &directory,
    int showCmd);
