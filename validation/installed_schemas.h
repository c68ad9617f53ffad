// The installed schemas that stand in for those a document does not name.
#pragma once

#include "root_scan.h"

#include <string>

// For a document whose root names no schema: the installed schema of each of its namespaces
// that the schema catalogs map to one becomes one of the root's pairs, as if the root named it
// (root.installed then tells so). The schemas of a document that names its own are never
// changed.
void UseInstalledSchemas(RootSchemaLocations &root, const std::string &schemasPath);

// The location under which the parser is given a local file: a file address, so that a path
// with spaces stays one word of a list of locations.
std::string FileAddressOf(const std::string &path);

// The pairs of a root as the value of the parser's list of external schema locations.
std::string ExternalSchemaLocations(const RootSchemaLocations &root);
