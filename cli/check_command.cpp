// The brimwick-check command: its options, the files it names and its exit status.
#include "check_command.h"

#include "app_identity.h"
#include "app_ini_file.h"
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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <getopt.h>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace {

// Turns the command line of brimwick-check into one batch run, and the outcome of that run into an
// exit status. RunCheckCommand sets up the process and gathers defaults from the settings, the
// environment and the terminal; CheckFiles lays the options over them, adds the names from list
// files and expands names into targets. The targets then pass through the share filter,
// ReadArchivesForTargets, CheckBatch and, if asked for, ExportFaultyObjects, in that order. The
// option table serves both getopt_long and the wording of mistakes, so a new option needs a row
// there, a case in the switch and a line of help.
const char *const Usage
    = "Usage: brimwick-check [OPTION]... FILE|FOLDER...\n"
      "Validates XML and GML files against the XML schemas they name and prints a\n"
      "validation report for each file to standard output.\n"
      "\n"
      "A folder stands for every file ending in .gml or .xml (in any letter case) in it\n"
      "and its subfolders, and for its archives, in name order. An archive (.zip, .7z,\n"
      ".tar, .tar.gz, .tgz, .tar.bz2, .tar.xz) stands for its .gml and .xml members,\n"
      "named ARCHIVE!/PATH/IN/ARCHIVE; a .gml.gz or .xml.gz file for the document it\n"
      "packs. A member is expanded into memory, never to disk, one at a time for each\n"
      "job: up to a quarter of the memory (at most 4 GiB); a larger member is validated\n"
      "sequentially as it streams from the archive, never held whole. A member that\n"
      "expands to over 200 times its packed size (an archive bomb) is a finding.\n"
      "FILE - reads one document from standard input, the same way; its relative\n"
      "schema locations resolve from the current folder.\n"
      "\n"
      "Files are validated side by side, and their reports printed in the order of\n"
      "the arguments. After the reports of more than one file, or of a folder, a last\n"
      "line counts the valid and the invalid files.\n"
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
      "2 for a usage error, for arguments that name no file to check, or for a file\n"
      "that does not exist or cannot be read (named on standard error with the\n"
      "reason; the other files are still validated).\n"
      "\n"
      "The installed schemas lie in Fernhale/Brimwick/Schemas/ under the folder that\n"
      "BRIMWICK_COMMON_DOCUMENTS names, or else under the installation's shared data\n"
      "folder.\n"
      "\n"
      "Options:\n"
      "  -j, --jobs N         use up to N threads: files side by side, and parts of\n"
      "                       one large file (default: one per processor)\n"
      "  -q, --quiet          print only the result line of each file and the last count\n"
      "  -v, --verbose        say on standard error, for each file, whether it was\n"
      "                       validated in parts side by side or in one piece, and why\n"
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
      "      --no-network     never fetch a schema that has no installed copy: each\n"
      "                       is a finding (also [Network] Offline=1 in the settings)\n"
      "  -h, --help           show this help and exit\n"
      "      --version        show the version and exit\n"
      "Long options may be shortened to any unambiguous beginning; short ones may be\n"
      "bundled (-qj2).\n";

const char *const TryHelp = "Try 'brimwick-check --help' for more information.\n";

// A layer file's name: it must end in .gpkg or .geojson, in any letter case.
bool ObjectLayerName(const std::string &path)
{
    const std::string upper = text::AsciiUpper(path);
    return upper.ends_with(".GPKG") || upper.ends_with(".GEOJSON");
}

// Takes plain decimal digits only: from_chars skips no blanks and accepts no sign here, so "+4"
// and "-1" fail. "8x" stops before the end and "99999999999" overflows; both fail too. jobs is
// written only on success, so the default survives a bad value.
bool ParseJobs(const std::string &value, unsigned &jobs)
{
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || n == 0 || n > 1024)
        return false;
    jobs = n;
    return true;
}

// Options without a short name have codes above any character.
enum LongOnly : int {
    FormatOption = 256,
    ShardOption,
    FilesFromOption,
    NoNetworkOption,
    ObjectsOutOption,
    VersionOption
};

