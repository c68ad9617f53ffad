// Writes the faulty objects to a GeoPackage or a GeoJSON file, chosen by the file's extension.
#pragma once

#include "faulty_objects.h"

#include <optional>
#include <string>
#include <vector>

enum class LayerFormat {
    // One layer per feature type: each holds one kind of geometry, as a map program wants
    // a layer to, and is listed under the type's name.
    GeoPackage,
    // One collection: the format holds one layer; feature_type tells the types apart.
    GeoJson,
};

// By the extension, in any letter case: .gpkg or .geojson; nullopt for any other.
std::optional<LayerFormat> LayerFormatFor(const std::string &path);

// Name of the one layer of a GeoJSON file, and of the empty layer of a GeoPackage without
// faulty objects (so that a valid file still gives a file that opens).
inline constexpr const char *ObjectsLayerName = "faulty_objects";

// Writes the objects (geometries are moved out of them: their axes are put in the order map
// programs store, easting or longitude first). The file is written under a temporary name
// beside it and renamed into place when complete; on failure nothing is left and error says why.
bool WriteObjectLayers(
    const std::string &path, std::vector<FaultyObject> &objects, std::string &error);
