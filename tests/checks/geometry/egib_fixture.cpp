// The EGiB delivery of the geometry tests, written as a county's export would be.
#include "egib_fixture.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Builds the delivery as text: a Writer appends one feature member after another, and
// MakeEgibFixture wraps them in a feature collection. Shapes are given as small offsets in metres,
// and this origin is added only when coordinates are printed. Planted faults alter a parcel's
// ring, point list or recorded area just before it is written, and the expected code and object
// are noted beside each change. The two must stay in step, since the tests compare the findings
// with that list.
constexpr double N0 = 5800000, E0 = 6500000;
// How much larger an area is on the ellipsoid than on zone 6's plane near its central meridian.
constexpr double ArealScale = 0.999846006;

using Point = std::pair<double, double>; // offsets north and east of (N0, E0)

// Prints three decimals, so the offsets of 4 and 5 mm used by the planted faults survive. Passing
// E0 and N0 in each other's place gives a position with its axes swapped.
std::string Coordinates(const std::vector<Point> &ring, double n0 = N0, double e0 = E0)
{
    std::string text;
    char buffer[64];
    for (const auto &[n, e] : ring) {
        std::snprintf(
            buffer, sizeof buffer, "%s%.3f %.3f", text.empty() ? "" : " ", n0 + n, e0 + e);
        text += buffer;
    }
    return text;
}

// Shoelace sum over consecutive positions, without adding a closing edge. The unclosed DZ0_0 still
// gives 10000 m², because its missing edge runs from (100, 0) to (0, 0) and would add nothing. The
// sign is dropped, so direction does not matter.
double PlaneArea(const std::vector<Point> &ring)
{
    double twice = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        twice += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
    return std::abs(twice) / 2;
}

// Closed ring in the order south-west, south-east, north-east, north-west. The planted faults
// index into this order, and the corners lambda lists its points the same way.
std::vector<Point> Square(double n1, double e1, double n2, double e2)
{
    return {{n1, e1}, {n1, e2}, {n2, e2}, {n2, e1}, {n1, e1}};
}

// Collects the members in Xml in the order of the calls. One Writer must serve a whole delivery,
// because its counter keeps the local identifiers distinct.
class Writer
{
public:
    explicit Writer(std::string srs)
        : FSrs(std::move(srs))
    {
    }

    // Advances the counter on each call, so it is called once per object; the first gives an
    // identifier ending in 000000000001.
    std::string Identity()
    {
        char local[64];
        std::snprintf(local, sizeof local, "5f0c1e2a-0000-4000-8000-%012d", ++FCount);
        return std::string("<egb:idIIP><egb:EGB_IdentyfikatorIIP><egb:lokalnyId>") + local
            + "</egb:lokalnyId><egb:przestrzenNazw>PL.PZGiK.1465.EGiB</egb:przestrzenNazw>"
              "</egb:EGB_IdentyfikatorIIP></egb:idIIP>\n<egb:startObiekt>2023-05-10T09:00:00"
              "</egb:startObiekt><egb:startWersjaObiekt>2023-05-10T10:00:00"
              "</egb:startWersjaObiekt>\n";
    }

    // The geometry's id is the object's id with .G added, which leaves .M free for a MultiSurface
    // around it. Holes are written as given, even outside the outline, and a null srs means the
    // Writer's own srsName.
    std::string Polygon(const std::string &id, const std::vector<Point> &ring,
        const std::vector<std::vector<Point>> &holes = {}, const std::string *srs = nullptr)
    {
        std::string xml = "<gml:Polygon gml:id=\"" + id + ".G\" srsName=\"" + (srs ? *srs : FSrs)
            + "\"><gml:exterior><gml:LinearRing><gml:posList>" + Coordinates(ring)
            + "</gml:posList></gml:LinearRing></gml:exterior>";
        for (const auto &hole : holes)
            xml += "<gml:interior><gml:LinearRing><gml:posList>" + Coordinates(hole)
                + "</gml:posList></gml:LinearRing></gml:interior>";
        return xml + "</gml:Polygon>";
    }

