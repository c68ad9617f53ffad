#include "check_command.h"

#include "file_path.h"
#include "lang.h"
#include "schema_set.h"
#include "shfolders.h"
#include "text.h"
#include "validation_run.h"
#include "xerces_session.h"

#include <clocale>
#include <filesystem>
#include <iostream>

namespace {

const char *const Usage
    = "Usage: brimwick-check FILE...\n"
      "Validates XML and GML files against the XML schemas they name and prints a\n"
      "validation report for each file to standard output.\n"
      "\n"
      "Schema locations on the internet resolve to the installed schema sets; a file\n"
      "whose own folder holds no XSD file is validated as if it lay in the installed\n"
      "schema set that its namespaces call for.\n"
      "\n"
      "Reports end their lines with LF and are separated by one empty line. The\n"
      "warning about a missing preinstalled schema set goes to standard error.\n"
      "\n"
      "Exit status: 0 when every file is valid, 1 when any file is not valid,\n"
      "2 for a usage error or a file that does not exist (named on standard error;\n"
      "the other files are still validated).\n"
      "\n"
      "Options:\n"
      "  -h, --help  show this help and exit\n";

std::string WithLf(const std::string &report)
{
    return text::ReplaceAll(report, "\r\n", "\n");
}

} // namespace

int CheckFiles(const std::vector<std::string> &args, const CheckSettings &settings,
               std::ostream &out, std::ostream &err)
{
    std::vector<std::string> files;
    bool endOfOptions = false;
    for (const std::string &arg : args) {
        if (!endOfOptions && (arg == "-h" || arg == "--help")) {
            out << Usage;
            return static_cast<int>(CheckExit::AllValid);
        }
        if (!endOfOptions && arg == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && arg.size() > 1 && arg.front() == '-') {
            err << "brimwick-check: unknown option '" << arg << "'\n" << Usage;
            return static_cast<int>(CheckExit::UsageOrMissing);
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        err << "brimwick-check: no file named\n" << Usage;
        return static_cast<int>(CheckExit::UsageOrMissing);
    }

    bool missing = false;
    bool invalid = false;
    bool first = true;
    TRunHooks hooks;
    hooks.ShowMissingSchemasWarning = [&err](const std::string &warning) {
        err << text::ToLocaleCharset(warning) << '\n';
    };
    for (const std::string &file : files) {
        std::error_code ec;
        const std::string path = std::filesystem::absolute(file, ec).lexically_normal().string();
        if (ec || !filepath::FileExists(path)) {
            err << "brimwick-check: " << file << ": no such file\n";
            missing = true;
            continue;
        }
        const TRunOutcome outcome = RunValidation(path, settings.schemasPath,
                                                  settings.languageName, hooks);
        if (!first)
            out << '\n';
        first = false;
        out << text::ToLocaleCharset(WithLf(outcome.report)) << '\n';
        out.flush();
        invalid = invalid || !outcome.valid;
    }
    if (missing)
        return static_cast<int>(CheckExit::UsageOrMissing);
    return static_cast<int>(invalid ? CheckExit::SomeInvalid : CheckExit::AllValid);
}

int RunCheckCommand(int argc, char **argv)
{
    std::setlocale(LC_ALL, "");
    XercesSession parser;
    LanguageName = ReadLanguageName(filepath::ProgramDir());
    CheckSettings settings;
    settings.schemasPath = SchemasPathFor(CommonDocumentsFolder());
    settings.languageName = LanguageName;
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return CheckFiles(args, settings, std::cout, std::cerr);
    } catch (const std::exception &e) {
        std::cerr << "brimwick-check: " << e.what() << '\n';
        return static_cast<int>(CheckExit::UsageOrMissing);
    }
}
