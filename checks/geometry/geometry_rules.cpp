// The geometry rules' table (code, severity, source, reason) and their reasons' wording.
#include "geometry_findings.h"

#include "lang.h"
#include "text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace geometry {

namespace {

using enum GeometryRule;
using enum GeometrySeverity;

// Holds one table row per rule and turns a finding into the sentence a surveyor reads.
// GeometryReason looks up the rule's row, has its text translated, asks ReasonValues for the
// values and puts them in place of the %s marks. Two agreements hold this together: the rows stand
// in the order of the GeometryRule enumerators, because RuleInfo uses the enumerator as an index,
// and ReasonValues returns as many values as the row's text has marks, in the same order. The
// table is built on first use and does not change afterwards; the source texts below are shared by
// its rows.
constexpr std::string_view GmlRing = "ISO 19136:2007 (GML 3.2.1), gml:LinearRing "
                                     "(geometryBasic2d.xsd): \"four or more coordinate tuples\", "
                                     "\"the first and last coordinates shall be coincident\"";
constexpr std::string_view GmlCurves
    = "ISO 19136:2007 (GML 3.2.1), gml:Ring and gml:CompositeCurve "
      "(geometryPrimitives.xsd, geometryComplexes.xsd): the "
      "curves \"contiguous and connected\"";
constexpr std::string_view GmlPositions
    = "ISO 19136:2007 (GML 3.2.1), gml:DirectPositionListType (geometryBasic0d1d.xsd): \"the "
      "product of the dimensionality of the coordinate reference system\" and the positions";
constexpr std::string_view GmlSrs
    = "ISO 19136:2007 (GML 3.2.1), gml:SRSReferenceGroup (geometryBasic0d1d.xsd): \"If no "
      "srsName attribute is given, the CRS shall be specified as part of the larger context\"";
// Shared by RepeatedPosition, PositionsTooClose and Spike, the rules on single segments.
constexpr std::string_view Segments
    = "ISO 19107:2003, GM_LineString: straight segments between successive control points; a "
      "segment of no length or one that turns back gives an outline a county office refuses";
// Shared by the six rules from SelfIntersection to NestedShells.
constexpr std::string_view SimpleFeatures = "OGC 06-103r4 (ISO 19125-1), 6.1.11.1 Polygon and "
                                            "6.1.14 MultiPolygon: assertions of validity";
constexpr std::string_view Systems
    = "Rozporządzenie Rady Ministrów z dnia 15 października 2012 r. w sprawie państwowego "
      "systemu odniesień przestrzennych: układy PL-2000 (strefy 5-8) i PL-1992";
// Ends with a space because Source appends the attribute's name straight after it.
constexpr std::string_view EgibSchema = "Rozporządzenie w sprawie ewidencji gruntów i budynków "
                                        "(2021), schemat aplikacyjny EGiB, dokumentacja atrybutu ";

// Returns a new string, so a caller that wants a string_view of it has to keep the string alive
// itself, as Table does with its statics.
std::string Source(std::string_view attribute)
{
    return std::string(EgibSchema) + std::string(attribute);
}

// Rows must follow the enum exactly: a rule added in the middle of GeometryRule needs its row at
// the same place, or the rules after it get each other's code and text. GeometryRuleInfo holds
// only string views, so the joined sources must live as long as the table does.
const std::vector<GeometryRuleInfo> &Table()
{
    // Static and declared before the table: its rows keep views of these strings, and statics are
    // destroyed in reverse order, so the strings outlast the rows. A plain local would leave the
    // views dangling after the first call.
    static const std::string parcel = Source("lokalizacjaDzialki: \"Obręb ewidencyjny w którym "
                                             "leży działka.\"");
    static const std::string point
        = Source("punktGranicyDzialki: \"Punkt na granicy działki ewidencyjnej.\"");
    static const std::string building
        = Source("dzialkaZabudowana: \"Działka ewidencyjna na której znajduje się budynek\"");
    static const std::string overlap
        = Source("geometria (EGB_DzialkaEwidencyjna): działki nie zachodzą na siebie");
    static const std::string area = Source("poleEwidencyjne i dokladnoscReprezentacjiPola");
    // A change to the number or order of %s marks in a text needs the same change in ReasonValues,
    // and a translation under the same key has to keep that order too.
    static const std::vector<GeometryRuleInfo> table {
        {CoordinateNotNumber, "Check.Geometry.CoordinateNotNumber", Error, GmlPositions,
            "msgGeomCoordinateNotNumber", "Współrzędna „%s” nie jest liczbą."},
        {CoordinateCount, "Check.Geometry.CoordinateCount", Error, GmlPositions,
            "msgGeomCoordinateCount",
            "Liczba współrzędnych (%s) nie jest wielokrotnością wymiaru układu (%s)."},
        {RingNotClosed, "Check.Geometry.RingNotClosed", Error, GmlRing, "msgGeomRingNotClosed",
            "Pierścień nie jest zamknięty: ostatni punkt (%s) różni się od pierwszego (%s)."},
        {RingTooShort, "Check.Geometry.RingTooShort", Error, GmlRing, "msgGeomRingTooShort",
            "Pierścień ma %s punktów, a musi mieć co najmniej 4."},
        {LineTooShort, "Check.Geometry.LineTooShort", Error, GmlPositions, "msgGeomLineTooShort",
            "Linia ma %s punktów, a musi mieć co najmniej 2."},
        {ArcStringCount, "Check.Geometry.ArcStringCount", Error,
            "ISO 19136:2007 (GML 3.2.1), gml:ArcString (geometryPrimitives.xsd): \"2 * numArc "
            "+ 1\" control points",
            "msgGeomArcStringCount",
            "Łuk ma %s punktów, a ich liczba musi być nieparzysta i nie mniejsza niż 3."},
        {CurveNotConnected, "Check.Geometry.CurveNotConnected", Error, GmlCurves,
            "msgGeomCurveNotConnected",
            "Krzywa nie zaczyna się tam, gdzie kończy się poprzednia: punkt %s (%s)."},
        {RepeatedPosition, "Check.Geometry.RepeatedPosition", Error, Segments,
            "msgGeomRepeatedPosition", "Punkt %s (%s) powtarza poprzedni punkt."},
        {PositionsTooClose, "Check.Geometry.PositionsTooClose", Warning, Segments,
            "msgGeomPositionsTooClose",
            "Punkt %s (%s) leży %s m od poprzedniego, bliżej niż %s m."},
        {Spike, "Check.Geometry.Spike", Warning, Segments, "msgGeomSpike",
            "W punkcie %s (%s) obrys zawraca po własnej linii."},
        {SelfIntersection, "Check.Geometry.SelfIntersection", Error, SimpleFeatures,
            "msgGeomSelfIntersection", "Obrys przecina sam siebie w punkcie %s."},
        {RingSelfIntersection, "Check.Geometry.RingSelfIntersection", Error, SimpleFeatures,
            "msgGeomRingSelfIntersection", "Pierścień przecina sam siebie w punkcie %s."},
        {HoleOutsideShell, "Check.Geometry.HoleOutsideShell", Error, SimpleFeatures,
            "msgGeomHoleOutsideShell", "Otwór leży poza obrysem zewnętrznym (punkt %s)."},
        {NestedHoles, "Check.Geometry.NestedHoles", Error, SimpleFeatures, "msgGeomNestedHoles",
            "Otwór leży wewnątrz innego otworu (punkt %s)."},
        {DisconnectedInterior, "Check.Geometry.DisconnectedInterior", Error, SimpleFeatures,
            "msgGeomDisconnectedInterior",
            "Wnętrze powierzchni jest rozdzielone na części (punkt %s)."},
        {NestedShells, "Check.Geometry.NestedShells", Error, SimpleFeatures, "msgGeomNestedShells",
            "Jedna z powierzchni leży wewnątrz innej (punkt %s)."},
        {SrsNameMissing, "Check.Geometry.SrsNameMissing", Error, GmlSrs, "msgGeomSrsNameMissing",
            "Geometria nie ma układu współrzędnych (atrybutu srsName) ani nie dziedziczy go."},
        {SrsNameUnknown, "Check.Geometry.SrsNameUnknown", Error, Systems, "msgGeomSrsNameUnknown",
            "Układ „%s” nie jest układem PL-2000 (strefy 5–8, EPSG 2176–2179) ani PL-1992 (EPSG "
            "2180)."},
        {OutsideExtent, "Check.Geometry.OutsideExtent", Error, Systems, "msgGeomOutsideExtent",
            "Punkt %s (%s) leży poza obszarem układu %s.%s"},
        {SeveralZones, "Check.Geometry.SeveralZones", Notice, Systems, "msgGeomSeveralZones",
            "Plik używa więcej niż jednego układu: %s i %s."},
        {ParcelOverlap, "Check.Parcel.Overlap", Error, overlap, "msgGeomParcelOverlap",
            "Działka zachodzi na działkę %s na %s m² (punkt %s)."},
        {BoundaryPointNotOnVertex, "Check.Parcel.BoundaryPointNotOnVertex", Error, point,
            "msgGeomBoundaryPointNotOnVertex",
            "Punkt graniczny %s (%s) nie leży na wierzchołku działki; najbliższy jest o %s m."},
        {VertexWithoutBoundaryPoint, "Check.Parcel.VertexWithoutBoundaryPoint", Notice, point,
            "msgGeomVertexWithoutBoundaryPoint",
            "Wierzchołek działki (%s) nie ma punktu granicznego w dostawie."},
        {BuildingOutsideParcels, "Check.Building.OutsideParcels", Error, building,
            "msgGeomBuildingOutsideParcels",
            "Budynek wychodzi poza działki wskazane w dzialkaZabudowana na %s m² (punkt %s)."},
        {ParcelOutsidePrecinct, "Check.Parcel.OutsidePrecinct", Error, parcel,
            "msgGeomParcelOutsidePrecinct", "Działka wychodzi poza obręb %s na %s m² (punkt %s)."},
        {AreaDiffers, "Check.Parcel.AreaDiffers", Warning, area, "msgGeomAreaDiffers",
            "Pole ewidencyjne %s m² różni się od pola z geometrii %s m² (po poprawce "
            "odwzorowawczej) o więcej niż %s m²."},
    };
    return table;
}

// Writes a point as decimal mark whatever the locale. Fixed(1234.5678, 2) gives "1234.57", and
// Fixed(0.0042, 3) gives "0.004".
std::string Fixed(double value, int decimals)
{
    std::array<char, 64> buffer {};
    const auto end = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals)
                         .ptr;
    return std::string(buffer.data(), end);
}

