#include "shfolders.h"

#include <cstdlib>

std::string CommonDocumentsFolder()
{
    const char *overridden = std::getenv("BRIMWICK_COMMON_DOCUMENTS");
    std::string folder = overridden ? overridden : BRIMWICK_DATADIR;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}
