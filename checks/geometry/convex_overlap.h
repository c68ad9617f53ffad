// The area two outlines share, worked out directly when one of them is convex: most parcels
// are, and their neighbours then need no overlay of a geometry library.
#pragma once

#include "geometry_model.h"

#include <optional>
#include <span>

namespace geometry {

// Both rings without their closing position. The area of their intersection when one is convex
// (clipping the other by its edges), nothing when neither is.
std::optional<double> SharedArea(std::span<const Position> a, std::span<const Position> b);

} // namespace geometry
