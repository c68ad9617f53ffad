// Hands the findings of the checked files to brimwick-objects, which writes the layer of
// faulty objects; the program comes with the brimwick-gis package.
#pragma once

#include "object_request.h"
#include "objects_program.h"
#include "result_writer.h"

// The findings of a checked file that lie in the file itself, for the layer.
FileFindings FindingsForObjects(const CheckedFile &file);
