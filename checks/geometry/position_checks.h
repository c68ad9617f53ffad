// Rings and lines judged on their positions as the file writes them, before any geometry
// library sees them.
#pragma once

#include "geometry_findings.h"
#include "geometry_model.h"
#include "geometry_settings.h"

#include <vector>

namespace geometry {

// Appends the faults of one ring (closed, at least four positions) or line (at least two):
// piece sizes, arc strings, joints, repeated and too close positions, spikes. True when the
// path can be given to a geometry library (closed and long enough, for a ring).
bool CheckPath(const GeometryPath &path, bool ring, const GeometrySettings &settings,
    std::vector<GeometryFinding> &findings);

// Every ring and line of a geometry checked so; true when all its rings can be built.
bool CheckPositions(const ReadGeometry &geometry, const GeometrySettings &settings,
    std::vector<GeometryFinding> &findings);

} // namespace geometry