// Counts travel in the finding's double fields; without decimals, 7.0 is written "7".
std::string Count(double value)
{
    return Fixed(value, 0);
}

// The system a code names, as a surveyor calls it.
std::string SystemName(int epsg)
{
    // Tested apart from the range below, whose zone arithmetic does not fit it.
    if (epsg == 2180)
        return "PL-1992 (EPSG:2180)";
    // The zone is the code less 2171: 2176 gives 5 and 2179 gives 8, so 2178 reads "PL-2000 strefa
    // 7 (EPSG:2178)" in Polish.
    if (epsg >= 2176 && epsg <= 2179)
        return text::Format(TranslateMsg("msgGeomZoneName", "PL-2000 strefa %s"),
                   {std::to_string(epsg - 2171)})
            + " (EPSG:" + std::to_string(epsg) + ")";
    // Another code is shown as a bare number, so the sentence still names what was found.
    return "EPSG:" + std::to_string(epsg);
}

// What a position outside its system's extent would fit, as a sentence after the reason's own
// (with its leading space), or nothing.
std::string ExtentFitText(const GeometryFinding &f)
{
    // Zone 0 stands for PL-1992, and another value is written as a PL-2000 zone number. The name
    // is built before the fit is known; Nowhere and Swapped do not use it.
    const std::string zone = f.Zone == 0
        ? std::string("PL-1992")
        : text::Format(
            TranslateMsg("msgGeomZoneName", "PL-2000 strefa %s"), {std::to_string(f.Zone)});
    switch (f.Fit) {
    case ExtentFit::Nowhere:
        break;
    case ExtentFit::Swapped:
        return " "
            + TranslateMsg("msgGeomAxesSwapped",
                "Osie wyglądają na zamienione: po zamianie punkt mieści się.");
    case ExtentFit::OtherZone:
        return " "
            + text::Format(
                TranslateMsg("msgGeomFitsZone", "Punkt mieści się w układzie %s."), {zone});
    case ExtentFit::OtherZoneSwapped:
        return " "
            + text::Format(TranslateMsg("msgGeomFitsZoneSwapped",
                               "Osie wyglądają na zamienione; po zamianie punkt mieści się w "
                               "układzie %s."),
                {zone});
    }
    // Reached for Nowhere: the empty text fills the last %s of OutsideExtent, and the sentence
    // ends at its full stop.
    return {};
}

} // namespace