// The leading colon makes getopt_long return ':' for a missing argument instead of '?', which
// OptionMistake needs to tell the two apart. The colon after j says that it takes a value.
const char *const ShortOptions = ":hqvj:";
// The row of nulls must stay last: getopt_long and LongOptionsStartingWith both stop at it.
const option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {"jobs", required_argument, nullptr, 'j'},
    {"format", required_argument, nullptr, FormatOption},
    {"shard", required_argument, nullptr, ShardOption},
    {"files-from", required_argument, nullptr, FilesFromOption},
    {"no-network", no_argument, nullptr, NoNetworkOption},
    {"objects-out", required_argument, nullptr, ObjectsOutOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

// The long options that begin with what was written after "--" (up to an "=").
std::vector<std::string> LongOptionsStartingWith(std::string_view written)
{
    // Without an "=", find gives npos and the whole text is kept. "format=gnu" is looked up as
    // "format"; "ver" finds both verbose and version, while "vers" finds version alone.
    written = written.substr(0, written.find('='));
    std::vector<std::string> names;
    for (const option *o = LongOptions; o->name; ++o) {
        if (text::StartsWith(o->name, written))
            names.emplace_back(o->name);
    }
    return names;
}

// Why getopt_long stopped at an argument it could not take.
std::string OptionMistake(int code, int optionCode, const std::string &arg)
{
    // Long and short options are worded apart because optionCode, taken from optopt, is a
    // printable character only for the short ones; a long option such as --format has the code
    // 256.
    const bool isLong = text::StartsWith(arg, "--");
    if (code == ':') {
        return isLong
            ? "option '" + arg.substr(0, arg.find('=')) + "' requires an argument"
            : std::string("option requires an argument -- '") + static_cast<char>(optionCode) + "'";
    }
    if (!isLong)
        return std::string("invalid option -- '") + static_cast<char>(optionCode) + "'";
    // getopt_long answers '?' alike for an unknown option, an ambiguous one and a value given to
    // an option that takes none, so the table is searched again to find which it was.
    const std::vector<std::string> candidates = LongOptionsStartingWith(arg.substr(2));
    if (candidates.size() > 1) {
        std::string message
            = "option '" + arg.substr(0, arg.find('=')) + "' is ambiguous; possibilities:";
        for (const std::string &name : candidates)
            message += " '--" + name + "'";
        return message;
    }
    // One match with an "=" can only be an option that takes no value, as in "--quiet=1"; one that
    // takes a value would have been accepted.
    if (candidates.size() == 1 && arg.find('=') != std::string::npos)
        return "option '--" + candidates[0] + "' doesn't allow an argument";
    return "unrecognized option '" + arg + "'";
}

} // namespace

