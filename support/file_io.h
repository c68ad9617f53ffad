// Whole-file reads and writes: never blocking on a device or FIFO, never half written.
#pragma once

#include <cstdint>
#include <string>

// Reads the whole file into bytes: true when read, with empty bytes for a missing file
// when missingIsEmpty is set; false when the file cannot be read or is not a regular file
// (a folder, a device, a FIFO).
bool ReadFileBytes(const std::string &path, std::string &bytes, bool missingIsEmpty = false);

// Whether a file may be written at path: nothing is there yet, or a regular file is (a
// symbolic link to one counts as that file).
bool IsRegularFileOrAbsent(const std::string &path);

// Replaces or creates the file through a temporary file beside it: on any failure (a full
// disk included) false, and the old file, if any, is untouched. Where no file may be created
// beside it but the file itself may be written, the file is rewritten in place. Only regular
// files are written: anything else at path (a device, a FIFO, a folder, a link to one of
// them) gives false and is left alone.
bool WriteFileAtomically(const std::string &path, const std::string &bytes);

// Rewrites a regular file in place: room for the new size is reserved before anything is
// overwritten, so that a full disk fails first; on any failure false, with the file's bytes
// as they were.
bool RewriteFileInPlace(const std::string &path, const std::string &bytes);

// Reads up to count bytes from offset of an open file into bytes (fewer where the file ends);
// false on a read error.
bool ReadFileRange(int fd, std::uint64_t offset, std::size_t count, std::string &bytes);
