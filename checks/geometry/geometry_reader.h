// Reads one geometry property from the pass's element events into positions as written.
#pragma once

#include "geometry_findings.h"
#include "geometry_model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace geometry {

// The attributes of a GML element that the geometry needs; empty when not written.
struct GeometryAttributes
{
    std::string_view SrsName {};
    std::string_view SrsDimension {};
    // gml:coordinates' separators and decimal mark.
    std::string_view Cs {};
    std::string_view Ts {};
    std::string_view Decimal {};
};

// A geometry larger than this keeps its first positions only and gets no checks of its
// outline: the memory one object may take stays bounded.
inline constexpr std::size_t MaxGeometryPositions = std::size_t(1) << 22;

// Fed with the elements of the GML namespace from a geometry's outermost element to its end,
// and with their character data. Elements of other namespaces are not fed. The reader keeps
// only what the checks need: positions, their pieces and lines, the system.
class GeometryReader
{
public:
    // The first call names the geometry's outermost element (gml:Polygon, gml:MultiSurface...).
    void StartElement(
        std::string_view localName, const GeometryAttributes &attributes, std::uint64_t line);
    void Characters(std::string_view text);
    void Characters(std::u16string_view text);
    void EndElement();

    // True from the first StartElement until the outermost element has ended.
    bool Reading() const { return FDepth > 0; }

    // The geometry read and the faults found while reading it; the reader is then empty.
    ReadGeometry TakeGeometry();
    std::vector<GeometryFinding> TakeFindings();

private:
    enum class Role : std::uint8_t { Other, Text, Piece, Ring, CurvePath, Patch, PointHolder };
    struct Frame
    {
        Role Kind = Role::Other;
        int Dimensions = 2; // srsDimension, written here or inherited
        bool HasSrs = false; // srsName written here or on an enclosing element
    };

    void OpenPiece(PieceKind kind, std::uint64_t line);
    GeometryPath *CurrentPath();
    void ReadText(bool last);
    void AddNumbers(std::uint64_t line);

    ReadGeometry FGeometry;
    std::vector<GeometryFinding> FFindings;
    std::vector<Frame> FFrames;
    int FDepth = 0;
    // Where positions go: the path being read (ring or curve) and whether a piece is open.
    enum class PathTarget : std::uint8_t { None, Exterior, Interior, Curve } FTarget
        = PathTarget::None;
    bool FPieceOpen = false;
    bool FBadText = false;
    // The text of the pos, posList or coordinates being read, less the numbers already taken.
    std::string FText;
    bool FTuples = false;
    char FCs = ',';
    char FTs = ' ';
    char FDecimal = '.';
    int FTextDimensions = 2;
    std::uint64_t FTextLine = 0;
    std::vector<double> FNumbers;
    bool FSrsMissingSaid = false;
};

} // namespace geometry
