// The element events of one geometry turned into its paths, pieces and positions.
#include "geometry_reader.h"

#include "coordinate_text.h"
#include "srs_names.h"

#include <charconv>
#include <utility>

namespace geometry {

namespace {

// Turns a stream of element starts, text and element ends into one ReadGeometry. StartElement
// pushes a frame for whatever element it gets and chooses where positions will go: an exterior
// ring, a hole or a curve. Text is buffered, cut into numbers as it arrives, and made into
// positions when its element ends. EndElement pops the matching frame and undoes what that frame's
// role opened, so starts and ends must be fed in pairs. After the outermost end the caller takes
// the geometry and the findings, which are kept apart and taken by separate calls.
enum class Name : std::uint8_t {
    Other,
    Point,
    PosText,
    Coordinates,
    LineLike, // LineString, LineStringSegment: a piece of straight segments
    ArcLike, // Arc, ArcString: a piece of arcs through three points
    LinearRing,
    Ring,
    Exterior,
    Interior,
    Patch, // Polygon, PolygonPatch
    CurveHolder, // Curve, CompositeCurve, OrientableCurve: one curve of several pieces
};

// The match is exact and case-sensitive. A name not in the table, such as MultiSurface or
// surfaceMember, gives Other: it opens nothing, yet still gets a frame that passes on its
// dimension and srsName.
Name Classify(std::string_view name)
{
    struct Entry
    {
        std::string_view Local;
        Name Kind;
    };
    static constexpr Entry names[] = {
        {"pos", Name::PosText},
        {"posList", Name::PosText},
        {"coordinates", Name::Coordinates},
        {"Point", Name::Point},
        {"LineString", Name::LineLike},
        {"LineStringSegment", Name::LineLike},
        {"Arc", Name::ArcLike},
        {"ArcString", Name::ArcLike},
        {"LinearRing", Name::LinearRing},
        {"Ring", Name::Ring},
        {"exterior", Name::Exterior},
        {"interior", Name::Interior},
        {"Polygon", Name::Patch},
        {"PolygonPatch", Name::Patch},
        {"Curve", Name::CurveHolder},
        {"CompositeCurve", Name::CurveHolder},
        {"OrientableCurve", Name::CurveHolder},
    };
    for (const Entry &e : names)
        if (e.Local == name)
            return e.Kind;
    return Name::Other;
}

// The whole attribute must be a number from 1 to 4; "", "3 " and "5" all leave the inherited
// value. A 1 is let through here and reported later by AddNumbers.
int DimensionOf(std::string_view text, int inherited)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 4)
        return inherited;
    return value;
}

