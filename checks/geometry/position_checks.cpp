// Closure, length, joints, repeated and close positions and spikes of rings and lines.
#include "position_checks.h"

#include <cmath>

namespace geometry {

namespace {

double Distance(const Position &a, const Position &b)
{
    return std::hypot(a.First - b.First, a.Second - b.Second);
}

GeometryFinding At(
    GeometryRule rule, const GeometryPath &path, std::uint32_t index, std::uint64_t line)
{
    GeometryFinding f;
    f.Rule = rule;
    f.Point = path.Positions[index];
    f.HasPoint = true;
    f.Index = static_cast<int>(index) + 1;
    f.Line = line;
    return f;
}

// A vertex where the outline turns back along itself: the nearer neighbour lies within the
// tolerance of the line to the farther one, on the same side of the vertex.
bool IsSpike(
    const Position &previous, const Position &vertex, const Position &next, double tolerance)
{
    const double ax = previous.First - vertex.First, ay = previous.Second - vertex.Second;
    const double bx = next.First - vertex.First, by = next.Second - vertex.Second;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la <= tolerance || lb <= tolerance)
        return false;
    if (ax * bx + ay * by <= 0)
        return false;
    return std::abs(ax * by - ay * bx) / std::max(la, lb) < tolerance;
}

} // namespace

bool CheckPath(const GeometryPath &path, bool ring, const GeometrySettings &settings,
    std::vector<GeometryFinding> &findings)
{
    bool buildable = true;
    const auto &p = path.Positions;
    for (std::size_t k = 0; k < path.Pieces.size(); ++k) {
        const PathPiece &piece = path.Pieces[k];
        if (piece.Kind == PieceKind::ArcString && (piece.Count < 3 || piece.Count % 2 == 0)) {
            findings.push_back({.Rule = GeometryRule::ArcStringCount,
                .Line = piece.Line,
                .Value = double(piece.Count)});
            buildable = false;
        } else if (!ring && piece.Count < 2) {
            findings.push_back({.Rule = GeometryRule::LineTooShort,
                .Line = piece.Line,
                .Value = double(piece.Count)});
            buildable = false;
        }
        for (std::uint32_t i = piece.Begin + 1; i < piece.Begin + piece.Count; ++i) {
            const double d = Distance(p[i - 1], p[i]);
            if (d == 0)
                findings.push_back(At(GeometryRule::RepeatedPosition, path, i, piece.Line));
            else if (d < settings.PositionTolerance) {
                GeometryFinding f = At(GeometryRule::PositionsTooClose, path, i, piece.Line);
                f.Value = d;
                f.OtherValue = settings.PositionTolerance;
                findings.push_back(f);
            }
        }
        // Each curve of a ring or a composite starts where the one before it ended.
        if (k > 0 && piece.Count > 0) {
            const PathPiece &before = path.Pieces[k - 1];
            if (before.Count > 0 && p[before.Begin + before.Count - 1] != p[piece.Begin]) {
                findings.push_back(
                    At(GeometryRule::CurveNotConnected, path, piece.Begin, piece.Line));
                buildable = false;
            }
        }
    }
    // The outline's vertices without the joints' second copies, for the ring's size and spikes.
    std::vector<std::uint32_t> vertices;
    std::vector<bool> onArc(p.size(), false);
    vertices.reserve(p.size());
    for (const PathPiece &piece : path.Pieces)
        for (std::uint32_t i = piece.Begin; i < piece.Begin + piece.Count; ++i) {
            onArc[i] = piece.Kind == PieceKind::ArcString;
            if (vertices.empty() || i != piece.Begin || p[vertices.back()] != p[i])
                vertices.push_back(i);
        }
    const std::uint64_t line = path.Pieces.empty() ? 0 : path.Pieces.front().Line;
    if (ring) {
        if (vertices.size() < 4) {
            findings.push_back(
                {.Rule = GeometryRule::RingTooShort, .Line = line, .Value = double(p.size())});
            return false;
        }
        if (p.front() != p.back()) {
            GeometryFinding f
                = At(GeometryRule::RingNotClosed, path, std::uint32_t(p.size() - 1), line);
            f.Text = PositionText(p.front());
            findings.push_back(f);
            return false;
        }
    }
    // Spikes only along straight pieces (an arc's middle point is no vertex), and only on an
    // outline whose curves join: a gap looks like a turn back.
    if (!buildable)
        return false;
    const std::size_t n = vertices.size();
    const std::size_t last = ring ? n - 1 : n; // a ring's last vertex is its first
    for (std::size_t j = ring ? 0 : 1; j + (ring ? 0 : 1) < last; ++j) {
        const std::uint32_t v = vertices[j];
        const std::uint32_t before = j == 0 ? vertices[last - 1] : vertices[j - 1];
        const std::uint32_t after = vertices[j + 1 < n ? j + 1 : 0];
        if (onArc[v] || onArc[before] || onArc[after])
            continue;
        if (IsSpike(p[before], p[v], p[after], settings.PositionTolerance))
            findings.push_back(At(GeometryRule::Spike, path, v, line));
    }
    return buildable;
}

bool CheckPositions(const ReadGeometry &geometry, const GeometrySettings &settings,
    std::vector<GeometryFinding> &findings)
{
    bool buildable = true;
    for (const SurfacePatch &patch : geometry.Patches) {
        buildable = CheckPath(patch.Exterior, true, settings, findings) && buildable;
        for (const GeometryPath &hole : patch.Interiors)
            buildable = CheckPath(hole, true, settings, findings) && buildable;
    }
    for (const GeometryPath &curve : geometry.Curves)
        CheckPath(curve, false, settings, findings);
    return buildable;
}

} // namespace geometry
