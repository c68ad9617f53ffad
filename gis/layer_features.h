// Counts the features of a layer file that GDAL can open, for the window to say what it wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The features of every layer of the file together; nullopt when GDAL cannot open it.
std::optional<std::uint64_t> CountLayerFeatures(const std::string &path);
