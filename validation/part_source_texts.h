// Source texts of the issues of one part of a document, found on the part's own thread.
#pragma once

#include "document_parts.h"
#include "validation_types.h"

#include <string>
#include <vector>

// Fills in the source texts of a part's own issues on the part's thread, reading from the
// start of the line where the part begins. Issues it cannot place are left to the pass over
// the whole file, as is every issue of a part whose first line began far before it.
void FillPartSourceTexts(int fd, const std::string &systemId, const DocumentPart &part,
    std::vector<ValidationIssue> &issues, const ValidationOptions &options);
