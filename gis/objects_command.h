// The brimwick-objects program: writes the layer of faulty objects that a request names.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses of brimwick-objects.
enum class ObjectsExit {
    Written = 0,
    // The layer is written, but the objects of some file could not be located (named on err).
    SomeFilesLeftOut = 1,
    // No layer is written: a usage error, a request that cannot be read, no file whose objects
    // could be located, or a file that cannot be written.
    NotWritten = 2,
};

// Arguments without the program name: --out FILE; the request (see object_request.h) is read
// from in.
ObjectsExit ExportObjects(
    const std::vector<std::string> &args, std::istream &in, std::ostream &err);

int RunObjectsCommand(int argc, char **argv);
