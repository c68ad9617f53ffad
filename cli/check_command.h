// The brimwick-check command: its options, the files it names and its exit status.
#pragma once

#include "validation_run.h"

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
    std::istream *input = nullptr; // standard input, read by --files-from -
    int inputFd = 0; // standard input as a descriptor, read for the document named "-"
    // brimwick-objects, which --objects-out runs; empty when its package is not installed.
    std::string objectsProgram;
    // Fetch schemas that have no installed copy; --no-network turns it off for a run.
    bool allowNetwork = true;
    // Part size and parser memory for every validation, from the environment.
    ValidationTuning tuning;
};

// Validates the named files and folders and prints their reports; arguments as on the command
// line (without the program name). Returns the exit status.
int CheckFiles(const std::vector<std::string> &args, const CheckSettings &settings,
    std::ostream &out, std::ostream &err);

// Entry of the brimwick-check program: locale, parser, language, then CheckFiles.
int RunCheckCommand(int argc, char **argv);
