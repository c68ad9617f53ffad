// Writes archives of given members for tests of packed input.
#include "archive_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace testing_helpers {

// Takes libarchive's writer through one pass: choose the format, add the filter if there is one,
// open the file, write the members in the order given, and close. The results of these calls go
// through check, which throws on failure, so a caller that gets control back has a finished
// archive.
void WriteArchive(const std::string &path, const std::vector<ArchivedFile> &files,
    int (*format)(archive *), int (*filter)(archive *))
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::unique_ptr<archive, int (*)(archive *)> a(archive_write_new(), archive_write_free);
    // Even a warning throws, as the callers compare with ARCHIVE_OK; the fallback text covers a
    // null error string.
    const auto check = [&](bool ok) {
        if (!ok)
            throw std::runtime_error(path + ": "
                + (archive_error_string(a.get()) ? archive_error_string(a.get())
                                                 : "cannot write the archive"));
    };
    check(format(a.get()) == ARCHIVE_OK);
    check(!filter || filter(a.get()) == ARCHIVE_OK);
    check(archive_write_open_filename(a.get(), path.c_str()) == ARCHIVE_OK);
    for (const ArchivedFile &file : files) {
        const std::unique_ptr<archive_entry, void (*)(archive_entry *)> entry(
            archive_entry_new(), archive_entry_free);
        archive_entry_copy_pathname(entry.get(), file.name.c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        // The size must be set before the header is written, since the header announces how much
        // data follows.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(file.bytes.size()));
        check(archive_write_header(a.get(), entry.get()) == ARCHIVE_OK);
        check(archive_write_data(a.get(), file.bytes.data(), file.bytes.size())
            == static_cast<la_ssize_t>(file.bytes.size()));
    }
    // Closed explicitly because the deleter's result is discarded, and closing can still fail
    // while writing the archive's end.
    check(archive_write_close(a.get()) == ARCHIVE_OK);
}

} // namespace testing_helpers
