// Validation of one file against its schemas, with every issue and its source line.
#pragma once

#include "validation_types.h"

#include <string>

// Validates one file with its schemas, streaming; every error is kept with its source line.
// Never throws.
ValidationResult ValidateFile(const std::string &fileName, const ValidationOptions &options);
