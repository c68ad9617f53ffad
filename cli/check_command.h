#pragma once

#include <algorithm>
#include <iosfwd>
#include <string>
#include <thread>
#include <vector>

// Exit statuses of brimwick-check.
enum class CheckExit { AllValid = 0, SomeInvalid = 1, UsageOrMissing = 2 };

struct CheckSettings
{
    std::string schemasPath; // installed schemas folder, ending in a separator
    std::string languageName; // interface language, as chosen by "Languages.ini"
    // Files validated at a time unless --jobs says otherwise.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool progress = false; // show a progress line on the error stream (a terminal)
};

// Validates the named files and folders and prints their reports; arguments as on the command
// line (without the program name). Returns the exit status.
int CheckFiles(const std::vector<std::string> &args, const CheckSettings &settings,
    std::ostream &out, std::ostream &err);

// The files that the named files and folders stand for, in order: a folder gives its files
// ending in .gml or .xml (any letter case) and those of its subfolders, sorted by path. A name
// that does not exist is reported on err and sets missing.
std::vector<std::string> FilesToCheck(
    const std::vector<std::string> &names, std::ostream &err, bool &missing, bool &folderNamed);

// Entry of the brimwick-check program: locale, parser, language, then CheckFiles.
int RunCheckCommand(int argc, char **argv);
