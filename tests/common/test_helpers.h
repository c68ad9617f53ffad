// Plain helpers for tests: temporary folders, environment variables, file limits and files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/resource.h>

namespace testing_helpers {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &Path() const { return FPath; }
    // Path() + "/" + relative
    std::string operator/(const std::string &relative) const;
    // Writes a file with the given bytes below the folder, creating its parent folders, and
    // gives its full path.
    std::string Write(const std::string &relative, const std::string &bytes) const;

private:
    std::string FPath;
};

// Sets (or with nullopt unsets) an environment variable and restores it at the end.
class ScopedEnv
{
public:
    ScopedEnv(std::string name, const std::optional<std::string> &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string FName;
    std::optional<std::string> FOld;
};

// Limits the size of files this process writes, so that a write fails part-way as on a full
// disk; restores the old limit at the end.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit FOld {};
};

// A user of one test's own: HOME, the XDG data, configuration and cache folders and the
// temporary folder lie in a fresh folder (home, data, config, cache, tmp), the program is
// <folder>/bin/brimwick, the locale is C and local addresses bypass any proxy.
class IsolatedUser
{
public:
    IsolatedUser();
    std::string operator/(const std::string &relative) const { return FDir / relative; }

private:
    TempDir FDir;
    ScopedEnv FHome {"HOME", FDir / "home"};
    ScopedEnv FData {"XDG_DATA_HOME", FDir / "data"};
    ScopedEnv FConfig {"XDG_CONFIG_HOME", FDir / "config"};
    ScopedEnv FCache {"XDG_CACHE_HOME", FDir / "cache"};
    ScopedEnv FTmp {"TMPDIR", FDir / "tmp"};
    ScopedEnv FLocale {"LC_ALL", "C"};
    ScopedEnv FNoProxy {"no_proxy", "127.0.0.1"};
};

std::string ReadFile(const std::string &path);
// Writes the bytes, creating missing parent folders.
void WriteFile(const std::string &path, const std::string &bytes);
bool Exists(const std::string &path);
// UTF-16 code units as bytes, in the given byte order, without a byte-order mark.
std::string Utf16(const std::u16string &text, bool bigEndian);
// The same of valid UTF-8 text.
std::string Utf16(std::string_view utf8, bool bigEndian);
// Peak resident memory of this process so far, in kilobytes.
long PeakResidentKilobytes();
// The number an environment variable holds, or otherwise when it is unset or empty.
unsigned FromEnvironment(const char *name, unsigned otherwise);

} // namespace testing_helpers
