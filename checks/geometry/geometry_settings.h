// The tolerances of the geometry checks; the settings file may change each.
#pragma once

namespace geometry {

struct GeometrySettings
{
    // Two consecutive positions closer than this, or a vertex whose outline comes back within
    // it, look like a fault; a boundary point within it of a vertex is on that vertex (m).
    double PositionTolerance = 0.01;
    // Two parcels may share this much area, and a building or a parcel may stand this much
    // outside what holds it, before it counts (m²).
    double AreaTolerance = 0.01;
    // Added to what the recorded precision of a parcel's area allows (m²): the area on the
    // ellipsoid is worked out at the parcel's centre, and outlines are rounded to the centimetre.
    double AreaMargin = 0.5;
};

} // namespace geometry