// Options change the local batch, not settings, so one CheckSettings can serve several calls.
// Mistakes in the options and names return before any file is validated.
int CheckFiles(const std::vector<std::string> &args, const CheckSettings &settings,
    std::ostream &out, std::ostream &err)
{
    std::vector<std::string> named;
    std::vector<std::string> listedNames; // from --files-from, after those of the command line
    BatchSettings batch;
    batch.schemasPath = settings.schemasPath;
    batch.languageName = settings.languageName;
    batch.jobs = settings.jobs;
    batch.progress = settings.progress;
    batch.allowNetwork = settings.allowNetwork;
    batch.inputFd = settings.inputFd;
    batch.tuning = settings.tuning;
    bool listFromInput = false;
    std::optional<Shard> shard;
    bool listed = false;
    std::string objectsOut;
    // The message can quote an argument as typed, so control characters are replaced before it
    // reaches the terminal. The exit status is returned so that callers can leave with it in one
    // statement.
    const auto usageError = [&](const std::string &message) {
        err << "brimwick-check: " << text::ReplaceControlChars(message) << '\n' << TryHelp;
        return static_cast<int>(CheckExit::UsageOrMissing);
    };

    // getopt_long works on a writable argv and keeps its place in globals: both are set up
    // afresh for each call.
    std::vector<std::string> argStore;
    argStore.reserve(args.size() + 1);
    argStore.emplace_back("brimwick-check");
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers lead into the strings of argStore, so they are taken after its last insertion.
    // Adding to argStore later could move the strings and leave argv dangling.
    for (std::string &arg : argStore)
        argv.push_back(arg.data());
    // argv ends in a null pointer as in main; argc does not count it.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argStore.size());
    // In glibc, 0 rather than 1 also drops the place kept inside a bundle of short options. An
    // earlier call that returned at the h of "-hq" would otherwise leave the q to be read here.
    optind = 0;
    // Keeps getopt_long from printing its own messages to the real standard error; OptionMistake
    // words them for err instead.
    opterr = 0;
    for (int code;
         (code = getopt_long(argc, argv.data(), ShortOptions, LongOptions, nullptr)) != -1;) {
        // optarg is null for an option without a value, and a std::string must not be built from
        // null.
        const std::string value = optarg ? optarg : "";
        switch (code) {
        case 'h':
            // Help ends the run where it stands among the options: "--help -j0" prints it, while
            // "-j0 --help" is a usage error first.
            out << Usage;
            return static_cast<int>(CheckExit::AllValid);
        case VersionOption:
            out << "brimwick-check (" << AppName << ") " << AppVersion << '\n';
            return static_cast<int>(CheckExit::AllValid);
        case 'q':
            batch.quiet = true;
            break;
        case 'v':
            batch.verbose = true;
            break;
        case NoNetworkOption:
            batch.allowNetwork = false;
            break;
        case 'j':
            if (!ParseJobs(value, batch.jobs))
                return usageError("--jobs needs a number from 1 to 1024");
            break;
        case FormatOption: {
            const auto format = ParseOutputFormat(value);
            if (!format)
                return usageError("--format needs text, gnu, json, junit or summary");
            batch.format = *format;
            break;
        }
        case ShardOption:
            shard = ParseShard(value);
            if (!shard)
                return usageError("--shard needs K/N, two numbers with 1 <= K <= N");
            break;
        case FilesFromOption: {
            // Stays unopened for "-", where the names come from settings.input. The test below
            // catches both a null input and a file that did not open.
            std::ifstream file;
            if (value != "-")
                file.open(value);
            std::istream *list = value == "-" ? settings.input : &file;
            if (!list || !*list) {
                err << "brimwick-check: " << text::ReplaceControlChars(value)
                    << ": cannot read the list of files\n";
                return static_cast<int>(CheckExit::UsageOrMissing);
            }
            // Once set, the flag stays set, even when a later --files-from names an ordinary file.
            listFromInput = listFromInput || value == "-";
            const std::vector<std::string> names = ReadNameList(*list);
            listedNames.insert(listedNames.end(), names.begin(), names.end());
            // Set even when the list holds no names: an empty list then gets the message that
            // there is no file to check, not "no file named".
            listed = true;
            break;
        }
        case ObjectsOutOption:
            if (!ObjectLayerName(value))
                return usageError("--objects-out needs a file ending in .gpkg or .geojson");
            objectsOut = value;
            break;
        default:
            return usageError(
                OptionMistake(code, optopt, argv[static_cast<std::size_t>(optind - 1)]));
        }
    }
    // getopt_long has moved the names after the options, in their order.
    named.insert(named.begin(), argv.begin() + optind, argv.begin() + argc);
    named.insert(named.end(), listedNames.begin(), listedNames.end());
    if (named.empty() && !listed)
        return usageError("no file named");
    // Standard input holds one thing: a list of names or one document.
    if (std::count(named.begin(), named.end(), "-") > (listFromInput ? 0 : 1))
        return usageError("standard input (-) is named more than once");
    // Checked before the work starts, so that a long run does not end without the layer it was
    // asked for.
    if (!objectsOut.empty() && settings.objectsProgram.empty()) {
        err << "brimwick-check: --objects-out needs the package " << ObjectsPackage
            << " (brimwick-objects is not installed)\n";
        return static_cast<int>(CheckExit::UsageOrMissing);
    }
    batch.collectObjectFindings = !objectsOut.empty();

    // With an error code, is_directory does not throw; a folder that is missing or cannot be
    // examined counts as absent. This is only a warning: the run goes on and the exit status is
    // not changed by it.
    std::error_code ec;
    if (!std::filesystem::is_directory(settings.schemasPath, ec)) {
        // Said once for the run instead of once for each file that needs an installed set.
        err << "brimwick-check: no installed schema folder at "
            << text::ReplaceControlChars(settings.schemasPath)
            << "; set BRIMWICK_COMMON_DOCUMENTS to the folder that holds "
               "Fernhale/Brimwick/Schemas/\n";
        batch.schemasWarned = true;
    }

    bool folderNamed = false;
    // Names with a problem come back as targets too, already reported on err. An empty result
    // therefore means folders or archives without matching files, or an empty list, rather than a
    // missing file.
    const std::vector<CheckTarget> targets = FilesToCheck(named, err, folderNamed);
    if (targets.empty()) {
        err << "brimwick-check: the files and folders named hold no file to check (.gml or "
               ".xml)\n";
        return static_cast<int>(CheckExit::UsageOrMissing);
    }
    // Counted before the shares are taken, so a share that is left with one file of many still
    // ends with the count line.
    batch.summary = targets.size() > 1 || folderNamed || listed || batch.quiet;
    std::vector<CheckTarget> files;
    // The share depends on the key, not on the full path, so machines that hold the folder in
    // different places agree on it. A share may come out empty, and that is not treated as an
    // error here.
    for (const CheckTarget &target : targets) {
        // A file with a problem counts in every share, so that each machine says so.
        if (!shard || target.problem != TargetProblem::None
            || ShareOf(target.key, shard->count) == shard->index)
            files.push_back(target);
    }
    // Must follow the share filter and precede CheckBatch: it gives the archives new readers that
    // know only the members kept in files.
    ReadArchivesForTargets(files);
    const BatchOutcome outcome = CheckBatch(files, batch, out, err);
    // The layer is written after the reports, from the validated files, even if others failed. If
    // the export fails the status is 2, though every file may be valid.
    if (!objectsOut.empty()
        && !ExportFaultyObjects(settings.objectsProgram, objectsOut, outcome.objectFindings, err))
        return static_cast<int>(CheckExit::UsageOrMissing);
    // A file without a verdict outranks an invalid one: with 3 valid, 2 invalid and 1 failed the
    // status is 2, not 1.
    if (outcome.failed > 0)
        return static_cast<int>(CheckExit::UsageOrMissing);
    return static_cast<int>(outcome.invalid > 0 ? CheckExit::SomeInvalid : CheckExit::AllValid);
}

