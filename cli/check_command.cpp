#include "check_command.h"

#include "batch_check.h"
#include "check_targets.h"
#include "file_path.h"
#include "lang.h"
#include "objects_export.h"
#include "shard.h"
#include "shfolders.h"
#include "text.h"
#include "validation_run.h"

#include <charconv>
#include <clocale>
#include <fstream>
#include <iostream>
#include <optional>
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
      "  -j, --jobs N         use up to N threads: files side by side, and parts of\n"
      "                       one large file (default: one per processor)\n"
      "  -q, --quiet          print only the result line of each file and the last count\n"
      "      --format FORMAT  text: the reports (default); gnu: FILE:LINE:COLUMN:\n"
      "                       error: REASON per finding and a result line per file;\n"
      "                       json: one JSON document; junit: JUnit XML;\n"
      "                       summary: per file its result and its findings counted\n"
      "                       by kind\n"
      "      --shard K/N      check only the K-th of N shares of the files, chosen by a\n"
      "                       stable hash of each path relative to the folder named\n"
      "      --files-from FILE\n"
      "                       also check the files listed in FILE, one a line (- for\n"
      "                       standard input)\n"
      "      --objects-out FILE\n"
      "                       also write the objects that hold findings, with their\n"
      "                       geometry, as a map layer: FILE.gpkg (GeoPackage, a layer\n"
      "                       per feature type) or FILE.geojson; needs the package\n"
      "                       brimwick-gis\n"
      "  -h, --help           show this help and exit\n";

// True when arg is the option of that long name (alone or as "--name=VALUE") or short name.
bool IsOption(const std::string &arg, std::string_view longName, std::string_view shortName = {})
{
    return arg == longName || (!shortName.empty() && arg == shortName)
        || (text::StartsWith(arg, longName) && arg.size() > longName.size()
            && arg[longName.size()] == '=');
}

// The value of the option at args[i]: after its "=", or the next argument, which it takes.
std::optional<std::string> OptionValue(const std::vector<std::string> &args, std::size_t &i)
{
    const std::string &arg = args[i];
    if (text::StartsWith(arg, "--") && arg.find('=') != std::string::npos)
        return arg.substr(arg.find('=') + 1);
    if (i + 1 < args.size())
        return args[++i];
    return std::nullopt;
}

// A layer file's name: it must end in .gpkg or .geojson, in any letter case.
bool ObjectLayerName(const std::string &path)
{
    const std::string upper = text::AsciiUpper(path);
    return upper.ends_with(".GPKG") || upper.ends_with(".GEOJSON");
}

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

int CheckFiles(const std::vector<std::string> &args, const CheckSettings &settings,
    std::ostream &out, std::ostream &err)
{
    std::vector<std::string> named;
    BatchSettings batch;
    batch.schemasPath = settings.schemasPath;
    batch.languageName = settings.languageName;
    batch.jobs = settings.jobs;
    batch.progress = settings.progress;
    std::optional<Shard> shard;
    bool listed = false;
    std::string objectsOut;
    const auto usageError = [&](const std::string &message) {
        err << "brimwick-check: " << message << '\n' << Usage;
        return static_cast<int>(CheckExit::UsageOrMissing);
    };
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
        } else if (IsOption(arg, "--jobs", "-j")) {
            const auto value = OptionValue(args, i);
            if (!value || !ParseJobs(*value, batch.jobs))
                return usageError("--jobs needs a number from 1 to 1024");
        } else if (IsOption(arg, "--format")) {
            const auto value = OptionValue(args, i);
            const auto format = value ? ParseOutputFormat(*value) : std::nullopt;
            if (!format)
                return usageError("--format needs text, gnu, json, junit or summary");
            batch.format = *format;
        } else if (IsOption(arg, "--shard")) {
            const auto value = OptionValue(args, i);
            shard = value ? ParseShard(*value) : std::nullopt;
            if (!shard)
                return usageError("--shard needs K/N, two numbers with 1 <= K <= N");
        } else if (IsOption(arg, "--files-from")) {
            const auto value = OptionValue(args, i);
            if (!value)
                return usageError("--files-from needs a file, or - for standard input");
            std::ifstream file;
            if (*value != "-")
                file.open(*value);
            std::istream *list = *value == "-" ? settings.input : &file;
            if (!list || !*list) {
                err << "brimwick-check: " << text::ReplaceControlChars(*value)
                    << ": cannot read the list of files\n";
                return static_cast<int>(CheckExit::UsageOrMissing);
            }
            const std::vector<std::string> names = ReadNameList(*list);
            named.insert(named.end(), names.begin(), names.end());
            listed = true;
        } else if (IsOption(arg, "--objects-out")) {
            const auto value = OptionValue(args, i);
            if (!value || !ObjectLayerName(*value))
                return usageError("--objects-out needs a file ending in .gpkg or .geojson");
            objectsOut = *value;
        } else {
            return usageError("unknown option '" + arg + "'");
        }
    }
    if (named.empty() && !listed)
        return usageError("no file named");
    if (!objectsOut.empty() && settings.objectsProgram.empty()) {
        err << "brimwick-check: --objects-out needs the package " << ObjectsPackage
            << " (brimwick-objects is not installed)\n";
        return static_cast<int>(CheckExit::UsageOrMissing);
    }
    batch.collectObjectFindings = !objectsOut.empty();

    bool missing = false;
    bool folderNamed = false;
    const std::vector<CheckTarget> targets = FilesToCheck(named, err, missing, folderNamed);
    batch.summary = targets.size() > 1 || folderNamed || listed || batch.quiet;
    std::vector<std::string> files;
    for (const CheckTarget &target : targets) {
        if (!shard || ShareOf(target.key, shard->count) == shard->index)
            files.push_back(target.path);
    }
    const BatchOutcome outcome = CheckBatch(files, batch, out, err);
    if (!objectsOut.empty()
        && !ExportFaultyObjects(settings.objectsProgram, objectsOut, outcome.objectFindings, err))
        return static_cast<int>(CheckExit::UsageOrMissing);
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
    settings.input = &std::cin;
    settings.objectsProgram = FindObjectsProgram();
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return CheckFiles(args, settings, std::cout, std::cerr);
    } catch (const std::exception &e) {
        std::cerr << "brimwick-check: " << e.what() << '\n';
        return static_cast<int>(CheckExit::UsageOrMissing);
    }
}
