#include "check_command.h"

#include "batch_check.h"
#include "file_path.h"
#include "lang.h"
#include "shfolders.h"
#include "text.h"
#include "validation_run.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <filesystem>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace {

const char *const Usage
    = "Usage: brimwick-check [OPTION]... FILE|FOLDER...\n"
      "Validates XML and GML files against the XML schemas they name and prints a\n"
      "validation report for each file to standard output.\n"
      "\n"
      "A folder stands for every file ending in .gml or .xml (in any letter case) in it\n"
      "and its subfolders, in name order. Files are validated side by side, and their\n"
      "reports printed in the order of the arguments. After the reports of more than\n"
      "one file, or of a folder, a last line counts the valid and the invalid files.\n"
      "\n"
      "Schema locations on the internet resolve to the installed schema sets; a file\n"
      "whose own folder holds no XSD file is validated as if it lay in the installed\n"
      "schema set that its namespaces call for. Schemas compiled for one file are\n"
      "reused for the next files that name the same schema files.\n"
      "\n"
      "Reports end their lines with LF and are separated by one empty line. The\n"
      "warning about a missing preinstalled schema set goes to standard error. On a\n"
      "terminal, a validation that takes more than a second shows its progress\n"
      "(percent done and speed) on one line of standard error.\n"
      "\n"
      "Exit status: 0 when every file is valid, 1 when any file is not valid,\n"
      "2 for a usage error or a file that does not exist (named on standard error;\n"
      "the other files are still validated).\n"
      "\n"
      "Options:\n"
      "  -j, --jobs N  validate up to N files at a time (default: one per processor)\n"
      "  -q, --quiet   print only the result line of each file and the last count\n"
      "  -h, --help    show this help and exit\n";

bool ParseJobs(const std::string &value, unsigned &jobs)
{
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || n == 0 || n > 1024)
        return false;
    jobs = n;
    return true;
}

} // namespace

std::vector<std::string> FilesToCheck(
    const std::vector<std::string> &args, std::ostream &err, bool &missing, bool &folderNamed)
{
    std::vector<std::string> files;
    for (const std::string &arg : args) {
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::absolute(arg, ec).lexically_normal();
        if (!ec && std::filesystem::is_directory(path, ec)) {
            folderNamed = true;
            std::vector<std::string> found;
            std::filesystem::recursive_directory_iterator it(
                path, std::filesystem::directory_options::skip_permission_denied, ec);
            for (const std::filesystem::recursive_directory_iterator end; !ec && it != end;
                 it.increment(ec)) {
                std::error_code typeError;
                if (!it->is_regular_file(typeError))
                    continue;
                std::string ext = it->path().extension().string();
                std::transform(ext.begin(), ext.end(), ext.begin(),
                    [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                if (ext == ".gml" || ext == ".xml")
                    found.push_back(it->path().string());
            }
            if (ec) {
                err << "brimwick-check: " << arg << ": " << ec.message() << '\n';
                missing = true;
            }
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
            continue;
        }
        if (ec || !filepath::FileExists(path.string())) {
            err << "brimwick-check: " << arg << ": no such file\n";
            missing = true;
            continue;
        }
        files.push_back(path.string());
    }
    return files;
}

int CheckFiles(const std::vector<std::string> &args, const CheckSettings &settings,
    std::ostream &out, std::ostream &err)
{
    std::vector<std::string> named;
    BatchSettings batch;
    batch.schemasPath = settings.schemasPath;
    batch.languageName = settings.languageName;
    batch.jobs = settings.jobs;
    batch.progress = settings.progress;
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (endOfOptions || arg.size() < 2 || arg.front() != '-') {
            named.push_back(arg);
        } else if (arg == "-h" || arg == "--help") {
            out << Usage;
            return static_cast<int>(CheckExit::AllValid);
        } else if (arg == "--") {
            endOfOptions = true;
        } else if (arg == "-q" || arg == "--quiet") {
            batch.quiet = true;
        } else if (arg == "-j" || arg == "--jobs" || text::StartsWith(arg, "--jobs=")) {
            std::string value;
            if (arg.size() > 6 && arg[6] == '=')
                value = arg.substr(7);
            else if (i + 1 < args.size())
                value = args[++i];
            if (!ParseJobs(value, batch.jobs)) {
                err << "brimwick-check: --jobs needs a number from 1 to 1024\n" << Usage;
                return static_cast<int>(CheckExit::UsageOrMissing);
            }
        } else {
            err << "brimwick-check: unknown option '" << arg << "'\n" << Usage;
            return static_cast<int>(CheckExit::UsageOrMissing);
        }
    }
    if (named.empty()) {
        err << "brimwick-check: no file named\n" << Usage;
        return static_cast<int>(CheckExit::UsageOrMissing);
    }

    bool missing = false;
    bool folderNamed = false;
    const std::vector<std::string> files = FilesToCheck(named, err, missing, folderNamed);
    batch.summary = files.size() > 1 || folderNamed || batch.quiet;
    const BatchOutcome outcome = CheckBatch(files, batch, out, err);
    if (missing || outcome.failed > 0)
        return static_cast<int>(CheckExit::UsageOrMissing);
    return static_cast<int>(outcome.invalid > 0 ? CheckExit::SomeInvalid : CheckExit::AllValid);
}

int RunCheckCommand(int argc, char **argv)
{
    std::setlocale(LC_ALL, "");
    XercesSession parser;
    LanguageName = ReadLanguageName(filepath::ProgramDir());
    SelectLanguageFile(filepath::ProgramDir(), LanguageName);
    CheckSettings settings;
    settings.schemasPath = SchemasPathFor(CommonDocumentsFolder());
    settings.languageName = LanguageName;
    settings.progress = ::isatty(STDERR_FILENO) == 1;
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return CheckFiles(args, settings, std::cout, std::cerr);
    } catch (const std::exception &e) {
        std::cerr << "brimwick-check: " << e.what() << '\n';
        return static_cast<int>(CheckExit::UsageOrMissing);
    }
}
