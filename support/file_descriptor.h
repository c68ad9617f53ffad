// An open file descriptor, closed when it goes out of scope, and whole writes to one.
#pragma once

#include <cerrno>
#include <cstddef>
#include <unistd.h>

// Owns fd (or nothing when it is negative) and closes it once; not copyable.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : FFd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// Writes all of data to fd, going on after short writes and interruptions.
inline bool WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
