// Validation of one file against its schemas, with every issue and its source line.
#pragma once

#include "validation_types.h"

#include <string>

// The name under which the parser sees a document named name: the parser takes names as
// Unicode, so bytes that are not UTF-8 (a name made on another system) become U+FFFD.
std::string ParserSystemId(const std::string &name);

// Validates one file with its schemas, streaming; every error is kept with its source line.
// Never throws.
ValidationResult ValidateFile(const std::string &fileName, const ValidationOptions &options);
