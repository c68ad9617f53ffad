// The optional debug log beside the settings file.
#pragma once

#include <string>
#include <string_view>

// The optional debug log: a text file beside the settings file, with the settings file's
// base name and the extension ".log", in the locale's character set with CR LF line ends.
// Switched on by "log" = 1 in section "DEBUG" of the settings file, read once at start-up.

// Set by StartDebugLog and never changed after it.
extern bool DebugLogEnabled;
extern std::string DebugLogPath;

// The start-up step, run once before the main window is created: reads the switch and the
// path; when the log is on, creates the file with its title line when missing and records
// the start. Never fails: a log that cannot be written is simply not written. An empty
// title stands for the default, the executable's name without extension with every letter
// after the first in lower case.
void StartDebugLog(const std::string &applicationTitle = {});

// Appends "<date time> <message>" to the log when it is on and the file exists; every error
// is ignored and the line is then lost.
void DebugLog(const std::string &message);

// Appends "<event>, <subject>: <what the exception being handled says>" (without ", <subject>"
// when it is empty); only inside a catch block. describe, when given, tells exceptions of kinds
// this module does not know (the parser's) and gives an empty text for the others. Never
// throws: the line is then lost.
void DebugLogCaught(std::string_view event, std::string_view subject = {},
    std::string (*describe)() = nullptr) noexcept;

// The default application title for an executable path: "brimwick" for ".../brimwick".
std::string DefaultApplicationTitle(const std::string &executablePath);