    void Member(const std::string &body)
    {
        Xml += "<gml:featureMember>\n" + body + "</gml:featureMember>\n";
    }

    // srsAttribute is pasted into the tag as it stands, so it needs its leading space, and an
    // empty one leaves the point without a system. Non-empty coordinates replace the position, and
    // n and e are then ignored.
    void BoundaryPoint(const std::string &id, double n, double e, const std::string &srsAttribute,
        const std::string &coordinates = {})
    {
        char pos[64];
        std::snprintf(pos, sizeof pos, "%.3f %.3f", N0 + n, E0 + e);
        Member("<egb:EGB_PunktGraniczny gml:id=\"" + id + "\">\n" + Identity()
            + "<egb:geometria><gml:Point gml:id=\"" + id + ".G\"" + srsAttribute + "><gml:pos>"
            + (coordinates.empty() ? std::string(pos) : coordinates)
            + "</gml:pos></gml:Point></egb:geometria>\n<egb:idPunktu>146501_1.0001." + id
            + "</egb:idPunktu><egb:spelnienieWarunkowDokl>1</egb:spelnienieWarunkowDokl>"
              "<egb:rodzajStabilizacji>1</egb:rodzajStabilizacji>\n</egb:EGB_PunktGraniczny>\n");
    }

    // Inside the class this name hides the Point type, which is why the signatures below write
    // ::Point.
    void Point(const std::string &id, double n, double e)
    {
        BoundaryPoint(id, n, e, " srsName=\"" + FSrs + "\"");
    }

    // recordedArea: m², written in hectares as exports do; 0: the area of the outline.
    void Parcel(const std::string &id, const std::vector<::Point> &ring,
        const std::vector<std::string> &points, double recordedArea = 0)
    {
        // A square of 10000 m² on the plane gives 10000 / 0.999846006 = 10001.54, rounded to 10002
        // and written as 1.0002 ha. Without the scale, sound parcels would record the plane's area
        // rather than the ellipsoid's.
        if (recordedArea == 0)
            recordedArea = std::round(PlaneArea(ring) / ArealScale);
        char area[32];
        std::snprintf(area, sizeof area, "%.4f", recordedArea / 10000);
        std::string body = "<egb:EGB_DzialkaEwidencyjna gml:id=\"" + id + "\">\n" + Identity()
            + "<egb:idDzialki>146501_1.0001." + id + "</egb:idDzialki>\n<egb:geometria>"
            + Polygon(id, ring) + "</egb:geometria>\n<egb:poleEwidencyjne uom=\"ha\">" + area
            + "</egb:poleEwidencyjne><egb:dokladnoscReprezentacjiPola>1"
              "</egb:dokladnoscReprezentacjiPola>\n";
        // The ids are not checked here: a caller must write a boundary point for each one itself.
        for (const std::string &p : points)
            body += "<egb:punktGranicyDzialki xlink:href=\"#" + p + "\"/>\n";
        body += "<egb:lokalizacjaDzialki xlink:href=\"#OB1\"/>\n</egb:EGB_DzialkaEwidencyjna>\n";
        Member(body);
    }

    // The link to the parcel is independent of where the ring lies, which lets a building name a
    // parcel it does not stand on.
    void Building(const std::string &id, const std::vector<::Point> &ring,
        const std::vector<std::vector<::Point>> &holes, const std::string &parcel)
    {
        Member("<egb:EGB_Budynek gml:id=\"" + id + "\">\n" + Identity()
            + "<egb:idBudynku>146501_1.0001." + id
            + "</egb:idBudynku>\n<egb:geometria><gml:MultiSurface gml:id=\"" + id
            + ".M\" srsName=\"" + FSrs + "\"><gml:surfaceMember>" + Polygon(id, ring, holes)
            + "</gml:surfaceMember></gml:MultiSurface></egb:geometria>\n"
              "<egb:dzialkaZabudowana xlink:href=\"#"
            + parcel + "\"/>\n</egb:EGB_Budynek>\n");
    }

    std::string Xml;

private:
    std::string FSrs;
    int FCount = 0;
};

