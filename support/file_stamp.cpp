// What a file looks like now, to notice that it changed since it was read.
#include "file_stamp.h"

#include <sys/stat.h>

namespace {

// Of and OfPath both fill their stamps here, so a stamp of an open file can be compared field by
// field with one of a path.
FileStamp StampOfStat(const struct stat &st)
{
    FileStamp stamp;
    stamp.regular = S_ISREG(st.st_mode);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    stamp.changedSeconds = st.st_ctim.tv_sec;
    stamp.changedNanoseconds = st.st_ctim.tv_nsec;
    stamp.links = static_cast<std::uint64_t>(st.st_nlink);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    return stamp;
}

} // namespace

std::optional<FileStamp> FileStamp::Of(int fd)
{
    struct stat st
    {
    };
    // The descriptor stays with the file that was opened, even after another is renamed over its
    // path; OfPath would then describe the new one.
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return StampOfStat(st);
}

std::optional<FileStamp> FileStamp::OfPath(const std::string &path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOfStat(st);
}
