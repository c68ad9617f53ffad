// Whole-file reads and writes: never blocking on a device or FIFO, never half written.
#include "file_io.h"

#include "file_descriptor.h"

#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens path without waiting on a FIFO and without taking a terminal; -1 when it cannot be
// opened or is not a regular file, with errno telling why.
int OpenRegular(const std::string &path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool ReadAll(int fd, std::string &bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteAllAt(int fd, const std::string &bytes)
{
    return WriteAllWith(
        [fd, start = bytes.data()](const char *d, std::size_t n) {
            return ::pwrite(fd, d, n, static_cast<off_t>(d - start));
        },
        bytes.data(), bytes.size());
}

} // namespace

bool ReadFileBytes(const std::string &path, std::string &bytes, bool missingIsEmpty)
{
    bytes.clear();
    const FileDescriptor file(OpenRegular(path, O_RDONLY));
    if (file.Get() < 0)
        return missingIsEmpty && (errno == ENOENT || errno == ENOTDIR);
    if (ReadAll(file.Get(), bytes))
        return true;
    bytes.clear();
    return false;
}

bool IsRegularFileOrAbsent(const std::string &path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode);
    return errno == ENOENT;
}

bool WriteFileAtomically(const std::string &path, const std::string &bytes)
{
    // The temporary file would be renamed over whatever is there, a device node included.
    if (!IsRegularFileOrAbsent(path))
        return false;
    QSaveFile out(QString::fromStdString(path));
    if (out.open(QIODevice::WriteOnly)) {
        const auto size = static_cast<qint64>(bytes.size());
        // commit() does not see an error of the final flush, so the flush is checked first.
        return out.write(bytes.data(), size) == size && out.flush() && out.commit();
    }
    // A file that may be written in a folder that may not (a settings file beside a program
    // in a system folder) is rewritten in place, as the platform's profile functions do.
    if (::access(path.c_str(), W_OK) == 0)
        return RewriteFileInPlace(path, bytes);
    return false;
}

bool RewriteFileInPlace(const std::string &path, const std::string &bytes)
{
    const FileDescriptor file(OpenRegular(path, O_RDWR));
    if (file.Get() < 0)
        return false;
    const int fd = file.Get();
    std::string old;
    if (!ReadAll(fd, old))
        return false;
    const auto oldSize = static_cast<off_t>(old.size());
    if (!bytes.empty() && ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size())) != 0) {
        // A failed reservation may still have grown the file.
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && st.st_size != oldSize)
            (void)::ftruncate(fd, oldSize);
        return false;
    }
    if (WriteAllAt(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0
        && ::fsync(fd) == 0)
        return true;
    // The old bytes go back into the room they took before.
    WriteAllAt(fd, old);
    (void)::ftruncate(fd, oldSize);
    ::fsync(fd);
    return false;
}

bool ReadFileRange(int fd, std::uint64_t offset, std::size_t count, std::string &bytes)
{
    bytes.resize(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n
            = ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return true;
}
