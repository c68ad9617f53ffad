// The validity of polygons and surfaces as GEOS judges it, each fault at the point GEOS gives.
#pragma once

#include "geometry_findings.h"
#include "geos_handles.h"

#include <string_view>
#include <vector>

namespace geometry {

// Appends the fault GEOS finds in each patch of the geometry (its polygons, the patches of its
// surfaces, the members of a multi-surface, each on its own: members of a multi-surface may
// share their edges). Ring orientation is never judged. Call only for a geometry whose rings
// passed CheckPositions.
void CheckSurfaces(const GeosContext &context, const ReadGeometry &geometry,
    std::vector<GeometryFinding> &findings);

// The rule of a reason GEOS gives; false for reasons the position checks already cover.
bool RuleOfReason(std::string_view reason, GeometryRule &rule);

} // namespace geometry
