// Rings, patches and surfaces of the file given to GEOS, arcs drawn as short chords.
#pragma once

#include "geometry_model.h"
#include "geos_handles.h"

#include <vector>

namespace geometry {

// The outline's vertices: pieces joined (a joint once), each arc drawn as chords that stray
// from it by no more than a millimetre. The axis order stays the file's.
// With vertices, each of its positions is marked: true for one the file wrote as a vertex,
// false for an arc's middle point or a chord's end.
std::vector<Position> OutlineOf(const GeometryPath &path, std::vector<bool> *vertices = nullptr);

// A polygon of one patch; empty when GEOS refuses it.
GeosGeometry PolygonOf(const GeosContext &context, const SurfacePatch &patch);

// All the patches of a surface as one multi-polygon; empty when GEOS refuses one.
GeosGeometry SurfaceOf(const GeosContext &context, const std::vector<SurfacePatch> &patches);

// A collection of the GEOS type (GEOS_MULTIPOLYGON...) that takes the parts; on failure they
// stay with the caller.
GeosGeometry CollectionOf(const GeosContext &context, int type, std::vector<GeosGeometry> &parts);

GeosGeometry PointOf(const GeosContext &context, const Position &position);

// A point GEOS gives back (a location of a fault, a point on a surface) in the file's order.
bool PositionOf(const GeosContext &context, const GEOSGeometry *point, Position &position);

} // namespace geometry
