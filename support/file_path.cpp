// Paths: their parts, whether they exist, and the program's own.
#include "file_path.h"

#include <filesystem>
#include <system_error>

namespace filepath {

std::string ExtractFileName(std::string_view path)
{
    const auto pos = path.find_last_of(Separator);
    // Without a separator the whole path is the name; "/etc/" ends in one and gives an empty name.
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string ExtractFileDir(std::string_view path)
{
    const auto pos = path.find_last_of(Separator);
    if (pos == std::string_view::npos)
        return {};
    // For "/etc" the text before the separator is empty, which would read as a path without a
    // folder.
    if (pos == 0)
        return std::string(1, Separator);
    return std::string(path.substr(0, pos));
}

std::string ExtractFileExt(std::string_view path)
{
    const std::string name = ExtractFileName(path);
    // Looking in the name alone keeps a folder's dot out: "/a.d/b" gives an empty extension, not
    // ".d/b".
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool FileExists(const std::string &path)
{
    // With an error code the check does not throw; a path that cannot be examined counts as
    // absent.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string &path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

std::string ProgramPath()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string ProgramDir()
{
    return ExtractFileDir(ProgramPath());
}

} // namespace filepath
