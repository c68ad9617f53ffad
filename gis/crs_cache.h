// The CRSs that a file's srsName attributes name, looked up once per name.
#pragma once

#include <ogr_spatialref.h>

#include <map>
#include <memory>
#include <string>

using SrsPtr = std::shared_ptr<OGRSpatialReference>;

class CrsCache
{
public:
    // The CRS that srsName names, with its axes in map programs' order (easting or longitude
    // first); null when none is named or it is unknown.
    SrsPtr Find(const std::string &srsName);
    // Whether the file's coordinates in that CRS come northing (or latitude) first, so that
    // they are to be swapped for a map program.
    bool Swapped(const std::string &srsName) const;

private:
    std::map<std::string, SrsPtr> FKnown;
    std::map<std::string, bool> FSwapped;
};