// Names the grid corner r hundred metres north and c hundred metres east of the origin.
// Neighbouring parcels get the same id for a shared corner.
std::string Corner(int r, int c)
{
    return "PG" + std::to_string(r) + "_" + std::to_string(c);
}

} // namespace

// Writes the precinct, the corner points, the parcels and then the buildings. The eastern parcel
// and the stray points come in only when planted.
EgibFixture MakeEgibFixture(const std::string &srsName, bool planted, int extra)
{
    Writer w(srsName);
    EgibFixture fixture;
    // Does nothing for a sound delivery, so the building faults below can be noted without a
    // condition of their own.
    auto fault = [&](const std::string &code, const std::string &object) {
        if (planted)
            fixture.Faults.push_back({code, object});
    };
    // The precinct widens with extra, so the added parcels stay inside it: with extra = 2 it
    // reaches 500 m east.
    w.Member("<egb:EGB_ObrebEwidencyjny gml:id=\"OB1\">\n" + w.Identity()
        + "<egb:geometria><gml:MultiSurface gml:id=\"OB1.M\" srsName=\"" + srsName
        + "\"><gml:surfaceMember>" + w.Polygon("OB1", Square(0, 0, 300, 300 + 100.0 * extra))
        + "</gml:surfaceMember></gml:MultiSurface></egb:geometria>\n"
          "<egb:idObrebu>146501_1.0001</egb:idObrebu><egb:nazwaWlasna>Zalesie</egb:nazwaWlasna>\n"
          "</egb:EGB_ObrebEwidencyjny>\n");
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 3 + extra; ++c)
            w.Point(Corner(r, c), 100.0 * r, 100.0 * c);
    auto corners = [](int r, int c) {
        return std::vector<std::string> {
            Corner(r, c), Corner(r, c + 1), Corner(r + 1, c + 1), Corner(r + 1, c)};
    };
    // Each of the first nine parcels gets a planted change of its own. Columns from 3 on match no
    // branch and stay sound.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3 + extra; ++c) {
            const std::string id = "DZ" + std::to_string(r) + "_" + std::to_string(c);
            std::vector<Point> ring
                = Square(100.0 * r, 100.0 * c, 100.0 * r + 100, 100.0 * c + 100);
            std::vector<std::string> points = corners(r, c);
            double recorded = 0;
            if (planted && r == 0 && c == 0) {
                ring.pop_back();
                fault("Check.Geometry.RingNotClosed", id);
            } else if (planted && r == 0 && c == 1) {
                // The second position twice in a row adds nothing to the shoelace sum, so the
                // recorded area stays that of the square.
                ring.insert(ring.begin() + 2, ring[1]);
                fault("Check.Geometry.RepeatedPosition", id);
            } else if (planted && r == 0 && c == 2) {
                // Turns the square into a bow tie. Its two halves cancel in PlaneArea, so the
                // recorded area is written as 0.0000.
                std::swap(ring[1], ring[2]);
                fault("Check.Geometry.SelfIntersection", id);
            } else if (planted && r == 1 && c == 0) {
                // Reaches 10 m into its eastern neighbour.
                ring = Square(100, 0, 200, 110);
                // The moved corners get points of their own, so the overlap of 10 × 100 m is not
                // joined by a vertex without a boundary point. It is expected on both parcels.
                w.Point("PG_O1", 100, 110);
                w.Point("PG_O2", 200, 110);
                points = {Corner(1, 0), "PG_O1", "PG_O2", Corner(2, 0)};
                fault("Check.Parcel.Overlap", id);
                fault("Check.Parcel.Overlap", "DZ1_1");
            } else if (planted && r == 1 && c == 1) {
                // 5 ha recorded against an outline of about 1 ha.
                recorded = 50000;
                fault("Check.Parcel.AreaDiffers", id);
            } else if (planted && r == 1 && c == 2) {
                // Lies inside the parcel, 45 m from its nearest edge, yet is listed among its
                // boundary points.
                w.Point("PG_X", 150, 255);
                points.push_back("PG_X");
                fault("Check.Parcel.BoundaryPointNotOnVertex", id);
            } else if (planted && r == 2 && c == 0) {
                // Lies on the southern edge, 5 mm from the corner, so the outline keeps its shape.
                ring.insert(ring.begin() + 1, {200, 0.005});
                fault("Check.Geometry.PositionsTooClose", id);
            } else if (planted && r == 2 && c == 1) {
                // The middle of the northern edge, where no boundary point is written; the area
                // does not change.
                ring.insert(ring.begin() + 3, {300, 150});
                fault("Check.Parcel.VertexWithoutBoundaryPoint", id);
            } else if (planted && r == 2 && c == 2) {
                // Goes 20 m in from its southern edge and comes back 4 mm beside.
                ring = {{200, 200}, {200, 250}, {220, 250}, {200, 250.004}, {200, 300}, {300, 300},
                    {300, 200}, {200, 200}};
                // The tip and the foot of the spike get points, and the returning vertex is only 4
                // mm from PG_B, so the spike stays the one fault here.
                w.Point("PG_T", 220, 250);
                w.Point("PG_B", 200, 250);
                fault("Check.Geometry.Spike", id);
            }
            w.Parcel(id, ring, points, recorded);
        }
    // A parcel east of the precinct that names it.
    w.Point("PG_E1", 0, 400 + 100.0 * extra);
    // Both eastern points are written in a sound delivery too, where no parcel names them.
    w.Point("PG_E2", 100, 400 + 100.0 * extra);
    if (planted) {
        // Parcel links each parcel to OB1, so this one names a precinct whose eastern edge it only
        // touches.
        w.Parcel("DZE", Square(0, 300 + 100.0 * extra, 100, 400 + 100.0 * extra),
            {Corner(0, 3 + extra), "PG_E1", "PG_E2", Corner(1, 3 + extra)});
        fault("Check.Parcel.OutsidePrecinct", "DZE");
    }
    // A building on DZ2_2 that names DZ2_1; one on DZ2_0 with a hole outside its outline.
    w.Building("BU1", Square(240, 240, 260, 260), {}, planted ? "DZ2_1" : "DZ2_2");
    fault("Check.Building.OutsideParcels", "BU1");
    // The planted hole starts 10 m north of the outline but still within DZ2_0; the sound one
    // keeps 5 m from each wall.
    w.Building("BU2", Square(240, 40, 260, 60),
        {planted ? Square(270, 40, 280, 50) : Square(245, 45, 255, 55)}, "DZ2_0");
    fault("Check.Geometry.HoleOutsideShell", "BU2");
    if (planted) {
        // Points with their axes swapped, with no system, in another system, in zone 7.
        w.BoundaryPoint(
            "PG_S", 0, 0, " srsName=\"" + srsName + "\"", Coordinates({{0, 0}}, E0, N0));
        fault("Check.Geometry.OutsideExtent", "PG_S");
        // Only this stray point uses its offsets; the other three pass their coordinates as text.
        // No parcel names any of them.
        w.BoundaryPoint("PG_M", 10, 10, "");
        fault("Check.Geometry.SrsNameMissing", "PG_M");
        w.BoundaryPoint("PG_W", 0, 0, " srsName=\"EPSG:4326\"", "52.1 21.0");
        fault("Check.Geometry.SrsNameUnknown", "PG_W");
        w.BoundaryPoint("PG_Z", 0, 0, " srsName=\"EPSG:2178\"", "5800000 7500000");
        fault("Check.Geometry.SeveralZones", "PG_Z");
    }
    fixture.Xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gml:FeatureCollection "
                  "xmlns:gml=\"http://www.opengis.net/gml/3.2\" "
                  "xmlns:egb=\"ewidencjaGruntowIBudynkow:1.0\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" gml:id=\"FC\" "
                  "xsi:schemaLocation=\"ewidencjaGruntowIBudynkow:1.0 EGIB_1.10.XSD\">\n"
        + w.Xml + "</gml:FeatureCollection>\n";
    return fixture;
}
