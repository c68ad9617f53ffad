// The checks of one object's geometry, run in the pass as soon as the object has been read.
#pragma once

#include "areal_scale.h"
#include "geometry_findings.h"
#include "geometry_settings.h"
#include "geos_handles.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace geometry {

// The libraries' handles one thread of the checks uses.
struct GeometryTools
{
    GeosContext Geos;
    ArealScale Scale;
};

// The checks of one geometry: its system, its rings and lines on their positions, the validity
// of its surfaces and its coordinates against its system's extent. Appends what it finds
// (the reader's own findings are the caller's); true when its outline could be built.
bool CheckGeometry(GeometryTools &tools, const ReadGeometry &geometry,
    const GeometrySettings &settings, std::vector<GeometryFinding> &findings);

// A parcel's recorded area (poleEwidencyjne) in square metres, from its text and unit.
std::optional<double> AreaInSquareMetres(std::string_view value, std::string_view uom);

// The recorded area against the area of the geometry on the ellipsoid: the plane's area
// divided by the projection's areal scale at the parcel. The precision (1: to the square
// metre, 2: to the are) allows half its unit, the settings' margin more.
std::optional<GeometryFinding> CheckParcelArea(GeometryTools &tools, const ReadGeometry &geometry,
    double recordedArea, std::string_view precision, const GeometrySettings &settings);

// Which systems a file's geometries use: a notice when it is more than one, on the first
// object of the second system. Each part keeps its own; merged, they give what one would.
class SystemTally
{
public:
    void Add(int epsg, std::uint32_t object, std::uint64_t line, const Position &at);
    // other's object numbers move up by objectOffset, its lines pass through place when given.
    void Merge(const SystemTally &other, std::uint32_t objectOffset = 0,
        const std::function<std::uint64_t(std::uint64_t)> &place = {});
    std::optional<GeometryFinding> Finish() const;

private:
    struct First
    {
        bool Seen = false;
        std::uint32_t Object = 0;
        std::uint64_t Line = 0;
        Position At {};
    };
    std::array<First, 5> FFirsts; // EPSG 2176 to 2180
};

} // namespace geometry