// A separator is one character; an empty or longer attribute gives the fallback.
char SeparatorOf(std::string_view text, char fallback)
{
    return text.size() == 1 ? text[0] : fallback;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// A new frame starts from its parent's dimension and srsName state, so an attribute on the
// outermost element holds for the coordinates deep inside it. The frame is pushed last, once its
// role is settled.
void GeometryReader::StartElement(
    std::string_view localName, const GeometryAttributes &attributes, std::uint64_t line)
{
    Frame frame;
    if (!FFrames.empty()) {
        frame.Dimensions = FFrames.back().Dimensions;
        frame.HasSrs = FFrames.back().HasSrs;
    } else {
        FGeometry.Line = line;
    }
    frame.Dimensions = DimensionOf(attributes.SrsDimension, frame.Dimensions);
    if (!attributes.SrsName.empty()) {
        frame.HasSrs = true;
        // The first srsName met names the system for the whole geometry; a later one on an inner
        // element only marks that branch as having a system.
        if (FGeometry.SrsName.empty()) {
            FGeometry.SrsName = std::string(attributes.SrsName);
            FGeometry.Epsg = EpsgOf(attributes.SrsName).value_or(0);
        }
    }
    ++FDepth;
    const Name name = Classify(localName);
    switch (name) {
    case Name::PosText:
    case Name::Coordinates:
        frame.Kind = Role::Text;
        FText.clear();
        FNumbers.clear();
        FBadText = false;
        FTuples = name == Name::Coordinates;
        FCs = SeparatorOf(attributes.Cs, ',');
        FTs = SeparatorOf(attributes.Ts, ' ');
        FDecimal = SeparatorOf(attributes.Decimal, '.');
        FTextDimensions = frame.Dimensions;
        FTextLine = line;
        // Asked only where coordinates begin, because until then an inner element could still name
        // the system. The flag keeps a geometry of many pos elements to one finding.
        if (!frame.HasSrs && !FSrsMissingSaid) {
            FSrsMissingSaid = true;
            FFindings.push_back({.Rule = GeometryRule::SrsNameMissing, .Line = line});
        }
        break;
    case Name::Point:
        frame.Kind = Role::PointHolder;
        if (FGeometry.Shape == GeometryShape::None)
            FGeometry.Shape = GeometryShape::Point;
        break;
    case Name::Patch:
        frame.Kind = Role::Patch;
        FGeometry.Shape = GeometryShape::Surface;
        FGeometry.Patches.emplace_back();
        break;
    case Name::Exterior:
    case Name::Interior:
        // Without a patch there is no ring to fill, so the frame stays Other and a LinearRing
        // inside is read as a curve of its own.
        if (FGeometry.Patches.empty())
            break;
        frame.Kind = Role::Ring;
        if (name == Name::Interior) {
            FGeometry.Patches.back().Interiors.emplace_back();
            FTarget = PathTarget::Interior;
        } else {
            // A second exterior in the same patch replaces the first.
            FGeometry.Patches.back().Exterior = {};
            FTarget = PathTarget::Exterior;
        }
        break;
    case Name::LinearRing:
    case Name::LineLike:
    case Name::ArcLike:
    case Name::CurveHolder:
        // Outside a surface's ring, a curve of its own begins here.
        if (FTarget == PathTarget::None) {
            frame.Kind = Role::CurvePath;
            if (FGeometry.Shape != GeometryShape::Surface)
                FGeometry.Shape = GeometryShape::Curve;
            FGeometry.Curves.emplace_back();
            FTarget = PathTarget::Curve;
        }
        // A holder opens no piece itself; its segments do, all in the same path. A ring of two
        // LineStrings with 5 and 3 positions gives pieces that begin at 0 and 5.
        if (name != Name::CurveHolder)
            OpenPiece(name == Name::ArcLike ? PieceKind::ArcString : PieceKind::Line, line);
        break;
    case Name::Ring:
    case Name::Other:
        break;
    }
    // A piece opened by this element closes with it (LinearRing, LineString, a segment).
    if (name == Name::LinearRing || name == Name::LineLike || name == Name::ArcLike)
        if (frame.Kind == Role::Other)
            frame.Kind = Role::Piece;
    FFrames.push_back(frame);
}

// Count stays 0 until AddNumbers has put positions into the piece.
void GeometryReader::OpenPiece(PieceKind kind, std::uint64_t line)
{
    GeometryPath *path = CurrentPath();
    if (path == nullptr)
        return;
    PathPiece piece;
    piece.Kind = kind;
    piece.Begin = static_cast<std::uint32_t>(path->Positions.size());
    piece.Line = line;
    path->Pieces.push_back(piece);
    FPieceOpen = true;
}

// Looked up again at each use, since a pointer kept while Patches, Interiors or Curves grow could
// dangle.
GeometryPath *GeometryReader::CurrentPath()
{
    switch (FTarget) {
    case PathTarget::None:
        return nullptr;
    case PathTarget::Exterior:
        return &FGeometry.Patches.back().Exterior;
    case PathTarget::Interior:
        return &FGeometry.Patches.back().Interiors.back();
    case PathTarget::Curve:
        return &FGeometry.Curves.back();
    }
    return nullptr;
}

void GeometryReader::Characters(std::string_view text)
{
    if (FFrames.empty() || FFrames.back().Kind != Role::Text || FBadText)
        return;
    FText.append(text);
    ReadText(false);
}

void GeometryReader::Characters(std::u16string_view text)
{
    if (FFrames.empty() || FFrames.back().Kind != Role::Text || FBadText)
        return;
    // Coordinates are ASCII; any other character makes the word no number, as it should.
    const std::size_t start = FText.size();
    FText.resize(start + text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        FText[start + i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    ReadText(false);
}

// Takes the whole numbers or tuples of the text read so far, leaving a word that may go on in
// the next piece of character data.
void GeometryReader::ReadText(bool last)
{
    std::size_t end = FText.size();
    // Character data may break inside a number: "100.5 20" yields 100.5 and keeps "20", and a
    // following "0.25 " then completes 200.25. In tuples the tuple separator ends a word too.
    if (!last) {
        while (end > 0 && !IsSpace(FText[end - 1]) && !(FTuples && FText[end - 1] == FTs))
            --end;
        if (end == 0)
            return;
    }
    const std::string_view ready(FText.data(), end);
    std::string bad;
    bool ok = true;
    if (FTuples) {
        int size = 0;
        std::vector<double> tuples;
        ok = ReadCoordinateTuples(ready, FCs, FTs, FDecimal, tuples, size, bad);
        if (size > 0) {
            FTextDimensions = size;
            FNumbers.insert(FNumbers.end(), tuples.begin(), tuples.end());
        }
    } else {
        ok = ReadNumbers(ready, FNumbers, bad);
    }
    // ready points into FText, so the text may be erased only after parsing.
    FText.erase(0, end);
    // FBadText makes the rest of this element's text ignored, so one text gives at most one such
    // finding and none of its numbers become positions.
    if (!ok) {
        FBadText = true;
        FGeometry.Incomplete = true;
        FFindings.push_back(
            {.Rule = GeometryRule::CoordinateNotNumber, .Line = FTextLine, .Text = bad});
        FNumbers.clear();
    }
    // Bounds the memory of a single text at 8388608 numbers, twice the position limit; beyond that
    // the whole text is dropped without a finding.
    if (FNumbers.size() > 2 * MaxGeometryPositions) {
        FGeometry.Incomplete = true;
        FBadText = true;
        FNumbers.clear();
    }
}

// Only the first two numbers of each group are kept: with dimension 3, "1 2 3 4 5 6" gives (1, 2)
// and (4, 5).
void GeometryReader::AddNumbers(std::uint64_t line)
{
    const int dimensions = FTextDimensions < 2 ? 2 : FTextDimensions;
    // Seven numbers in dimension 2 are reported as 7 and 2, yet their three whole pairs are still
    // added. A dimension of 1 is reported whatever the count, and read as pairs.
    if (FNumbers.size() % static_cast<std::size_t>(dimensions) != 0 || FTextDimensions < 2)
        FFindings.push_back({.Rule = GeometryRule::CoordinateCount,
            .Line = line,
            .Value = double(FNumbers.size()),
            .OtherValue = double(FTextDimensions)});
    std::vector<Position> *to = nullptr;
    // Inside a ring or curve, positions need an open piece; without one they are dropped, unless
    // the shape is Point.
    if (GeometryPath *path = CurrentPath(); path != nullptr && FPieceOpen)
        to = &path->Positions;
    else if (FGeometry.Shape == GeometryShape::Point || FTarget == PathTarget::None)
        to = &FGeometry.Points;
    if (to == nullptr)
        return;
    for (std::size_t i = 0; i + dimensions <= FNumbers.size(); i += dimensions) {
        if (to->size() >= MaxGeometryPositions) {
            FGeometry.Incomplete = true;
            break;
        }
        to->push_back({FNumbers[i], FNumbers[i + 1]});
    }
    // Counted from Begin rather than added up, so a piece written as many pos elements grows with
    // each: Begin 5 and 8 positions in the path give 3.
    if (to != &FGeometry.Points)
        if (GeometryPath *path = CurrentPath(); path != nullptr && !path->Pieces.empty())
            path->Pieces.back().Count
                = static_cast<std::uint32_t>(path->Positions.size() - path->Pieces.back().Begin);
}

void GeometryReader::EndElement()
{
    // An end without a start is ignored.
    if (FFrames.empty())
        return;
    const Frame frame = FFrames.back();
    FFrames.pop_back();
    --FDepth;
    switch (frame.Kind) {
    case Role::Text:
        if (!FBadText) {
            ReadText(true);
            // Tested again because the last word, held back until now, may itself be no number.
            if (!FBadText)
                AddNumbers(FTextLine);
        }
        FText.clear();
        FNumbers.clear();
        break;
    case Role::Piece:
        FPieceOpen = false;
        break;
    case Role::Ring:
        FTarget = PathTarget::None;
        FPieceOpen = false;
        break;
    case Role::CurvePath:
        FTarget = PathTarget::None;
        FPieceOpen = false;
        break;
    case Role::Patch:
    case Role::PointHolder:
    case Role::Other:
        break;
    }
}

// Resets the state that outlives a text element; the text buffers are reset when the next text
// starts. Findings stay until TakeFindings, so take them before the next geometry or the two sets
// mix.
ReadGeometry GeometryReader::TakeGeometry()
{
    ReadGeometry taken = std::move(FGeometry);
    FGeometry = {};
    FFrames.clear();
    FDepth = 0;
    FTarget = PathTarget::None;
    FPieceOpen = false;
    FSrsMissingSaid = false;
    return taken;
}

std::vector<GeometryFinding> GeometryReader::TakeFindings()
{
    return std::exchange(FFindings, {});
}

} // namespace geometry
