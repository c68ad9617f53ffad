// An open file descriptor, closed when it goes out of scope, and whole writes to one.
#pragma once

#include <cerrno>
#include <cstddef>
#include <sys/socket.h>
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

// Writes all of data with write(data, size), which writes a part of it as write(2) does, going
// on after short writes and interruptions.
template <class Write>
bool WriteAllWith(Write &&write, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes all of data to fd, going on after short writes and interruptions.
inline bool WriteAll(int fd, const char *data, std::size_t size)
{
    return WriteAllWith(
        [fd](const char *d, std::size_t n) { return ::write(fd, d, n); }, data, size);
}

// Sends all of data over the socket fd; a peer that has gone away gives false, not SIGPIPE.
inline bool SendAll(int fd, const char *data, std::size_t size)
{
    return WriteAllWith(
        [fd](const char *d, std::size_t n) { return ::send(fd, d, n, MSG_NOSIGNAL); }, data, size);
}
