// The areal scale of the data sets' projections at a point, through PROJ.
#pragma once

#include "geometry_model.h"

#include <memory>
#include <optional>

namespace geometry {

// One PROJ context with the systems it has opened; one per thread. Without PROJ's database
// the scale is unknown and the area checks say nothing.
class ArealScale
{
public:
    ArealScale();
    ~ArealScale();
    ArealScale(const ArealScale &) = delete;
    ArealScale &operator=(const ArealScale &) = delete;

    // How many times an area on the plane of the system is larger than the same area on the
    // ellipsoid, near the position (in the file's order); nothing for another system.
    std::optional<double> At(int epsg, const Position &position);

private:
    struct Systems;
    std::unique_ptr<Systems> FSystems;
};

} // namespace geometry
