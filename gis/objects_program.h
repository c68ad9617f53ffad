// Runs brimwick-objects, which writes the layer of faulty objects, for either front end; the
// program comes with the brimwick-gis package and may be missing.
#pragma once

#include "object_request.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The package that holds brimwick-objects, named when it is missing.
inline constexpr const char *ObjectsPackage = "brimwick-gis";

// brimwick-objects beside the running program (a build tree), else in the installation's helper
// folder (/usr/libexec/brimwick for /usr/bin/brimwick-check); empty when it is not installed.
std::string FindObjectsProgram();

// Runs program (argv, no shell) with the request on its standard input and its messages
// copied to err; messages of its own begin with caller (the name of the running program).
// True when it wrote the layer with the objects of every file.
bool ExportFaultyObjects(const std::string &program, const std::string &layerPath,
    const std::vector<FileFindings> &files, std::ostream &err,
    std::string_view caller = "brimwick-check");
