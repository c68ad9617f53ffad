// An open file descriptor, closed when it goes out of scope.
#pragma once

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
