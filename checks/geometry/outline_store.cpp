// Flat arrays of outlines, and GEOS geometries made from them again when a rule needs one.
#include "outline_store.h"

#include "geos_build.h"

#include <algorithm>

namespace geometry {

namespace {

// Both arrays grow by the same number of entries, so FWritten[i] always describes FPositions[i].
// The ring's end is not recorded here: Add must push it straight after each call, or the next ring
// would run on into this one.
void AddRing(const GeometryPath &path, std::vector<Position> &positions, std::vector<bool> &written)
{
    std::vector<bool> vertices;
    const std::vector<Position> outline = OutlineOf(path, &vertices);
    // The closing position is the first again; it is put back when a geometry is made.
    const std::size_t kept = outline.empty() ? 0 : outline.size() - 1;
    positions.insert(positions.end(), outline.begin(), outline.begin() + std::ptrdiff_t(kept));
    written.insert(written.end(), vertices.begin(), vertices.begin() + std::ptrdiff_t(kept));
}

} // namespace

// Each end array counts from the start of the whole store, not of the surface. A first surface
// with an exterior of 4 kept positions and a hole of 3 gives FRingEnd {4, 7}, FPatchEnd {2} and
// FSurfaceEnd {1}. A surface without patches still gets a number; its end merely repeats the one
// before.
std::uint32_t OutlineStore::Add(const std::vector<SurfacePatch> &patches)
{
    for (const SurfacePatch &patch : patches) {
        AddRing(patch.Exterior, FPositions, FWritten);
        FRingEnd.push_back(static_cast<std::uint32_t>(FPositions.size()));
        for (const GeometryPath &hole : patch.Interiors) {
            AddRing(hole, FPositions, FWritten);
            FRingEnd.push_back(static_cast<std::uint32_t>(FPositions.size()));
        }
        FPatchEnd.push_back(static_cast<std::uint32_t>(FRingEnd.size()));
    }
    FSurfaceEnd.push_back(static_cast<std::uint32_t>(FPatchEnd.size()));
    return Size() - 1;
}

// Arcs come back as the chords they were stored as, not as arcs. The surface number must be below
// Size(); it is not checked.
GeosGeometry OutlineStore::Geometry(const GeosContext &context, std::uint32_t surface) const
{
    const std::uint64_t patchBegin = surface == 0 ? 0 : FSurfaceEnd[surface - 1];
    const std::uint64_t patchEnd = FSurfaceEnd[surface];
    std::vector<SurfacePatch> patches;
    for (std::uint64_t p = patchBegin; p < patchEnd; ++p) {
        SurfacePatch patch;
        const std::uint64_t ringBegin = p == 0 ? 0 : FPatchEnd[p - 1];
        for (std::uint64_t r = ringBegin; r < FPatchEnd[p]; ++r) {
            // The previous ring's end is this ring's begin even when that ring belongs to an
            // earlier patch or surface, as the arrays run on without gaps.
            const std::uint64_t begin = r == 0 ? 0 : FRingEnd[r - 1];
            GeometryPath path;
            path.Positions.assign(FPositions.begin() + std::ptrdiff_t(begin),
                FPositions.begin() + std::ptrdiff_t(FRingEnd[r]));
            // An empty ring stays empty, since front() needs at least one position.
            if (!path.Positions.empty())
                path.Positions.push_back(path.Positions.front());
            // One straight piece spans the whole ring, the closing position included.
            path.Pieces.push_back({PieceKind::Line, 0, std::uint32_t(path.Positions.size()), 0});
            // Add stores a patch's exterior before its holes, so the first ring is the exterior.
            if (r == ringBegin)
                patch.Exterior = std::move(path);
            else
                patch.Interiors.push_back(std::move(path));
        }
        patches.push_back(std::move(patch));
    }
    return SurfaceOf(context, patches);
}

// Turns a surface's patch range into a half-open range of rings, which works because the rings of
// neighbouring patches are contiguous. The zero tests keep the first entry from reading index -1;
// a surface without patches gives two equal numbers.
std::pair<std::uint64_t, std::uint64_t> OutlineStore::Rings(std::uint32_t surface) const
{
    const std::uint64_t patchBegin = surface == 0 ? 0 : FSurfaceEnd[surface - 1];
    const std::uint64_t patchEnd = FSurfaceEnd[surface];
    const std::uint64_t ringBegin = patchBegin == 0 ? 0 : FPatchEnd[patchBegin - 1];
    const std::uint64_t ringEnd = patchEnd == 0 ? 0 : FPatchEnd[patchEnd - 1];
    return {ringBegin, ringEnd};
}

Envelope OutlineStore::Bounds(std::uint32_t surface) const
{
    const auto [ringBegin, ringEnd] = Rings(surface);
    const std::uint64_t begin = ringBegin == 0 ? 0 : FRingEnd[ringBegin - 1];
    const std::uint64_t end = ringEnd == 0 ? 0 : FRingEnd[ringEnd - 1];
    Envelope e;
    if (begin == end)
        return e;
    // Starting from the first position matters: with the zeros of a new Envelope, a northing of
    // 5.5 million would leave the minimum at 0.
    e = {FPositions[begin].First, FPositions[begin].Second, FPositions[begin].First,
        FPositions[begin].Second};
    for (std::uint64_t i = begin + 1; i < end; ++i) {
        e.MinFirst = std::min(e.MinFirst, FPositions[i].First);
        e.MaxFirst = std::max(e.MaxFirst, FPositions[i].First);
        e.MinSecond = std::min(e.MinSecond, FPositions[i].Second);
        e.MaxSecond = std::max(e.MaxSecond, FPositions[i].Second);
    }
    return e;
}

// The span looks into FPositions, so a later Add or Append may leave it dangling. It includes the
// chords' points, as FWritten is not consulted.
std::span<const Position> OutlineStore::SingleRing(std::uint32_t surface) const
{
    const auto [ringBegin, ringEnd] = Rings(surface);
    // Every patch adds at least its exterior ring, so exactly one ring means one patch without
    // holes.
    if (ringEnd != ringBegin + 1)
        return {};
    const std::uint64_t begin = ringBegin == 0 ? 0 : FRingEnd[ringBegin - 1];
    return std::span<const Position>(FPositions).subspan(begin, FRingEnd[ringBegin] - begin);
}

// The visitor gets references into FPositions and must not add to this store while it runs.
void OutlineStore::ForEachVertex(
    std::uint32_t surface, const std::function<void(const Position &)> &visit) const
{
    const auto [ringBegin, ringEnd] = Rings(surface);
    for (std::uint64_t r = ringBegin; r < ringEnd; ++r) {
        const std::uint64_t begin = r == 0 ? 0 : FRingEnd[r - 1];
        for (std::uint64_t i = begin; i < FRingEnd[r]; ++i)
            if (FWritten[i])
                visit(FPositions[i]);
    }
}

void OutlineStore::Append(const OutlineStore &other)
{
    // The old sizes are taken before anything is inserted, as they are the shifts for the other
    // store's ends. With 7 positions in 2 rings here, its first ring end 4 becomes 11 and its
    // first patch end 1 becomes 3.
    const std::uint64_t positions = FPositions.size();
    const std::uint64_t rings = FRingEnd.size();
    const std::uint64_t patches = FPatchEnd.size();
    FPositions.insert(FPositions.end(), other.FPositions.begin(), other.FPositions.end());
    FWritten.insert(FWritten.end(), other.FWritten.begin(), other.FWritten.end());
    for (std::uint64_t end : other.FRingEnd)
        FRingEnd.push_back(static_cast<std::uint32_t>(end + positions));
    for (std::uint64_t end : other.FPatchEnd)
        FPatchEnd.push_back(static_cast<std::uint32_t>(end + rings));
    for (std::uint64_t end : other.FSurfaceEnd)
        FSurfaceEnd.push_back(static_cast<std::uint32_t>(end + patches));
}

} // namespace geometry
