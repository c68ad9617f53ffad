// What a file looks like now, to notice that it changed since it was read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The kind, size, modification and status-change times, link count and identity of a file.
// The status-change time and the identity catch a file replaced by one of the same size with its
// modification time kept (cp -p, rsync -t).
struct FileStamp
{
    bool regular = false;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    std::uint64_t links = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp &) const = default;

    // The stamp of the file open as fd; nothing when it cannot be read.
    static std::optional<FileStamp> Of(int fd);
    // The stamp of the named file, links followed; nothing when it cannot be read.
    static std::optional<FileStamp> OfPath(const std::string &path);

    // Whether the file's bytes are still those it had when the earlier stamp was taken, to the
    // resolution of the file system's clock. Any write or truncation changes the modification
    // time, and setting that time back changes the status-change time; so does a rename over
    // the file or its removal (its link count then tells), which leaves the bytes as they were.
    bool SameContentAs(const FileStamp &earlier) const
    {
        const bool statusChanged = changedSeconds != earlier.changedSeconds
            || changedNanoseconds != earlier.changedNanoseconds;
        return size == earlier.size && modifiedSeconds == earlier.modifiedSeconds
            && modifiedNanoseconds == earlier.modifiedNanoseconds
            && (!statusChanged || links != earlier.links);
    }
};
