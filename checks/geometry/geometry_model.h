// The geometry of one property as the file writes it: positions in the file's axis order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace geometry {

// One position, its two coordinates in the order the file writes them (a third is dropped).
struct Position
{
    double First = 0;
    double Second = 0;
    bool operator==(const Position &) const = default;
};

enum class PieceKind : std::uint8_t { Line, ArcString };

// A run of positions that one element writes: a line string, a segment, a ring's posList.
struct PathPiece
{
    PieceKind Kind = PieceKind::Line;
    std::uint32_t Begin = 0; // index of its first position in the path
    std::uint32_t Count = 0;
    std::uint64_t Line = 0; // line of the element that holds its coordinates
};

// A ring or a curve: its pieces' positions one after the other, the joints as written (the end
// of one piece and the start of the next both kept), so that an index is the one the file shows.
struct GeometryPath
{
    std::vector<Position> Positions;
    std::vector<PathPiece> Pieces;
};

// A polygon or a surface patch: one exterior ring and its holes.
struct SurfacePatch
{
    GeometryPath Exterior;
    std::vector<GeometryPath> Interiors;
};

enum class GeometryShape : std::uint8_t { None, Point, Curve, Surface };

// What one geometry property holds, read in the pass.
struct ReadGeometry
{
    GeometryShape Shape = GeometryShape::None;
    std::string SrsName; // as written on the geometry or inherited; empty when none
    int Epsg = 0; // the EPSG code SrsName names, 0 when none can be read
    std::uint64_t Line = 0; // line of the geometry's outermost element
    // A coordinate was no number or the geometry passed the positions one may hold: its
    // outline is not judged on the positions that were read.
    bool Incomplete = false;
    std::vector<Position> Points;
    std::vector<GeometryPath> Curves;
    // Patches of one surface, or the members of a multi-surface, in the order written.
    std::vector<SurfacePatch> Patches;
};

} // namespace geometry
