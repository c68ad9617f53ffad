// Paths: their parts, whether they exist, and the program's own.
#pragma once

#include <string>
#include <string_view>

// Path helpers in the platform's conventions: the separator is '/'.
namespace filepath {

inline constexpr char Separator = '/';

// Part of the path after its last separator.
std::string ExtractFileName(std::string_view path);
// Part of the path before its last separator (the root stays "/"); empty without one.
std::string ExtractFileDir(std::string_view path);
// Extension of the file name, from its last dot on; empty when the name has none.
std::string ExtractFileExt(std::string_view path);

bool FileExists(const std::string &path);
bool DirectoryExists(const std::string &path);

// Full path of the running program and its folder (no trailing separator).
std::string ProgramPath();
std::string ProgramDir();

} // namespace filepath
