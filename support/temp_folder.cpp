// A folder of the process's own in the temporary folder, for files that pass through it.
#include "temp_folder.h"

#include "utils.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

TTempFolder::TTempFolder()
{
    const std::string pattern = TempFolder() + "brimwick-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), pattern);
    FPath = name.data();
}

TTempFolder::~TTempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

std::string TTempFolder::FilePath(const std::string &name) const
{
    return FPath + "/" + name;
}
