#pragma once

#include <string>

// The all-users documents folder: $BRIMWICK_COMMON_DOCUMENTS when set, otherwise the
// installation's shared data folder. Never ends in a separator.
std::string CommonDocumentsFolder();
