// One object's elements handed to the geometry reader, and its checks at its end.
#include "object_feed.h"

namespace geometry {

namespace {

// Collects the geometries and recorded area of one object while its elements stream past, then
// checks them together when the object ends. Start clears the object's state, ElementStarted and
// ElementEnded route GML elements to the reader or note a property's text, and End runs the
// checks. FGeometryDepth decides the routing: while it is not 0, elements belong to the open
// geometry. End fills the tables for the rules between objects, which Append later joins across
// parts with shifted object numbers and lines.
std::string Narrow(std::u16string_view text)
{
    // A unit outside ASCII stays '?', so a number holding one is refused whole by
    // AreaInSquareMetres rather than read in part.
    std::string out(text.size(), '?');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] < 0x80)
            out[i] = static_cast<char>(text[i]);
    return out;
}

// Looks in points, then curves, then exteriors, and returns null when there is no position. The
// pointer goes into g and lasts only as long as g is left alone.
const Position *FirstPosition(const ReadGeometry &g)
{
    if (!g.Points.empty())
        return &g.Points.front();
    for (const GeometryPath &c : g.Curves)
        if (!c.Positions.empty())
            return &c.Positions.front();
    for (const SurfacePatch &p : g.Patches)
        if (!p.Exterior.Positions.empty())
            return &p.Exterior.Positions.front();
    return nullptr;
}

} // namespace

void GeometryTables::Append(const GeometryTables &other, std::uint32_t objectOffset,
    const std::function<std::uint64_t(std::uint64_t)> &place)
{
    Egib.Append(other.Egib, objectOffset);
    Systems.Merge(other.Systems, objectOffset, place);
    for (GeometryFinding f : other.Findings) {
        f.Object += objectOffset;
        f.OtherObject += objectOffset;
        if (place && f.Line != 0)
            f.Line = place(f.Line);
        Findings.push_back(std::move(f));
    }
}

// The match is exact. Features of kind Other still have their geometries checked by End, but add
// nothing to the Egib tables.
EgibKind KindOfFeature(std::string_view localName)
{
    if (localName == "EGB_DzialkaEwidencyjna")
        return EgibKind::Parcel;
    if (localName == "EGB_PunktGraniczny")
        return EgibKind::BoundaryPoint;
    if (localName == "EGB_Budynek")
        return EgibKind::Building;
    if (localName == "EGB_ObrebEwidencyjny")
        return EgibKind::Precinct;
    return EgibKind::Other;
}

// The area, unit and precision must be cleared, or a parcel lacking them would be compared with
// its predecessor's.
void ObjectFeed::Start(EgibKind kind, std::uint32_t object)
{
    FKind = kind;
    FObject = object;
    FRead.clear();
    FGeometryDepth = 0;
    FProperty.clear();
    FArea.clear();
    FPrecision.clear();
    FUom.clear();
}

void ObjectFeed::ElementStarted(bool gml, std::string_view localName,
    const GeometryAttributes &attributes, std::string_view uom, std::size_t depth,
    std::uint64_t line)
{
    // Elements outside the GML namespace are skipped here and in ElementEnded alike, so the
    // reader's starts and ends stay paired.
    if (FGeometryDepth != 0) {
        if (gml)
            FReader.StartElement(localName, attributes, line);
        return;
    }
    if (depth == 1) {
        FProperty = std::string(localName);
        if (localName == "poleEwidencyjne")
            FUom = std::string(uom);
    } else if (depth == 2 && gml && localName != "Envelope") {
        FGeometryDepth = depth;
        FMain = FProperty == "geometria";
        FReader.StartElement(localName, attributes, line);
    }
}

void ObjectFeed::ElementEnded(bool gml, std::u16string_view text, std::size_t depth)
{
    if (FGeometryDepth != 0) {
        if (!gml)
            return;
        if (!text.empty())
            FReader.Characters(text);
        FReader.EndElement();
        // The outermost element has just closed. Resetting the depth sends the following elements
        // back to the property branch, and a further geometry of the object gets its own entry.
        if (!FReader.Reading()) {
            FRead.push_back({FMain, FReader.TakeGeometry(), FReader.TakeFindings()});
            FGeometryDepth = 0;
        }
        return;
    }
    // FProperty still names the property now closing. Its text is only stored, since area and
    // precision may come in either order and are needed together in End.
    if (depth == 1 && FKind == EgibKind::Parcel) {
        if (FProperty == "poleEwidencyjne")
            FArea = Narrow(text);
        else if (FProperty == "dokladnoscReprezentacjiPola")
            FPrecision = Narrow(text);
    }
}

void ObjectFeed::End(GeometryTools &tools, const GeometrySettings &settings, GeometryTables &tables,
    std::vector<GeometryFinding> &findings)
{
    // findings may already hold those of earlier objects; only entries from here on are given this
    // object's number and point.
    const std::size_t first = findings.size();
    for (Read &read : FRead) {
        findings.insert(findings.end(), read.Findings.begin(), read.Findings.end());
        const ReadGeometry &g = read.Geometry;
        if (g.Shape == GeometryShape::None)
            continue;
        // Taken after the reader's own findings are copied, so the soundness test below sees only
        // what CheckGeometry adds.
        const std::size_t before = findings.size();
        const bool buildable = CheckGeometry(tools, g, settings, findings);
        if (const Position *at = FirstPosition(g))
            tables.Systems.Add(g.Epsg, FObject, g.Line, *at);
        if (!read.Main)
            continue;
        // The rules between objects and the area take only outlines that could be built and
        // are valid: a broken one has its finding already.
        bool sound = buildable;
        // This relies on the order of GeometryRule: moving a rule into or out of the span from
        // RingNotClosed to NestedShells changes which outlines count as sound. Findings below
        // Error severity do not disqualify an outline.
        for (std::size_t i = before; i < findings.size(); ++i)
            if (findings[i].Rule >= GeometryRule::RingNotClosed
                && findings[i].Rule <= GeometryRule::NestedShells
                && RuleInfo(findings[i].Rule).Severity == GeometrySeverity::Error)
                sound = false;
        switch (FKind) {
        case EgibKind::Parcel:
            if (sound)
                tables.Egib.AddParcel(FObject, g);
            // A missing or unreadable area gives no finding; the parcel stays in the table
            // regardless.
            if (sound && !FArea.empty())
                if (const auto area = AreaInSquareMetres(FArea, FUom))
                    if (auto f = CheckParcelArea(tools, g, *area, FPrecision, settings))
                        findings.push_back(std::move(*f));
            break;
        case EgibKind::BoundaryPoint:
            if (!g.Points.empty() && !g.Incomplete)
                tables.Egib.AddBoundaryPoint(FObject, g.Points.front());
            break;
        case EgibKind::Building:
            if (sound)
                tables.Egib.AddBuilding(FObject, g);
            break;
        case EgibKind::Precinct:
            if (sound)
                tables.Egib.AddPrecinct(FObject, g);
            break;
        case EgibKind::Other:
            break;
        }
    }
    // Every finding has its point: where the rule names none, the object's first position.
    const Position *any = nullptr;
    // Any geometry of the object will do, not just the main one, so a finding on a geometry
    // without positions can still be placed.
    for (const Read &read : FRead)
        if (any == nullptr)
            any = FirstPosition(read.Geometry);
    for (std::size_t i = first; i < findings.size(); ++i) {
        findings[i].Object = FObject;
        if (!findings[i].HasPoint && any != nullptr) {
            findings[i].Point = *any;
            findings[i].HasPoint = true;
        }
    }
    // Cleared last because any points into these geometries.
    FRead.clear();
}

} // namespace geometry
