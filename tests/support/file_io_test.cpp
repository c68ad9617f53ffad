// Whole reads and writes of files and sockets: only regular files, atomic replacement, rewrites
// in place that a full disk cannot half do, and sends that survive a peer gone away.
#include "file_descriptor.h"
#include "file_io.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

using namespace testing_helpers;

namespace {

namespace fs = std::filesystem;

// What stands at a path without following a link: to see that nothing replaced it.
fs::file_type KindAt(const std::string &path)
{
    return fs::symlink_status(path).type();
}

TEST(WriteFileAtomically, WritesOnlyRegularFiles)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    WriteFile(dir / "regular", "old");
    fs::create_symlink(fifo, dir / "to-fifo");
    fs::create_symlink(dir / "folder", dir / "to-folder");
    fs::create_symlink(dir / "regular", dir / "to-regular");

    for (const char *name : {"fifo", "folder", "to-fifo", "to-folder"}) {
        const fs::file_type before = KindAt(dir / name);
        EXPECT_FALSE(WriteFileAtomically(dir / name, "new")) << name;
        EXPECT_EQ(KindAt(dir / name), before) << name;
    }
    EXPECT_EQ(KindAt(fifo), fs::file_type::fifo);

    // A link to a regular file is followed and stays a link; a new file is created.
    EXPECT_TRUE(WriteFileAtomically(dir / "to-regular", "new"));
    EXPECT_EQ(KindAt(dir / "to-regular"), fs::file_type::symlink);
    EXPECT_EQ(ReadFile(dir / "regular"), "new");
    EXPECT_TRUE(WriteFileAtomically(dir / "created", "fresh"));
    EXPECT_EQ(ReadFile(dir / "created"), "fresh");
}

TEST(ReadFileBytes, ReadsOnlyRegularFiles)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes = "stale";
    // A FIFO nobody writes would block and /dev/zero never ends.
    for (const std::string &path : {fifo, std::string("/dev/zero"), dir.Path()}) {
        EXPECT_FALSE(ReadFileBytes(path, bytes, true)) << path;
        EXPECT_TRUE(bytes.empty());
    }
    EXPECT_TRUE(ReadFileBytes(dir / "missing", bytes, true));
    EXPECT_FALSE(ReadFileBytes(dir / "missing", bytes, false));
    WriteFile(dir / "f", std::string("a\0b", 3));
    EXPECT_TRUE(ReadFileBytes(dir / "f", bytes));
    EXPECT_EQ(bytes, std::string("a\0b", 3));
}

// Text of the given length that never repeats a short stretch, so that a shifted or cut copy
// cannot pass for the original.
std::string Numbered(std::size_t length)
{
    std::string s;
    for (int i = 0; s.size() < length; ++i)
        s += std::to_string(i) + ";";
    s.resize(length);
    return s;
}

TEST(RewriteFileInPlace, ReplacesTheBytesOfTheSameFile)
{
    TempDir dir;
    const std::string path = dir / "settings.ini";
    WriteFile(path, Numbered(5000));
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    for (const std::size_t size : {9000ul, 10ul, 0ul, 3000ul}) {
        const std::string bytes = "[" + Numbered(size);
        ASSERT_TRUE(RewriteFileInPlace(path, bytes));
        EXPECT_EQ(ReadFile(path), bytes);
    }
    struct stat after
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(RewriteFileInPlace, FullDiskLeavesTheFileByteForByte)
{
    TempDir dir;
    const std::string path = dir / "settings.ini";
    const std::string before = Numbered(40135);
    WriteFile(path, before);
    {
        FileSizeLimit limit(45000); // the disk is full past this size
        EXPECT_FALSE(RewriteFileInPlace(path, "[Updates]\r\n" + Numbered(49152)));
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(RewriteFileInPlace(dir / "missing", "x"));
    EXPECT_FALSE(Exists(dir / "missing"));
}

} // namespace

namespace {

// Whole writes to a socket: every byte crosses, however the kernel cuts them, and a peer that
// has gone away gives false instead of a SIGPIPE that would end the program.
TEST(SendAll, SendsEveryByteOrSaysThePeerHasGone)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const FileDescriptor ours(pair[0]);
    std::optional<FileDescriptor> theirs(std::in_place, pair[1]);
    // More than the socket's buffer holds, read on another thread.
    const std::string bytes(4u << 20, 'x');
    std::string received;
    std::thread reader([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(theirs->Get(), buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(n));
    });
    EXPECT_TRUE(SendAll(ours.Get(), bytes.data(), bytes.size()));
    ::shutdown(ours.Get(), SHUT_WR);
    reader.join();
    EXPECT_EQ(received, bytes);
    theirs.reset();
    EXPECT_FALSE(SendAll(ours.Get(), bytes.data(), bytes.size()));
}

} // namespace
