// Paths of positions turned into GEOS rings and polygons.
#include "geos_build.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry {

namespace {

// Turns paths of straight and arc pieces into GEOS rings, and rings into polygons and
// multi-polygons. OutlineOf flattens a path to plain positions, RingOf copies them into a GEOS
// ring, and PolygonOf, SurfaceOf and CollectionOf assemble the results through Gather. Raw GEOS
// pointers are wrapped by Own, and an owner lets go only once a larger geometry has taken its
// part. A failure at any level comes back as an empty handle, so callers must test the result
// before using it.
constexpr double ArcDeviation = 0.001; // m
constexpr int MaxChordsPerArc = 256;

// The arc from a through b to c as chords, without a (already in out), ending with c.
void AddArc(const Position &a, const Position &b, const Position &c, std::vector<Position> &out)
{
    // OutlineOf passes out.back() as a, so a refers into out and the first push_back may leave it
    // dangling. Its coordinates are copied here, and a must not be read after out grows.
    const double ax = a.First, ay = a.Second, bx = b.First, by = b.Second, cx = c.First,
                 cy = c.Second;
    // The centre, worked out relative to b to keep the digits of large coordinates.
    const double px = ax - bx, py = ay - by, qx = cx - bx, qy = cy - by;
    const double dd = 2 * (px * qy - py * qx);
    const double p2 = px * px + py * py, q2 = qx * qx + qy * qy;
    // The limit scales with the squared distances, so the test works alike for small and large
    // arcs. With <=, three equal points, where both sides are 0, also end here and never divide by
    // dd.
    if (std::abs(dd) <= 1e-12 * (p2 + q2)) {
        // Three points on a line: the arc is its chords.
        out.push_back(b);
        out.push_back(c);
        return;
    }
    const double ux = (qy * p2 - py * q2) / dd + bx;
    const double uy = (px * q2 - qx * p2) / dd + by;
    const double r = std::hypot(ax - ux, ay - uy);
    const double ta = std::atan2(ay - uy, ax - ux);
    double tb = std::atan2(by - uy, bx - ux);
    double tc = std::atan2(cy - uy, cx - ux);
    // Go from a to c the way that passes b.
    const double tau = 2 * std::numbers::pi;
    // Brings an angle into 0 to just under a full turn, counted anticlockwise from a; the inner
    // fmod can be negative, hence the added tau.
    auto forward = [&](double t) { return std::fmod(std::fmod(t - ta, tau) + tau, tau); };
    const double sweepB = forward(tb), sweepC = forward(tc);
    // With a at 0° and c at 180°, b at 90° gives a sweep of +180°; b at 270° lies past c, so the
    // sweep becomes 180° - 360° = -180°, clockwise.
    const double sweep = sweepB <= sweepC ? sweepC : sweepC - tau;
    // A chord over the angle s strays r(1 - cos(s/2)) from its arc; solved for s, a radius of 10 m
    // gives about 0.0283 rad, so a half circle takes 112 chords. A radius no larger than the
    // deviation would take acos out of its useful range, so the whole sweep is one step there.
    const double step = r > ArcDeviation ? 2 * std::acos(1 - ArcDeviation / r) : std::abs(sweep);
    int chords = static_cast<int>(std::ceil(std::abs(sweep) / std::max(step, 1e-9)));
    chords = std::clamp(chords, 2, MaxChordsPerArc);
    for (int i = 1; i < chords; ++i) {
        const double t = ta + sweep * i / chords;
        out.push_back({ux + r * std::cos(t), uy + r * std::sin(t)});
    }
    // c is added as given, not computed from the angle, so that exact comparisons at joints and at
    // the ring's closing position still hold.
    out.push_back(c);
}

GEOSGeometry *RingOf(const GeosContext &context, const GeometryPath &path)
{
    // The buffer is read as x, y pairs, so Position must stay exactly two doubles, First before
    // Second, with no padding.
    const std::vector<Position> outline = OutlineOf(path);
    GEOSCoordSequence *sequence = GEOSCoordSeq_copyFromBuffer_r(context.Handle(),
        reinterpret_cast<const double *>(outline.data()), static_cast<unsigned int>(outline.size()),
        0, 0);
    if (sequence == nullptr)
        return nullptr;
    // The ring takes the sequence, and frees it when it cannot be made.
    return GEOSGeom_createLinearRing_r(context.Handle(), sequence);
}

} // namespace

