// Writes archives of given members for tests of packed input.
#pragma once

#include <string>
#include <vector>

struct archive;

namespace testing_helpers {

struct ArchivedFile
{
    std::string name; // path inside the archive, its bytes as stored
    std::string bytes;
};

// Writes an archive of the files in the format and filter libarchive names (for example
// archive_write_set_format_zip, archive_write_add_filter_gzip), making its folder; raises
// std::runtime_error with libarchive's reason when it cannot.
void WriteArchive(const std::string &path, const std::vector<ArchivedFile> &files,
    int (*format)(archive *), int (*filter)(archive *) = nullptr);

} // namespace testing_helpers
