// The outlines of many surfaces kept compact for the rules between objects after the pass.
#pragma once

#include "geometry_model.h"
#include "geos_handles.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace geometry {

struct Envelope
{
    double MinFirst = 0, MinSecond = 0, MaxFirst = 0, MaxSecond = 0;
};

// Surfaces as flat arrays of positions, arcs drawn as chords, with a bit that tells the
// vertices the file wrote from the chords' points; a ring's closing position is not kept. About
// 16 bytes a position and 4 a ring (up to 4 billion positions in all).
class OutlineStore
{
public:
    // Keeps a surface's patches; returns its number (0, 1, ... in the order added).
    std::uint32_t Add(const std::vector<SurfacePatch> &patches);
    std::uint32_t Size() const { return static_cast<std::uint32_t>(FSurfaceEnd.size()); }

    GeosGeometry Geometry(const GeosContext &context, std::uint32_t surface) const;
    Envelope Bounds(std::uint32_t surface) const;
    // The surface's one ring, without its closing position; empty when it has holes or several
    // patches.
    std::span<const Position> SingleRing(std::uint32_t surface) const;
    // Each vertex the file wrote, a ring's closing one not again.
    void ForEachVertex(
        std::uint32_t surface, const std::function<void(const Position &)> &visit) const;

    // Appends another store's surfaces; theirs are numbered from this store's old size.
    void Append(const OutlineStore &other);

private:
    std::pair<std::uint64_t, std::uint64_t> Rings(std::uint32_t surface) const;

    std::vector<Position> FPositions;
    std::vector<bool> FWritten;
    std::vector<std::uint32_t> FRingEnd; // per ring: end of its positions
    std::vector<std::uint32_t> FPatchEnd; // per patch: end of its rings
    std::vector<std::uint32_t> FSurfaceEnd; // per surface: end of its patches
};

} // namespace geometry
