// The CRSs that a file's srsName attributes name, looked up once per name.
#include "crs_cache.h"

SrsPtr CrsCache::Find(const std::string &srsName)
{
    if (srsName.empty())
        return nullptr;
    auto [at, added] = FKnown.try_emplace(srsName);
    if (added) {
        auto srs = std::make_shared<OGRSpatialReference>();
        if (srs->SetFromUserInput(srsName.c_str()) == OGRERR_NONE) {
            // Coordinates in the file are in the order the CRS defines: northing first
            // for the Polish grids, latitude first for geographic EPSG CRSs.
            FSwapped[srsName]
                = srs->EPSGTreatsAsNorthingEasting() != 0 || srs->EPSGTreatsAsLatLong() != 0;
            srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            at->second = std::move(srs);
        }
    }
    return at->second;
}

bool CrsCache::Swapped(const std::string &srsName) const
{
    const auto at = FSwapped.find(srsName);
    return at != FSwapped.end() && at->second;
}
