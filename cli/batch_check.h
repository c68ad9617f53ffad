// Validates the files of a run side by side and prints their reports in the order given.
#pragma once

#include "check_targets.h"
#include "object_request.h"
#include "output_format.h"
#include "validation_run.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct BatchSettings
{
    std::string schemasPath; // installed schemas folder, ending in a separator
    std::string languageName; // interface language
    unsigned jobs = 1; // files validated at a time
    bool quiet = false; // only the result line of each file
    // Say on the error stream whether each file was validated in parts, or why in one piece.
    bool verbose = false;
    bool summary = false; // end with the count of valid and invalid files
    bool progress = false; // progress line on err once the work takes over a second
    OutputFormat format = OutputFormat::Text; // reports, or a format that tools read
    bool collectObjectFindings = false; // keep each file's findings for the layer of objects
    // The warning of a missing preinstalled schema set has been given once for the run.
    bool schemasWarned = false;
    bool allowNetwork = true; // fetch schemas that have no installed copy
    int inputFd = 0; // standard input, read for the file named "-"
    ValidationTuning tuning; // part size and parser memory for every validation
};

struct BatchOutcome
{
    std::size_t valid = 0;
    std::size_t invalid = 0;
    std::size_t failed = 0; // missing, unreadable or not loaded: no verdict
    std::vector<FileFindings> objectFindings; // of the validated files, when collected
};

// Validates files side by side and prints their reports (or results in the format asked for)
// to out in the order given, each as soon as it and those before it are done. Files with a
// problem are not validated; a format for tools lists them with their problem. A file that
// the parser could not read is named on err and counts as failed.
BatchOutcome CheckBatch(const std::vector<CheckTarget> &files, const BatchSettings &settings,
    std::ostream &out, std::ostream &err);

// The last line of a batch: how many files are valid and how many are not.
std::string BatchSummaryLine(std::size_t valid, std::size_t invalid);
// The result line of one file, as --quiet prints it.
std::string QuietResultLine(const std::string &path, bool valid);
// The terminal progress line: percent of the bytes done, speed, files done of all.
std::string ProgressLine(std::uint64_t doneBytes, std::uint64_t totalBytes, double seconds,
    std::size_t doneFiles, std::size_t totalFiles);
