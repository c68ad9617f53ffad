// Which installed schema set a file needs, and where it is to be validated.
#include "schema_set.h"

#include "debug_log.h"
#include "file_path.h"
#include "text.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

// Tells from a file's opening lines which schema set it needs, and picks the path under which it
// is to be validated. DecideStaging leads: it looks for schemas beside the file, then in the
// installed folder, and asks DetectSchemaSet only for one language. The set found names a
// subfolder, which FolderHasXsd must find filled before it is used. The double quotes belong to
// these markers, so a longer namespace that merely contains one does not match.
constexpr std::array<std::string_view, 3> Markers2021 = {
    "\"bazaDanychObiektowTopograficznych500:1.0\"",
    "\"geodezyjnaEwidencjaSieciUzbrojeniaTerenu:1.0\"",
    "\"ewidencjaGruntowIBudynkow:1.0\"",
};
constexpr std::string_view Marker2015 = "urn:gugik:specyfikacje:gmlas:modelPodstawowy:1.0";
constexpr int MaxLines = 40;

// Subfolder of the schemas folder that holds a set; empty for ssNone.
std::string SchemaSetFolderName(TSchemaSet set)
{
    switch (set) {
    case ss2015:
        return "MapaZas2015";
    case ss2021:
        return "MapaZas2021";
    case ss2015And2021:
        return "MapaZas2015+2021";
    case ssNone:
        break;
    }
    return {};
}

} // namespace

TSchemaSet DetectSchemaSet(const std::string &path)
{
    bool found2021 = false;
    bool found2015 = false;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return ssNone;
        std::string line;
        // The count is tested before the read, so a 41st line is never fetched.
        for (int count = 0; count < MaxLines && std::getline(in, line); ++count) {
            for (const auto marker : Markers2021) {
                if (line.find(marker) != std::string::npos)
                    found2021 = true;
            }
            if (line.find(Marker2015) != std::string::npos)
                found2015 = true;
        }
        // getline stops alike at the end of the file and on a read error; after an error, markers
        // already found are dropped.
        if (in.bad())
            return ssNone;
    } catch (...) {
        // A file that cannot be read names no schema set; its validation says why.
        DebugLogCaught("Schema set not told", path);
        return ssNone;
    }
    // Both flags must be tested first, or a mixed file would pass for a plain 2015 one.
    if (found2021 && found2015)
        return ss2015And2021;
    if (found2015)
        return ss2015;
    if (found2021)
        return ss2021;
    return ssNone;
}

bool FolderHasXsd(const std::string &folder)
{
    std::error_code ec;
    // With an error code, a missing or unreadable folder is reported in ec instead of thrown, and
    // counts as holding no schema.
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return false;
    for (const auto &entry : it) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        const std::string name = entry.path().filename().string();
        const auto dot = name.find_last_of('.');
        // The suffix runs from the last dot, that dot included: "a.b.xsd" gives ".xsd", which
        // matches once upper-cased.
        if (dot != std::string::npos && text::AsciiUpper(name.substr(dot)) == ".XSD")
            return true;
    }
    return false;
}

StagingDecision DecideStaging(
    const std::string &path, const std::string &schemasPath, const std::string &languageName)
{
    StagingDecision decision;
    // Schemas beside the file win over installed ones: the empty decision leaves it where it is,
    // with no warning.
    if (FolderHasXsd(filepath::ExtractFileDir(path)))
        return decision;
    if (!filepath::DirectoryExists(schemasPath))
        return decision;
    const TSchemaSet set = languageName == "Polski" ? DetectSchemaSet(path) : ssNone;
    const std::string fileName = filepath::ExtractFileName(path);
    if (set == ssNone) {
        // The name is appended without a separator, so schemasPath must already end in one.
        if (FolderHasXsd(schemasPath))
            decision.stagingPath = schemasPath + fileName;
        return decision;
    }
    const std::string setFolder = schemasPath + SchemaSetFolderName(set);
    if (FolderHasXsd(setFolder))
        decision.stagingPath = setFolder + filepath::Separator + fileName;
    else
        decision.warnMissingSchemas = true;
    return decision;
}
