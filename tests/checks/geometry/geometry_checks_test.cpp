// One geometry read from its elements and checked: positions, validity, system and extent.
#include "geometry_reader.h"
#include "gml_feed.h"
#include "object_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace geometry;

namespace {

// What a test expects of a finding: the rule, the position's index (0: none) and the point.
struct Expected
{
    // Together these three fields identify a finding. Limits and measured values are left out of
    // the comparison, so a case need not repeat the thresholds of the settings.
    GeometryRule Rule;
    // Counted from 1 through the whole ring, across its curves: the spike's tip, fourth in its
    // posList, is 4, and the first position of a second curve that follows one of three positions
    // is 4 too.
    int Index = 0;
    Position Point {};
    bool operator==(const Expected &) const = default;
    // The tuple holds references into this object, so it may be used only while the object lives,
    // as within one comparison of a sort.
    auto Key() const { return std::tie(Rule, Index, Point.First, Point.Second); }
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside Expected in the
// unnamed namespace. Without it a failed comparison would not show the rule's code and the
// position in readable form.
void PrintTo(const Expected &e, std::ostream *out)
{
    *out << RuleInfo(e.Rule).Code << " #" << e.Index << " at " << PositionText(e.Point);
}

// Reads the one geometry in the XML, runs the checks on it with default settings and reduces what
// was found to sorted Expected values. The result holds the reader's findings together with those
// of CheckGeometry, so a case does not say which of the two stages reports a fault.
std::vector<Expected> Check(const std::string &xml, GeometryTools &tools)
{
    FedGeometry fed = FeedOne(xml);
    // Starts from what the reader found, so faults of the text, such as those met while reading
    // coordinates, are compared along with faults of the shape.
    std::vector<GeometryFinding> findings = fed.Findings;
    CheckGeometry(tools, fed.Geometry, GeometrySettings {}, findings);
    std::vector<Expected> out;
    // A finding without a point is compared as the zero position. That is why rows such as
    // RingTooShort name the rule alone.
    for (const GeometryFinding &f : findings)
        out.push_back({f.Rule, f.Index, f.HasPoint ? f.Point : Position {}});
    // The order in which the checks report is not under test. Both sides are sorted by the same
    // key, so only the set of findings and their number count.
    std::sort(out.begin(), out.end(),
        [](const Expected &a, const Expected &b) { return a.Key() < b.Key(); });
    return out;
}

// The system is named on the polygon itself and the rings inherit it. Each string in interiors
// becomes a hole of its own, and the coordinates go in unchanged, so a case can pass broken text.
std::string Polygon(const std::string &srs, const std::string &exterior,
    const std::vector<std::string> &interiors = {})
{
    std::string xml = "<gml:Polygon srsName=\"" + srs
        + "\"><gml:exterior><gml:LinearRing><gml:posList>" + exterior
        + "</gml:posList></gml:LinearRing></gml:exterior>";
    for (const std::string &hole : interiors)
        xml += "<gml:interior><gml:LinearRing><gml:posList>" + hole
            + "</gml:posList></gml:LinearRing></gml:interior>";
    // Gml adds the namespace declaration to the root tag; without it the gml prefix would be
    // unbound and the feed would pass over the elements.
    return Gml(xml + "</gml:Polygon>");
}

// A 100 m square in zone 6, northing first; drawn clockwise on the map, as some files do.
const std::string Square = "5800000 6500000 5800000 6500100 5800100 6500100 5800100 6500000 "
                           "5800000 6500000";
// In this system the easting starts with the zone's number, so the eastings near 6500000 lie in
// zone 6. A case planted with one fault must keep to this range, or it would gain an extent
// finding too.
const std::string Zone6 = "EPSG:2177";

} // namespace

// Each row changes a sound geometry in one way and lists all the findings it must give. An empty
// list means none at all, so the sound rows guard against false alarms.
TEST(GeometryChecks, EachPlantedFaultIsFoundOnceAtItsPosition)
{
    // One set of tools serves all the rows, so anything a check left behind in it would show up as
    // a wrong finding in a later row.
    GeometryTools tools;
    struct Case
    {
        const char *Name;
        std::string Xml;
        std::vector<Expected> Findings;
    };
    using enum GeometryRule;
    // Some points are worked out rather than copied from the input. The crossing outline's two
    // diagonals meet halfway, at 5800050 6500050. The hole of "interior cut in two" is a diamond
    // whose corners touch the middles of the square's sides, which leaves only separate corner
    // pieces. In the spike row the line goes out 50 m and comes back 4 mm beside where it left. In
    // the row with a gap the second curve starts 1 m from the end of the first.
    const Case cases[] = {
        {"sound square with a hole, either orientation",
            Polygon(Zone6, Square,
                {"5800010 6500010 5800020 6500010 5800020 6500020 5800010 6500020 5800010 "
                 "6500010"}),
            {}},
        {"ring not closed",
            Polygon(Zone6, "5800000 6500000 5800000 6500100 5800100 6500100 5800100 6500000"),
            {{RingNotClosed, 4, {5800100, 6500000}}}},
        {"ring of three positions",
            Polygon(Zone6, "5800000 6500000 5800000 6500100 5800000 6500000"), {{RingTooShort}}},
        {"odd count of coordinates", Polygon(Zone6, Square + " 5800000"), {{CoordinateCount}}},
        {"no number",
            Polygon(Zone6, "5800000 6500000 5800000 65OO100 5800100 6500100 5800000 6500000"),
            {{CoordinateNotNumber}}},
        {"repeated position",
            Polygon(Zone6,
                "5800000 6500000 5800000 6500100 5800000 6500100 5800100 6500100 5800100 6500000 "
                "5800000 6500000"),
            {{RepeatedPosition, 3, {5800000, 6500100}}}},
        {"positions 5 mm apart",
            Polygon(Zone6,
                "5800000 6500000 5800000 6500100 5800000.005 6500100 5800100 6500100 5800100 "
                "6500000 5800000 6500000"),
            {{PositionsTooClose, 3, {5800000.005, 6500100}}}},
        {"spike",
            Polygon(Zone6,
                "5800000 6500000 5800000 6500100 5800050 6500100 5800050 6500150 5800050.004 "
                "6500100 5800100 6500100 5800100 6500000 5800000 6500000"),
            {{Spike, 4, {5800050, 6500150}}}},
        {"self-crossing outline",
            Polygon(Zone6,
                "5800000 6500000 5800100 6500100 5800100 6500000 5800000 6500100 5800000 6500000"),
            {{SelfIntersection, 0, {5800050, 6500050}}}},
        {"hole outside its shell",
            Polygon(
                Zone6, Square, {"5800200 6500200 5800210 6500200 5800210 6500210 5800200 6500200"}),
            {{HoleOutsideShell, 0, {5800200, 6500200}}}},
        {"nested holes",
            Polygon(Zone6, Square,
                {"5800010 6500010 5800090 6500010 5800090 6500090 5800010 6500090 5800010 6500010",
                    "5800020 6500020 5800030 6500020 5800030 6500030 5800020 6500020"}),
            {{NestedHoles, 0, {5800020, 6500020}}}},
        {"interior cut in two",
            Polygon(Zone6, Square,
                {"5800000 6500050 5800050 6500000 5800100 6500050 5800050 6500100 5800000 "
                 "6500050"}),
            {{DisconnectedInterior, 0, {5800050, 6500100}}}},
        {"axes swapped",
            Polygon(Zone6,
                "6500000 5800000 6500100 5800000 6500100 5800100 6500000 5800100 6500000 5800000"),
            {{OutsideExtent, 1, {6500000, 5800000}}}},
        {"another system", Polygon("EPSG:4326", "52 21 52 21.1 52.1 21.1 52 21"),
            {{SrsNameUnknown}}},
        {"no system",
            Gml("<gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>" + Square
                + "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon>"),
            {{SrsNameMissing}}},
        {"system inherited from the multi-surface",
            Gml("<gml:MultiSurface "
                "srsName=\"EPSG:2177\"><gml:surfaceMember><gml:Polygon><gml:exterior><gml:"
                "LinearRing><gml:posList>"
                + Square
                + "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></"
                  "gml:surfaceMember></gml:MultiSurface>"),
            {}},
        {"three coordinates a position",
            Gml("<gml:Polygon srsName=\"EPSG:2177\" "
                "srsDimension=\"3\"><gml:exterior><gml:LinearRing><gml:posList>5800000 6500000 1 "
                "5800000 6500100 1 5800100 6500100 1 5800000 6500000 "
                "1</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon>"),
            {}},
        {"coordinates tuples",
            Gml("<gml:LineString srsName=\"EPSG:2177\"><gml:coordinates>5800000,6500000 "
                "5800000,6500100</gml:coordinates></gml:LineString>"),
            {}},
        {"line of one position",
            Gml("<gml:LineString srsName=\"EPSG:2177\"><gml:pos>5800000 "
                "6500000</gml:pos></gml:LineString>"),
            {{LineTooShort}}},
        {"arc string of four positions",
            Gml("<gml:Curve "
                "srsName=\"EPSG:2177\"><gml:segments><gml:ArcString><gml:posList>5800000 6500000 "
                "5800010 6500010 5800000 6500020 5800010 "
                "6500030</gml:posList></gml:ArcString></gml:segments></gml:Curve>"),
            {{ArcStringCount}}},
        {"ring of connected curves with an arc",
            Gml("<gml:Polygon srsName=\"EPSG:2177\"><gml:exterior><gml:Ring>"
                "<gml:curveMember><gml:Curve><gml:segments><gml:LineStringSegment><gml:posList>"
                "5800000 6500000 5800000 6500100 5800100 "
                "6500100</gml:posList></gml:LineStringSegment>"
                "<gml:ArcString><gml:posList>5800100 6500100 5800130 6500050 5800100 "
                "6500000</gml:posList></gml:ArcString></gml:segments></gml:Curve></gml:curveMember>"
                "<gml:curveMember><gml:LineString><gml:posList>5800100 6500000 5800000 "
                "6500000</gml:posList></gml:LineString></gml:curveMember>"
                "</gml:Ring></gml:exterior></gml:Polygon>"),
            {}},
        {"ring of curves with a gap",
            Gml("<gml:Polygon srsName=\"EPSG:2177\"><gml:exterior><gml:Ring>"
                "<gml:curveMember><gml:LineString><gml:posList>5800000 6500000 5800000 6500100 "
                "5800100 6500100</gml:posList></gml:LineString></gml:curveMember>"
                "<gml:curveMember><gml:LineString><gml:posList>5800100 6500101 5800100 6500000 "
                "5800000 6500000</gml:posList></gml:LineString></gml:curveMember>"
                "</gml:Ring></gml:exterior></gml:Polygon>"),
            {{CurveNotConnected, 4, {5800100, 6500101}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The table is const, so the list is copied before it is sorted.
        std::vector<Expected> expected = c.Findings;
        std::sort(expected.begin(), expected.end(),
            [](const Expected &a, const Expected &b) { return a.Key() < b.Key(); });
        // Whole lists are compared: a fault reported twice, or a second rule set off by the same
        // fault, fails the row just as a missing finding does.
        EXPECT_EQ(Check(c.Xml, tools), expected);
    }
}

// Each form of the name must lead to the same system, or the extent check would be skipped or
// would use other limits and the lists would differ.
TEST(GeometryChecks, TheFourFormsOfOneSystemGiveTheSameFindings)
{
    GeometryTools tools;
    // A self-crossing outline with a repeated position and a spike to a point out of the zone.
    const std::string outline = "5800000 6500000 5800100 6500100 5800100 6500100 5800100 6500000 "
                                "5800000 6500100 5800000 7500000 5800000 6500000";
    // Holds the findings of the first form, against which the other forms are compared.
    std::vector<Expected> first;
    for (const char *form :
        {"EPSG:2177", "urn:ogc:def:crs:EPSG::2177", "http://www.opengis.net/def/crs/EPSG/0/2177",
            "http://www.opengis.net/gml/srs/epsg.xml#2177"}) {
        SCOPED_TRACE(form);
        const std::vector<Expected> found = Check(Polygon(form, outline), tools);
        // One finding for each planted fault: the repeated position, the crossing, the spike and
        // the position out of the zone. The fixed count also keeps four empty lists from passing
        // as equal.
        EXPECT_EQ(found.size(), 4u);
        if (first.empty())
            first = found;
        EXPECT_EQ(found, first);
    }
}

// A parser may hand over one text node in several calls, cut inside a number. The reader has to
// join the pieces before it splits them into coordinates.
TEST(GeometryReader, CoordinatesSplitAcrossCharacterDataReadAsWhole)
{
    const std::string text
        = "5800000.125 6500000.5 5800000 6500100 5800100 6500100 5800000.125 6500000.5";
    // Reads the text in a single call to get the reference. The last argument of StartElement is
    // the line number, which does not matter here.
    GeometryReader whole;
    whole.StartElement("LineString", {.SrsName = "EPSG:2177"}, 1);
    whole.StartElement("posList", {}, 1);
    whole.Characters(text);
    whole.EndElement();
    whole.EndElement();
    const ReadGeometry expected = whole.TakeGeometry();
    // Asserted rather than expected, because the lines below index into these vectors.
    ASSERT_EQ(expected.Curves.size(), 1u);
    ASSERT_EQ(expected.Curves[0].Positions.size(), 4u);
    // The parentheses keep the macro from taking the comma inside the braces as a separator of its
    // arguments.
    EXPECT_EQ(expected.Curves[0].Positions[0], (Position {5800000.125, 6500000.5}));
    // Tries each cut that leaves both pieces non-empty. With the cut at 3 the reader gets "580"
    // and then "0000.125 6500000.5 ...", and must still read 5800000.125.
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
        GeometryReader split;
        split.StartElement("LineString", {.SrsName = "EPSG:2177"}, 1);
        split.StartElement("posList", {}, 1);
        // The first piece goes in as UTF-16 and the second as a narrow string, so both overloads
        // of Characters have to add to the same text. Widening byte by byte is right here because
        // the text is ASCII.
        split.Characters(std::u16string(text.begin(), text.begin() + std::ptrdiff_t(cut)));
        split.Characters(std::string_view(text).substr(cut));
        split.EndElement();
        split.EndElement();
        // Compared exactly, without a tolerance: the same digits must give the same doubles
        // wherever the cut falls.
        EXPECT_EQ(split.TakeGeometry().Curves.at(0).Positions, expected.Curves[0].Positions) << cut;
        EXPECT_TRUE(split.TakeFindings().empty());
    }
}