const std::vector<GeometryRuleInfo> &GeometryRules()
{
    // The reference is to the one static table, so it stays valid for callers that keep it.
    return Table();
}

const GeometryRuleInfo &RuleInfo(GeometryRule rule)
{
    // The index is not checked: ParcelOverlap, enumerator 20, reads row 20, and a value cast from
    // outside the enum would read past the table.
    return Table()[static_cast<std::size_t>(rule)];
}

std::string CoordinateText(double value)
{
    // The shortest form of a double takes at most 24 characters, so 64 leave room to spare.
    std::array<char, 64> buffer {};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

std::string PositionText(const Position &position)
{
    // First comes before Second, so the text shows the axes as the file orders them and can be
    // searched for there.
    return CoordinateText(position.First) + " " + CoordinateText(position.Second);
}

// What Value, OtherValue and Text mean depends on the rule, and this switch is where they get
// their unit and decimals: lengths in metres get 3, areas in square metres get 2, counts none. A
// new rule needs a case here, or its text would be formatted without values.
std::vector<std::string> ReasonValues(const GeometryFinding &f)
{
    const std::string point = PositionText(f.Point);
    const std::string index = std::to_string(f.Index);
    switch (f.Rule) {
    case CoordinateNotNumber:
    case SrsNameUnknown:
        return {f.Text};
    case CoordinateCount:
        // The number count first, then the dimension: 7 numbers in dimension 2 give "7" and "2".
        return {Count(f.Value), Count(f.OtherValue)};
    case RingNotClosed:
        // The finding has room for one Position, so Point carries the ring's last point and Text
        // the first one, already written out.
        return {point, f.Text};
    case RingTooShort:
    case LineTooShort:
    case ArcStringCount:
        return {Count(f.Value)};
    case CurveNotConnected:
    case RepeatedPosition:
    case Spike:
        return {index, point};
    case PositionsTooClose:
        // Value is the distance measured and OtherValue the one it falls short of, both to the
        // millimetre.
        return {index, point, Fixed(f.Value, 3), Fixed(f.OtherValue, 3)};
    case SelfIntersection:
    case RingSelfIntersection:
    case HoleOutsideShell:
    case NestedHoles:
    case DisconnectedInterior:
    case NestedShells:
    case VertexWithoutBoundaryPoint:
        return {point};
    case SrsNameMissing:
        return {};
    case OutsideExtent:
        // The system's code travels as a double in Value and is cut back to an int. The fourth
        // value may be empty but is still returned, since the text has four marks.
        return {index, point, SystemName(int(f.Value)), ExtentFitText(f)};
    case SeveralZones:
        return {SystemName(int(f.Value)), SystemName(int(f.OtherValue))};
    case ParcelOverlap:
    case ParcelOutsidePrecinct:
        // Text names the other object, a parcel or a precinct, and Value is the area in question.
        return {f.Text, Fixed(f.Value, 2), point};
    case BoundaryPointNotOnVertex:
        return {f.Text, point, Fixed(f.Value, 3)};
    case BuildingOutsideParcels:
        return {Fixed(f.Value, 2), point};
    case AreaDiffers:
        // The registered area, the area from the geometry, then the allowed difference, which
        // comes from Limit.
        return {Fixed(f.Value, 2), Fixed(f.OtherValue, 2), Fixed(f.Limit, 2)};
    }
    return {};
}

std::string GeometryReason(const GeometryFinding &f)
{
    const GeometryRuleInfo &info = RuleInfo(f.Rule);
    const std::string format
        = TranslateMsg(std::string(info.ReasonKey), std::string(info.ReasonPolish));
    // The size of this list, not the number of marks in the text, decides which call below is
    // made.
    const std::vector<std::string> v = ReasonValues(f);
    // Each Format call takes a braced list of fixed length, so the vector is unpacked by its size.
    // Four is the most a rule returns now; a fifth value would be dropped by the default case
    // until a case for it is added.
    switch (v.size()) {
    case 0:
        return text::Format(format, {});
    case 1:
        return text::Format(format, {v[0]});
    case 2:
        return text::Format(format, {v[0], v[1]});
    case 3:
        return text::Format(format, {v[0], v[1], v[2]});
    default:
        return text::Format(format, {v[0], v[1], v[2], v[3]});
    }
}

} // namespace geometry
