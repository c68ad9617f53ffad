// Finds the objects of a file that hold findings, reading only their bytes.
#pragma once

#include "member_object.h"
#include "object_request.h"

#include <cstdint>
#include <string>
#include <vector>

// An object with findings, as the layer holds it.
struct FaultyObject
{
    std::string file;
    MemberObject object;
    std::int64_t findings = 0;
    std::string kinds; // the distinct kinds of its findings, in order, joined by ", "
    std::int64_t firstLine = 0;
    std::string reasons; // the reasons joined by " | ", cut at ReasonsLimit bytes
};

// Bytes of the joined reasons at most, so that a layer stays readable in a table.
inline constexpr std::size_t ReasonsLimit = 1000;

struct FileObjects
{
    // The objects could not be located: the file is no feature collection, cannot be read or
    // is of a form the scan refuses; message says which, and objects is empty.
    bool located = true;
    std::string message;
    std::vector<FaultyObject> objects; // in file order
};

// Objects of at most this many bytes are read; a larger one is written without geometry.
inline constexpr std::uint64_t ObjectBytesLimit = 256u << 20;

FileObjects FindFaultyObjects(const FileFindings &file);

// The CRS named first in the head of the file open as fd (on the collection's envelope,
// usually), for geometries that name none of their own; empty when none is.
std::string FirstSrsName(int fd);
