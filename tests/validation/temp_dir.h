#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A folder of its own for one test, removed with everything in it afterwards.
class TempDir
{
public:
    TempDir()
    {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path()
            / ("brimwick-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(FPath);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    std::string Path() const { return FPath.string(); }
    // Writes a file with the given bytes and gives its full path.
    std::string Write(const std::string &name, const std::string &bytes) const
    {
        const auto path = FPath / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

private:
    std::filesystem::path FPath;
};