int RunCheckCommand(int argc, char **argv)
{
    // Takes the locale from the environment; the character and error text functions of the C
    // library, such as tolower and strerror, follow it.
    std::setlocale(LC_ALL, "");
    // Not named again, but it has to live until CheckFiles has returned, as the validation runs
    // within its lifetime.
    XercesSession parser;
    // Set before SelectLanguageFile, which is given it, and copied into the settings below.
    LanguageName = ReadLanguageName(filepath::ProgramDir());
    SelectLanguageFile(filepath::ProgramDir(), LanguageName);
    CheckSettings settings;
    settings.schemasPath = SchemasPathFor(CommonDocumentsFolder());
    settings.languageName = LanguageName;
    // Asks about standard error, where the progress line goes, so sending the reports to a file or
    // a pipe does not turn it off.
    settings.progress = ::isatty(STDERR_FILENO) == 1;
    // The same input is also reachable as descriptor 0 through inputFd. std::cin reads ahead into
    // its buffer, so a list and a document cannot share it; CheckFiles refuses that.
    settings.input = &std::cin;
    settings.objectsProgram = FindObjectsProgram();
    // Offline=1 gives false here, and no option turns fetching on again, since --no-network can
    // only switch it off.
    settings.allowNetwork = !ReadSettingBool("Network", "Offline", false);
    // A variable that is not set arrives as a null pointer.
    settings.tuning = ValidationTuningFrom(std::getenv("BRIMWICK_PART_BYTES"),
        std::getenv("BRIMWICK_PARSER_MEMORY_LIMIT"), std::getenv("BRIMWICK_HELD_BYTES"));
    std::vector<std::string> args(argv + 1, argv + argc);
    // An exception that escapes CheckFiles becomes a message and status 2 instead of ending the
    // process abruptly. Reports already printed stay printed.
    try {
        return CheckFiles(args, settings, std::cout, std::cerr);
    } catch (const std::exception &e) {
        std::cerr << "brimwick-check: " << e.what() << '\n';
        return static_cast<int>(CheckExit::UsageOrMissing);
    }
}
