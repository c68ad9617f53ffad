// Validates one large feature collection in parts on several threads, with the sequential result.
#pragma once

#include "one_piece_reason.h"
#include "root_scan.h"
#include "validation_types.h"

#include <string>

// Validates the document in parts side by side when it can be cut so that the merged result is
// exactly the one a single parse gives, and fills result (issues in the file's places, without
// source texts); gives OnePieceReason::None then. Otherwise gives why the document is to be
// validated in one piece (the rules are in parts_rules.h), with result to be discarded. Throws
// ValidationCancelled.
OnePieceReason ValidateInParts(const std::string &fileName, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root, ValidationResult &result);
// The same for the regular file open as fd: every part and every source line is read from it.
OnePieceReason ValidateInParts(int fd, const std::string &systemId,
    const ValidationOptions &options, const RootSchemaLocations &root, ValidationResult &result);
