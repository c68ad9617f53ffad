// Plain helpers for tests: temporary folders, environment variables, file limits and files.
#include "test_helpers.h"

#include "app_ini_file.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/resource.h>
#include <system_error>
#include <vector>

namespace testing_helpers {

// Sets up what a test needs and undoes it in destructors: a temporary folder is created and
// removed, while environment variables and the file size limit are saved, changed and put back.
// The environment and the limit belong to the whole process, so overlapping guards on the same one
// must end in reverse order of creation. The other functions handle whole files, process figures
// and UTF-16 bytes.
TempDir::TempDir()
{
    std::string pattern
        = (std::filesystem::temp_directory_path() / "brimwick-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    FPath = buffer.data();
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure without throwing filesystem_error out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

std::string TempDir::operator/(const std::string &relative) const
{
    return FPath + "/" + relative;
}

std::string TempDir::Write(const std::string &relative, const std::string &bytes) const
{
    const std::string path = *this / relative;
    WriteFile(path, bytes);
    return path;
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string> &value)
    : FName(std::move(name))
{
    // Copied before the change, which may invalidate the pointer; a variable that was unset leaves
    // FOld empty and is unset again later.
    if (const char *old = std::getenv(FName.c_str()))
        FOld = old;
    if (value)
        setenv(FName.c_str(), value->c_str(), 1);
    else
        unsetenv(FName.c_str());
}

ScopedEnv::~ScopedEnv()
{
    if (FOld)
        setenv(FName.c_str(), FOld->c_str(), 1);
    else
        unsetenv(FName.c_str());
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // By default this signal ends the process at the limit; ignored, it lets the write fail with
    // an error.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &FOld);
    // Only the soft limit changes, so an unprivileged process can raise it again afterwards.
    rlimit limited = FOld;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &FOld);
}

IsolatedUser::IsolatedUser()
{
    // TMPDIR already points here, and temp_directory_path fails if the folder does not exist.
    std::filesystem::create_directories(FDir / "tmp");
    SetExecutablePath(FDir / "bin/brimwick");
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool Exists(const std::string &path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

long PeakResidentKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

unsigned FromEnvironment(const char *name, unsigned otherwise)
{
    const char *value = std::getenv(name);
    // Parsing stops at the first non-digit: "12x" gives 12, and text without a number gives 0.
    return value && *value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : otherwise;
}

std::string Utf16(const std::u16string &text, bool bigEndian)
{
    std::string out;
    for (const char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string {hi, lo} : std::string {lo, hi};
    }
    return out;
}

std::string Utf16(std::string_view utf8, bool bigEndian)
{
    std::u16string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask strips the length bits: for E2 82 AC the length is 3, the lead leaves 2, and
        // the loop builds 0x20AC.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (c >= 0x10000) {
            // Above 0xFFFF a surrogate pair is needed: 0x1F600 leaves 0xF600, giving D83D and
            // DE00.
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return Utf16(text, bigEndian);
}

} // namespace testing_helpers
