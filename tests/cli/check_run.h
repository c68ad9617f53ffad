// Runs brimwick-check in the test process on copies of the sample files.
#pragma once

#include "check_command.h"
#include "test_helpers.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using testing_helpers::TempDir;

// Writes a copy of a sample file into the folder and gives its path.
inline std::string CopySample(
    const TempDir &dir, const std::string &sample, const std::string &name)
{
    std::ifstream in(std::string(BRIMWICK_TEST_SAMPLES) + sample, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return dir.Write(name, bytes.str());
}

struct CheckRun
{
    int status;
    std::string out;
    std::string err;
};

// Runs brimwick-check with the arguments, the given standard input and the tuning its start
// would read from the environment; the date line of the reports, which differs from run to
// run, is masked.
inline CheckRun Check(std::vector<std::string> args, const std::string &input = {},
    const ValidationTuning &tuning = {})
{
    CheckSettings settings;
    settings.tuning = tuning;
    settings.schemasPath = BRIMWICK_TEST_SCHEMAS;
    settings.languageName = "Polski";
    std::istringstream in(input);
    settings.input = &in;
    std::ostringstream out, err;
    const int status = CheckFiles(args, settings, out, err);
    return {status, std::regex_replace(out.str(), std::regex("\nData: [^\n]*"), "\nData: -"),
        err.str()};
}
