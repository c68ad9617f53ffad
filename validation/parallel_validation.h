// Validates one large feature collection in parts on several threads, with the sequential result.
#pragma once

#include "root_scan.h"
#include "validation_types.h"

#include <string>

// Validates the document in parts side by side when it can be cut so that the merged result is
// exactly the one a single parse gives, and fills result (issues in the file's places, without
// source texts). Returns false, with result to be discarded, when the document is to be
// validated in one piece: one thread, a root that names no schema, a document that cannot be cut,
// or anything that crosses parts (an identifier met in two parts, a reference to another part, an
// error of the root's own content). Throws ValidationCancelled.
bool ValidateInParts(const std::string &fileName, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root, ValidationResult &result);
// The same for the regular file open as fd: every part and every source line is read from it.
bool ValidateInParts(int fd, const std::string &systemId, const ValidationOptions &options,
    const RootSchemaLocations &root, ValidationResult &result);
