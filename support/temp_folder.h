// A folder of the process's own in the temporary folder, for files that pass through it.
#pragma once

#include <string>

// Makes <temporary folder>/brimwick-XXXXXX with mkdtemp: a fresh name that no other user
// can have prepared, created exclusively with mode 0700, so that no one else may place a file
// or a symbolic link inside it. Removed with everything in it when the object goes. Raises
// std::system_error (naming the folder and the system's reason) when it cannot be made.
class TTempFolder
{
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    const std::string &Path() const { return FPath; }
    // Path() + "/" + name: a name inside the folder; the file is not created.
    std::string FilePath(const std::string &name) const;

private:
    std::string FPath;
};