// Works piece by piece, appending to one list that also supplies each arc's start. vertices is not
// cleared first, so pass it empty.
std::vector<Position> OutlineOf(const GeometryPath &path, std::vector<bool> *vertices)
{
    std::vector<Position> out;
    out.reserve(path.Positions.size());
    auto mark = [&](std::size_t from) {
        if (vertices == nullptr)
            return;
        // New entries start as false and only the last turns true: an arc drawn as four chords
        // adds false, false, false, true.
        vertices->resize(out.size(), false);
        if (out.size() > from)
            vertices->back() = true;
    };
    for (const PathPiece &piece : path.Pieces) {
        if (piece.Count == 0)
            continue;
        std::uint32_t i = piece.Begin;
        // The comparison is exact: A B C followed by C D gives A B C D, while a piece that starts
        // even slightly off the last position keeps both.
        if (out.empty() || out.back() != path.Positions[i]) {
            out.push_back(path.Positions[i]);
            mark(out.size() - 1);
        }
        ++i;
        const std::uint32_t end = piece.Begin + piece.Count;
        if (piece.Kind == PieceKind::ArcString) {
            // Arcs share their ends: five positions make two arcs, 0-1-2 and 2-3-4, each starting
            // from the position last put in out.
            for (; i + 1 < end; i += 2) {
                const std::size_t before = out.size();
                AddArc(out.back(), path.Positions[i], path.Positions[i + 1], out);
                mark(before);
            }
        } else {
            for (; i < end; ++i) {
                out.push_back(path.Positions[i]);
                mark(out.size() - 1);
            }
        }
    }
    return out;
}

// Hands the parts to a new geometry that make takes them into; they stay ours if it fails.
template <typename Make>
GeosGeometry Gather(const GeosContext &context, std::vector<GeosGeometry> &parts, Make make)
{
    std::vector<GEOSGeometry *> raw;
    for (GeosGeometry &part : parts)
        raw.push_back(part.get());
    GEOSGeometry *whole = make(raw.data(), static_cast<unsigned int>(raw.size()));
    if (whole == nullptr)
        return {};
    // release gives up ownership without destroying; parts keeps its length but holds only empty
    // owners afterwards.
    for (GeosGeometry &part : parts)
        part.release();
    return Own(context, whole);
}

GeosGeometry PolygonOf(const GeosContext &context, const SurfacePatch &patch)
{
    GeosGeometry shell = Own(context, RingOf(context, patch.Exterior));
    if (!shell)
        return {};
    std::vector<GeosGeometry> holes;
    for (const GeometryPath &interior : patch.Interiors) {
        holes.push_back(Own(context, RingOf(context, interior)));
        if (!holes.back())
            return {};
    }
    GeosGeometry polygon = Gather(context, holes, [&](GEOSGeometry **raw, unsigned int size) {
        return GEOSGeom_createPolygon_r(context.Handle(), shell.get(), raw, size);
    });
    // The polygon owns its shell too now.
    if (polygon)
        shell.release();
    return polygon;
}

// One refused patch empties the whole result, so a caller never measures a surface with some of
// its patches left out.
GeosGeometry SurfaceOf(const GeosContext &context, const std::vector<SurfacePatch> &patches)
{
    std::vector<GeosGeometry> polygons;
    for (const SurfacePatch &patch : patches) {
        polygons.push_back(PolygonOf(context, patch));
        if (!polygons.back())
            return {};
    }
    return CollectionOf(context, GEOS_MULTIPOLYGON, polygons);
}

GeosGeometry CollectionOf(const GeosContext &context, int type, std::vector<GeosGeometry> &parts)
{
    return Gather(context, parts, [&](GEOSGeometry **raw, unsigned int size) {
        return GEOSGeom_createCollection_r(context.Handle(), type, raw, size);
    });
}

GeosGeometry PointOf(const GeosContext &context, const Position &position)
{
    return Own(
        context, GEOSGeom_createPointFromXY_r(context.Handle(), position.First, position.Second));
}

bool PositionOf(const GeosContext &context, const GEOSGeometry *point, Position &position)
{
    // Callers may pass the result of a failed GEOS call straight in. position is written only
    // after both coordinates have been read, so it is unchanged whenever this returns false.
    if (point == nullptr || GEOSisEmpty_r(context.Handle(), point) != 0)
        return false;
    double x = 0, y = 0;
    if (GEOSGeomGetX_r(context.Handle(), point, &x) != 1
        || GEOSGeomGetY_r(context.Handle(), point, &y) != 1)
        return false;
    position = {x, y};
    return true;
}

} // namespace geometry
