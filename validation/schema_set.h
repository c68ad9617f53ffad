// Which installed schema set a file needs, and where it is to be validated.
#pragma once

#include <string>

// Schema set that a file needs, told by the namespace names in its first 40 lines.
enum TSchemaSet { ssNone = 0, ss2015 = 2, ss2021 = 3, ss2015And2021 = -3 };

// Never fails: a file that cannot be read gives ssNone.
TSchemaSet DetectSchemaSet(const std::string &path);
// True when the folder exists and directly holds a file ending in ".xsd" in any letter case.
bool FolderHasXsd(const std::string &folder);

struct StagingDecision
{
    // Where the document is to be seen by the parser; empty to validate it where it is.
    std::string stagingPath;
    // The preinstalled set for the file is missing: warn before validating in place.
    bool warnMissingSchemas = false;
};

// Decides where a file is validated: in its own folder, or as if it lay in a folder of
// installed schemas so that relative schema locations resolve there.
StagingDecision DecideStaging(
    const std::string &path, const std::string &schemasPath, const std::string &languageName);
