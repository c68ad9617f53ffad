// Hands the findings of the checked files to brimwick-objects, which writes the layer of
// faulty objects; the program comes with the brimwick-gis package.
#pragma once

#include "object_request.h"
#include "result_writer.h"

#include <iosfwd>
#include <string>
#include <vector>

// The package that holds brimwick-objects, named when it is missing.
inline constexpr const char *ObjectsPackage = "brimwick-gis";

// brimwick-objects beside the running program (a build tree), else in the installation's helper
// folder (/usr/libexec/brimwick for /usr/bin/brimwick-check); empty when it is not installed.
std::string FindObjectsProgram(const std::string &programDir);

// The findings of a checked file that lie in the file itself, for the layer.
FileFindings FindingsForObjects(const CheckedFile &file);

// Runs program (argv, no shell) with the request on its standard input and its messages
// copied to err. True when it wrote the layer with the objects of every file.
bool ExportFaultyObjects(const std::string &program, const std::string &layerPath,
    const std::vector<FileFindings> &files, std::ostream &err);
