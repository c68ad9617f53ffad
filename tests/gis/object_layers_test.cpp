// The layer of faulty objects: each geometry kind and CRS form read back through GDAL, random
// collections whose faulty objects the layer must hold exactly, and brimwick-check's option.
#include "check_command.h"
#include "faulty_objects.h"
#include "map_reader.h"
#include "object_layers.h"
#include "test_helpers.h"

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using testing_helpers::TempDir;

namespace {

// One feature of a test collection, and the lines its member takes in the file.
struct TestFeature
{
    // Becomes the element name after "egb:", and is the name expected for the GeoPackage layer.
    std::string type; // local name, in the egb namespace
    std::string id;
    std::string geometry; // GML text
    // Both line numbers count from 1 and belong to the member. They are zero until Collection
    // fills them in, so findings can be placed only after that call.
    std::int64_t firstLine = 0;
    std::int64_t lastLine = 0;
};

const char *const Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml/3.2\" "
                         "xmlns:egb=\"ewidencjaGruntowIBudynkow:1.0\" gml:id=\"FC\">\n";

// While the text ends with a line end, this is the number of its last line, and the next text
// starts one line further.
std::int64_t Lines(const std::string &text)
{
    return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

// A collection of the features, one gml:featureMember each, or all in one gml:featureMembers;
// boundedBy goes first when given. Fills in each feature's lines.
std::string Collection(
    std::vector<TestFeature> &features, bool container = false, const std::string &boundedBy = {})
{
    std::string text = Head + boundedBy;
    if (container)
        text += "  <gml:featureMembers>\n";
    for (TestFeature &f : features) {
        // With a geometry on one line a separate member takes nine lines: the first is 3 to 11,
        // the second 12 to 20. In a container the member has no wrapper, so the first is 4 to 10.
        f.firstLine = Lines(text) + 1;
        if (!container)
            text += "  <gml:featureMember>\n";
        text += "    <egb:" + f.type + " gml:id=\"" + f.id + "\">\n"
            + "      <egb:idIIP><egb:EGB_IdentyfikatorIIP><egb:lokalnyId>L-" + f.id
            + "</egb:lokalnyId></egb:EGB_IdentyfikatorIIP></egb:idIIP>\n"
            + "      <egb:geometria>\n" + f.geometry + "\n      </egb:geometria>\n"
            + "      <egb:kod>1</egb:kod>\n" + "    </egb:" + f.type + ">\n";
        if (!container)
            text += "  </gml:featureMember>\n";
        // Taken after the closing tag, so the range includes the wrapper's lines when there is
        // one.
        f.lastLine = Lines(text);
    }
    if (container)
        text += "  </gml:featureMembers>\n";
    return text + "</gml:FeatureCollection>\n";
}

struct ReadFeature
{
    std::string layer;
    // Null and unset fields are left out, so a count of 0 for a name means that the feature has no
    // value there.
    std::map<std::string, std::string> fields;
    std::string wkt; // ISO WKT, empty without geometry
    std::string epsg; // the layer's CRS code, empty without one
    bool eastingFirst = true; // the layer's CRS keeps map programs' axis order
};

// Every feature of every layer of a written file, read through GDAL, by gml_id.
std::map<std::string, ReadFeature> ReadLayers(
    const std::string &path, std::vector<std::string> *layerNames = nullptr)
{
    std::map<std::string, ReadFeature> read;
    // The test may not have written a layer in this process itself.
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset) {
        // The function returns a value, where an ASSERT cannot be used. The failure is recorded
        // and the caller gets an empty map, which its own checks then meet.
        ADD_FAILURE() << "GDAL cannot open " << path;
        return read;
    }
    for (OGRLayer *layer : dataset->GetLayers()) {
        // Names are gathered before the features are read, so a layer without features is still
        // listed.
        if (layerNames)
            layerNames->push_back(layer->GetName());
        const OGRSpatialReference *srs = layer->GetSpatialRef();
        for (const auto &feature : *layer) {
            ReadFeature f;
            f.layer = layer->GetName();
            for (int i = 0; i < feature->GetFieldCount(); ++i) {
                if (feature->IsFieldSetAndNotNull(i))
                    f.fields[feature->GetFieldDefnRef(i)->GetNameRef()]
                        = feature->GetFieldAsString(i);
            }
            if (const OGRGeometry *g = feature->GetGeometryRef())
                f.wkt = g->exportToWkt(OGRWktOptions {});
            if (srs) {
                const char *code = srs->GetAuthorityCode(nullptr);
                // A question mark tells a CRS without a code from no CRS at all, which leaves the
                // text empty.
                f.epsg = code ? code : "?";
            }
            // Two features with the same gml_id would fall together here and the later one would
            // stay. Tests that compare the size of the map therefore count distinct ids.
            read[f.fields["gml_id"]] = f;
        }
    }
    return read;
}

// Findings on the given lines of a file; the layer of its faulty objects written to layerPath.
bool WriteLayerOf(const std::string &path, const std::vector<std::int64_t> &lines,
    const std::string &layerPath, std::string &error)
{
    // Runs the two steps one after the other: FindFaultyObjects finds the objects around the
    // lines, and WriteObjectLayers writes them. False comes with the reason in error, whichever
    // step failed.
    FileFindings file {path, {}};
    for (const std::int64_t line : lines)
        file.findings.push_back({line, 5, "XMLValid.Kind" + std::to_string(line % 2),
            "reason on line " + std::to_string(line), ""});
    FileObjects objects = FindFaultyObjects(file);
    if (!objects.located) {
        error = objects.message;
        return false;
    }
    return WriteObjectLayers(layerPath, objects.objects, error);
}

// Geometry texts equal as geometries, to nine significant digits. linear: the layer's format
// has no arcs, and holds expected's arcs as the lines through them that GDAL makes.
void ExpectGeometry(
    const std::string &expectedWkt, const std::string &actualWkt, bool linear = false)
{
    // GDAL hands back plain pointers that the caller owns; the unique_ptrs below take them over
    // once both texts are parsed.
    OGRGeometry *expected = nullptr;
    OGRGeometry *actual = nullptr;
    ASSERT_EQ(
        OGRGeometryFactory::createFromWkt(expectedWkt.c_str(), nullptr, &expected), OGRERR_NONE)
        << expectedWkt;
    ASSERT_EQ(OGRGeometryFactory::createFromWkt(actualWkt.c_str(), nullptr, &actual), OGRERR_NONE)
        << actualWkt;
    std::unique_ptr<OGRGeometry> e(expected);
    const std::unique_ptr<OGRGeometry> a(actual);
    // Only the expected side is turned into lines, and by GDAL itself, so that its arc points can
    // match those in the file.
    if (linear && e->hasCurveGeometry())
        e.reset(e->getLinearGeometry());
    OGRWktOptions options;
    options.variant = wkbVariantIso;
    // Nine digits with the G format keep the centimetres of a grid coordinate: 7501234.51 has
    // seven digits before the point and two after.
    options.precision = 9;
    options.format = OGRWktFormat::G;
    EXPECT_EQ(e->exportToWkt(options), a->exportToWkt(options));
}

// One geometry with what the layer and the map are each expected to make of it. Both tests of
// GeometryKinds read the same row, so a new row is checked against the GeoPackage, the GeoJSON and
// the map.
struct GeometryCase
{
    const char *name;
    std::string gml;
    std::string layerType; // geometry type the GeoPackage layer declares
    // The GML gives northing first, so the numbers of a pair change places: the pos 5787654.12
    // 7501234.51 becomes POINT (7501234.51 5787654.12).
    std::string wkt; // what the layer holds, easting first
    std::string epsg;
    // One letter for each part, in order. A hole is a ring of its own, so a polygon with one hole
    // gives RR, while a curve made of a segment and an arc stays a single L.
    std::string mapParts; // the parts a map draws: Point, Line, Ring
};

// The rows vary the srsName form as well as the geometry: URN, short and http. In the multi
// surface only the first member names a CRS, and the whole object is still expected in it. The
// multi curve has a single member and must stay a multi geometry. In the 3D line Z goes to the
// layer but not to the map's box.
const GeometryCase GeometryCases[] = {
    {"point_urn",
        R"(<gml:Point gml:id="g1" srsName="urn:ogc:def:crs:EPSG::2178"><gml:pos>5787654.12 7501234.51</gml:pos></gml:Point>)",
        "Point", "POINT (7501234.51 5787654.12)", "2178", "P"},
    {"line_short_form",
        R"(<gml:LineString gml:id="g1" srsName="EPSG:2180"><gml:posList>500000 600000 500010 600020</gml:posList></gml:LineString>)",
        "Line String", "LINESTRING (600000 500000,600020 500010)", "2180", "L"},
    {"polygon_with_hole_http_form",
        R"(<gml:Polygon gml:id="g1" srsName="http://www.opengis.net/def/crs/EPSG/0/2177"><gml:exterior><gml:LinearRing><gml:posList>0 0 0 10 10 10 10 0 0 0</gml:posList></gml:LinearRing></gml:exterior><gml:interior><gml:LinearRing><gml:posList>2 2 2 3 3 3 2 2</gml:posList></gml:LinearRing></gml:interior></gml:Polygon>)",
        "Polygon", "POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,3 2,3 3,2 2))", "2177", "RR"},
    {"curve_with_arc",
        R"(<gml:Curve gml:id="g1" srsName="urn:ogc:def:crs:EPSG::2176"><gml:segments><gml:LineStringSegment><gml:posList>0 0 0 10</gml:posList></gml:LineStringSegment><gml:Arc><gml:posList>0 10 5 15 10 10</gml:posList></gml:Arc></gml:segments></gml:Curve>)",
        "Compound Curve", "COMPOUNDCURVE ((0 0,10 0),CIRCULARSTRING (10 0,15 5,10 10))", "2176",
        "L"},
    {"surface_patch",
        R"(<gml:Surface gml:id="g1" srsName="urn:ogc:def:crs:EPSG::2179"><gml:patches><gml:PolygonPatch><gml:exterior><gml:LinearRing><gml:posList>0 0 0 4 4 4 0 0</gml:posList></gml:LinearRing></gml:exterior></gml:PolygonPatch></gml:patches></gml:Surface>)",
        "Polygon", "POLYGON ((0 0,4 0,4 4,0 0))", "2179", "R"},
    {"multi_surface_named_on_members",
        R"(<gml:MultiSurface gml:id="g1"><gml:surfaceMember><gml:Polygon gml:id="g2" srsName="urn:ogc:def:crs:EPSG::2180"><gml:exterior><gml:LinearRing><gml:posList>0 0 0 1 1 1 0 0</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember><gml:surfaceMember><gml:Polygon gml:id="g3"><gml:exterior><gml:LinearRing><gml:posList>5 5 5 6 6 6 5 5</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember></gml:MultiSurface>)",
        "Multi Polygon", "MULTIPOLYGON (((0 0,1 0,1 1,0 0)),((5 5,6 5,6 6,5 5)))", "2180", "RR"},
    {"multi_point",
        R"(<gml:MultiPoint gml:id="g1" srsName="EPSG:2178"><gml:pointMember><gml:Point gml:id="g2"><gml:pos>1 2</gml:pos></gml:Point></gml:pointMember><gml:pointMember><gml:Point gml:id="g3"><gml:pos>3 4</gml:pos></gml:Point></gml:pointMember></gml:MultiPoint>)",
        "Multi Point", "MULTIPOINT (2 1,4 3)", "2178", "PP"},
    {"multi_curve",
        R"(<gml:MultiCurve gml:id="g1" srsName="EPSG:2178"><gml:curveMember><gml:LineString gml:id="g2"><gml:posList>1 2 3 4</gml:posList></gml:LineString></gml:curveMember></gml:MultiCurve>)",
        "Multi Line String", "MULTILINESTRING ((2 1,4 3))", "2178", "L"},
    {"pos_list_3d",
        R"(<gml:LineString gml:id="g1" srsName="urn:ogc:def:crs:EPSG::2178" srsDimension="3"><gml:posList srsDimension="3">1 2 100.5 3 4 101.5</gml:posList></gml:LineString>)",
        "3D Line String", "LINESTRING Z (2 1 100.5,4 3 101.5)", "2178", "L"},
};

// GoogleTest finds this by its name and argument type, and prints the case's name in messages in
// place of its raw bytes.
void PrintTo(const GeometryCase &c, std::ostream *out)
{
    *out << c.name;
}

class GeometryKinds : public testing::TestWithParam<GeometryCase>
{
};

TEST_P(GeometryKinds, LayerHoldsTheObjectWhereTheMapExpectsIt)
{
    const GeometryCase &c = GetParam();
    TempDir dir;
    // Both features have the same geometry and differ by id, so the layer can be right only by
    // choosing the object from the lines of the findings.
    std::vector<TestFeature> features {{"EGB_Obiekt", "F1", c.gml}, {"EGB_Obiekt", "F2", c.gml}};
    const std::string path = dir.Write("a.gml", Collection(features));
    // The same input goes to both formats, as the file's ending decides which one is written.
    for (const char *out : {"objects.gpkg", "objects.geojson"}) {
        SCOPED_TRACE(out);
        std::string error;
        // Two findings in the second object only.
        ASSERT_TRUE(
            WriteLayerOf(path, {features[1].firstLine + 2, features[1].lastLine}, dir / out, error))
            << error;
        std::vector<std::string> layers;
        const auto read = ReadLayers(dir / out, &layers);
        // F1 has no findings and must stay out.
        ASSERT_EQ(read.size(), 1u);
        ASSERT_EQ(read.count("F2"), 1u);
        const ReadFeature &f = read.at("F2");
        EXPECT_EQ(f.fields.at("feature_type"), "egb:EGB_Obiekt");
        EXPECT_EQ(f.fields.at("lokalny_id"), "L-F2");
        EXPECT_EQ(f.fields.at("findings"), "2");
        EXPECT_EQ(f.fields.at("first_line"), std::to_string(features[1].firstLine + 2));
        EXPECT_EQ(f.fields.at("file"), path);
        // The note is there for a geometry that could not be read, so here it must be missing.
        EXPECT_EQ(f.fields.count("note"), 0u);
        EXPECT_EQ(f.epsg, c.epsg);
        const bool geoPackage = std::string(out).ends_with(".gpkg");
        // GeoJSON has no arcs, so the expected ones are turned into lines for it; the GeoPackage
        // must keep them.
        ExpectGeometry(c.wkt, f.wkt, !geoPackage);
        if (geoPackage) {
            EXPECT_EQ(layers, std::vector<std::string> {"EGB_Obiekt"});
            // Opened again because ReadLayers gives back copies of the features and no layer, and
            // the declared type belongs to the layer.
            std::unique_ptr<GDALDataset> dataset(
                GDALDataset::Open((dir / out).c_str(), GDAL_OF_VECTOR));
            EXPECT_EQ(OGRGeometryTypeToName(dataset->GetLayer(0)->GetGeomType()), c.layerType);
        }
    }
}

// Every object of a file as the map reads it, with the file's CRS and why it found none.
struct ReadMapResult
{
    MapObjects objects;
    MapCrs crs;
    std::string problem;
};

// Plays the part of the map window: takes what is ready while the reader works, and joins the
// pieces. The CRS and the problem are asked for after the end, when they are final.
ReadMapResult ReadMap(const std::string &path)
{
    MapReader reader(path, 2);
    ReadMapResult result;
    while (!reader.Finished()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        result.objects.Append(reader.Take());
    }
    // Objects can come in between the last Take in the loop and the moment Finished turns true, so
    // one more Take is needed to get them.
    result.objects.Append(reader.Take());
    result.crs = reader.Crs();
    result.problem = reader.Problem();
    return result;
}

// The map holds each object once, with its parts and its box easting first, as the layer
// holds it, whether the members stand alone or in one container.
TEST_P(GeometryKinds, MapDrawsTheObjectWhereTheLayerPutsIt)
{
    const GeometryCase &c = GetParam();
    // The box of the layer's coordinates, Z left out.
    MapBox expected;
    {
        // Decides how many numbers make one point in the text below.
        const int dimensions = c.wkt.find(" Z ") != std::string::npos ? 3 : 2;
        static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
        std::vector<double> values;
        for (auto it = std::sregex_iterator(c.wkt.begin(), c.wkt.end(), number);
             it != std::sregex_iterator(); ++it)
            values.push_back(std::stod(it->str()));
        // Steps from point to point and uses the first two numbers. For LINESTRING Z (2 1 100.5,4
        // 3 101.5) the step is 3, and the box gets (2, 1) and (4, 3). For the arc its three given
        // points are enough: it is a half circle around (10, 5), and they are its outermost
        // points.
        for (std::size_t i = 0; i + 1 < values.size(); i += dimensions)
            expected.Add(values[i], values[i + 1]);
    }
    // Collection writes the same features in both forms, and what the map holds must not depend on
    // the form.
    for (const bool container : {false, true}) {
        SCOPED_TRACE(container ? "in a container" : "members alone");
        TempDir dir;
        std::vector<TestFeature> features {
            {"EGB_Obiekt", "F1", c.gml}, {"EGB_Obiekt", "F2", c.gml}};
        const ReadMapResult map = ReadMap(dir.Write("a.gml", Collection(features, container)));
        EXPECT_EQ(map.problem, "");
        EXPECT_EQ(map.crs.label, "EPSG:" + c.epsg);
        // The pairs in the file are northing first, so the reader must report that it changed them
        // round.
        EXPECT_TRUE(map.crs.swapped);
        EXPECT_FALSE(map.crs.geographic);
        ASSERT_EQ(map.objects.Count(), 2u);
        // A set, so the test does not depend on the order in which the reader gives the objects.
        // With the count of 2 above, it also shows that neither came twice.
        std::set<std::string> ids;
        for (std::size_t object = 0; object < map.objects.Count(); ++object) {
            ids.insert(std::string(map.objects.GmlId(object)));
            EXPECT_EQ(map.objects.FeatureType(object), "egb:EGB_Obiekt");
            std::string parts;
            // The kind's number picks the letter, so Point, Line and Ring must keep the values 0,
            // 1 and 2 in MapPartKind.
            for (std::size_t i = 0; i < map.objects.PartCount(object); ++i)
                parts += "PLR"[static_cast<int>(map.objects.Part(object, i).kind)];
            EXPECT_EQ(parts, c.mapParts);
            const MapBox box = map.objects.Box(object);
            // The packed objects round within a small step of their size, so the edges are
            // compared to a centimetre.
            EXPECT_NEAR(box.minX, expected.minX, 0.01);
            EXPECT_NEAR(box.minY, expected.minY, 0.01);
            EXPECT_NEAR(box.maxX, expected.maxX, 0.01);
            EXPECT_NEAR(box.maxY, expected.maxY, 0.01);
        }
        EXPECT_EQ(ids, (std::set<std::string> {"F1", "F2"}));
    }
}

// GoogleTest takes only letters, digits and underscores in these names, and no two may be equal; a
// new row of the table needs such a name.
INSTANTIATE_TEST_SUITE_P(Layer, GeometryKinds, testing::ValuesIn(GeometryCases),
    [](const testing::TestParamInfo<GeometryCase> &info) { return info.param.name; });

// Random collections: the layer holds exactly the objects that hold findings, each with its
// count, first line and coordinates, whatever the members' form and the findings' places.
TEST(ObjectLayer, RandomCollectionsGiveExactlyTheirFaultyObjects)
{
    // A fixed seed: a round that fails gives the same collection on the next run, and the trace
    // names the round.
    std::mt19937 random(20260417);
    TempDir dir;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // From 0 to n - 1, so n must be at least 1. As a condition, below(2) is true about half of
        // the time.
        const auto below = [&](int n) { return static_cast<int>(random() % n); };
        // Seven digits, a point and two more from 10 to 99: nine significant digits, just what
        // ExpectGeometry compares, so a difference of a centimetre shows.
        const auto coordinate = [&] {
            return std::to_string(5000000 + below(900000)) + "." + std::to_string(10 + below(90));
        };
        std::vector<TestFeature> features;
        std::map<std::string, std::string> wkt; // expected, easting first
        for (int i = 0, n = 1 + below(25); i < n; ++i) {
            TestFeature f {
                below(2) ? "EGB_Budynek" : "EGB_PunktGraniczny", "F" + std::to_string(i), ""};
            // Buildings become lines of 2 to 5 points and the other type a single point, so one
            // collection can give layers of both kinds.
            const int points = f.type == "EGB_Budynek" ? 2 + below(4) : 1;
            std::string gml, coords;
            for (int p = 0; p < points; ++p) {
                // One pair goes into both texts, northing first for the GML and easting first for
                // the expected WKT.
                const std::string north = coordinate(), east = coordinate();
                gml += (p ? " " : "") + north + " " + east;
                coords += (p ? "," : "") + east + " " + north;
            }
            if (points == 1) {
                f.geometry = "<gml:Point gml:id=\"G" + f.id
                    + "\" srsName=\"urn:ogc:def:crs:EPSG::2178\"><gml:pos>" + gml
                    + "</gml:pos></gml:Point>";
                wkt[f.id] = "POINT (" + coords + ")";
            } else {
                // Spread over three lines, where a point takes one, so the members differ in
                // length and a wrong line count would put findings in the wrong object.
                f.geometry = "<gml:LineString gml:id=\"G" + f.id
                    + "\" srsName=\"urn:ogc:def:crs:EPSG::2178\">\n<gml:posList>" + gml
                    + "</gml:posList>\n</gml:LineString>";
                wkt[f.id] = "LINESTRING (" + coords + ")";
            }
            features.push_back(f);
        }
        const bool container = below(2);
        // When present it adds a line before the first member and names the CRS a first time,
        // outside any feature. Neither may change what is found.
        const std::string boundedBy = below(2)
            ? "  <gml:boundedBy><gml:Envelope srsName=\"urn:ogc:def:crs:EPSG::2178\">"
              "<gml:lowerCorner>0 0</gml:lowerCorner><gml:upperCorner>1 1</gml:upperCorner>"
              "</gml:Envelope></gml:boundedBy>\n"
            : "";
        const std::string path = dir.Write("r.gml", Collection(features, container, boundedBy));
        std::vector<std::int64_t> lines;
        std::map<std::string, std::pair<int, std::int64_t>> faulty; // count, first line
        for (const TestFeature &f : features) {
            // About a third of the features stay without findings and must not appear in the
            // layer.
            if (below(3) == 0)
                continue;
            for (int k = 0, n = 1 + below(3); k < n; ++k) {
                // Any line from the first to the last, both included, so a finding may fall on the
                // wrapper's tags, on the geometry or on the feature's own end.
                const std::int64_t line
                    = f.firstLine + below(static_cast<int>(f.lastLine - f.firstLine + 1));
                lines.push_back(line);
                auto &[count, first] = faulty[f.id];
                first = count++ == 0 ? line : std::min(first, line);
            }
        }
        // The lines were drawn in any order within a member; they are handed over in the order of
        // the file.
        std::sort(lines.begin(), lines.end());
        std::string error;
        // The rounds write to the same path, so features left from the round before would break
        // the counts below.
        ASSERT_TRUE(WriteLayerOf(path, lines, dir / "r.gpkg", error)) << error;
        const auto read = ReadLayers(dir / "r.gpkg");
        // This happens when the draw above passes over all features, most easily in a collection
        // of one. The layer must still be written and open.
        if (faulty.empty()) {
            // An empty layer: the gml_id of nothing.
            EXPECT_TRUE(read.empty());
            continue;
        }
        ASSERT_EQ(read.size(), faulty.size());
        for (const auto &[id, expected] : faulty) {
            SCOPED_TRACE(id);
            // Stops here when the object is missing, before at() would throw.
            ASSERT_EQ(read.count(id), 1u);
            const ReadFeature &f = read.at(id);
            EXPECT_EQ(f.fields.at("findings"), std::to_string(expected.first));
            EXPECT_EQ(f.fields.at("first_line"), std::to_string(expected.second));
            // Cuts off the four characters of "egb:", as a layer is named after the local part of
            // its feature type.
            EXPECT_EQ(f.layer, f.fields.at("feature_type").substr(4));
            EXPECT_EQ(f.epsg, "2178");
            ExpectGeometry(wkt[id], f.wkt);
        }
    }
}

TEST(ObjectLayer, UnreadableGeometryIsWrittenWithoutItWithANote)
{
    TempDir dir;
    // Three numbers cannot be split into pairs, so the ring has no readable points, though the XML
    // itself is well formed.
    std::vector<TestFeature> features {{"EGB_Obiekt", "F1",
        R"(<gml:Polygon gml:id="g1" srsName="EPSG:2180"><gml:exterior><gml:LinearRing><gml:posList>0 0 1</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon>)"}};
    const std::string path = dir.Write("a.gml", Collection(features));
    std::string error;
    ASSERT_TRUE(WriteLayerOf(path, {features[0].lastLine}, dir / "a.gpkg", error)) << error;
    const auto read = ReadLayers(dir / "a.gpkg");
    ASSERT_EQ(read.count("F1"), 1u);
    // The object is kept without a shape, so its findings are not lost. The note names the element
    // that could not be read, and the other fields are filled in as usual.
    EXPECT_EQ(read.at("F1").wkt, "");
    EXPECT_NE(read.at("F1").fields.at("note").find("gml:Polygon"), std::string::npos);
    EXPECT_EQ(read.at("F1").fields.at("lokalny_id"), "L-F1");
}

TEST(ObjectLayer, ReasonsAreCutWholeCharacters)
{
    TempDir dir;
    std::vector<TestFeature> features {{"EGB_Obiekt", "F1",
        R"(<gml:Point gml:id="g1" srsName="EPSG:2180"><gml:pos>1 2</gml:pos></gml:Point>)"}};
    const std::string path = dir.Write("a.gml", Collection(features));
    FileFindings file {path, {}};
    // The columns differ, so these are 200 separate findings with one text. The text takes 23
    // bytes in UTF-8, so all of them with their separators would need 5197 bytes. Many of its
    // letters take two bytes, which gives a careless cut a good chance to split one.
    for (int i = 0; i < 200; ++i)
        file.findings.push_back({features[0].firstLine + 1, 1 + i, "k", "zła wartość żółć", ""});
    FileObjects objects = FindFaultyObjects(file);
    ASSERT_EQ(objects.objects.size(), 1u);
    const std::string &reasons = objects.objects[0].reasons;
    EXPECT_LE(reasons.size(), ReasonsLimit);
    // The mark at the end takes three bytes, which the body below leaves out.
    EXPECT_TRUE(reasons.ends_with("\xE2\x80\xA6"));
    EXPECT_TRUE(reasons.starts_with("zła wartość żółć | zła"));
    // Every character whole: the text before the mark is valid UTF-8.
    const std::string body = reasons.substr(0, reasons.size() - 3);
    // Qt puts a replacement character where the bytes are not valid UTF-8, so a letter cut in half
    // would not come back the same.
    EXPECT_EQ(QString::fromUtf8(body.c_str()).toUtf8().toStdString(), body);
    // A kind shared by many findings is listed once, while the count below still covers all 200,
    // those whose reasons were cut off included.
    EXPECT_EQ(objects.objects[0].kinds, "k");
    EXPECT_EQ(objects.objects[0].findings, 200);
}

TEST(ObjectLayer, FileThatIsNoCollectionGivesNoObjects)
{
    TempDir dir;
    const std::string path = dir.Write("a.xml", "<?xml version=\"1.0\"?>\n<a><b/></a>\n");
    // The finding lies on a real line of a well-formed file, so it is the missing collection that
    // makes the search fail.
    const FileObjects objects = FindFaultyObjects({path, {{2, 3, "k", "r", ""}}});
    EXPECT_FALSE(objects.located);
    // The message has no file name; the caller puts it in front, as the test of failures below
    // expects with "plain.xml is no feature collection".
    EXPECT_EQ(objects.message, "is no feature collection");
}

// brimwick-check with --objects-out, through brimwick-objects as the installed program runs it.
// A file that is no collection shows nothing, and says why; a geographic CRS gives degrees.
TEST(MapReader, NoCollectionSaysWhyAndDegreesAreKnown)
{
    TempDir dir;
    const ReadMapResult none = ReadMap(dir.Write("a.xml", "<?xml version=\"1.0\"?><a><b/></a>\n"));
    EXPECT_TRUE(none.objects.Empty());
    EXPECT_NE(none.problem, "");
    // A file that cannot be opened is reported the same way as one that is no collection: the
    // reader still finishes, and the reason is in its problem.
    const ReadMapResult missing = ReadMap(dir / "missing.gml");
    EXPECT_TRUE(missing.objects.Empty());
    EXPECT_NE(missing.problem, "");

    std::vector<TestFeature> features {{"EGB_Obiekt", "F1",
        R"(<gml:Point gml:id="g1" srsName="urn:ogc:def:crs:EPSG::4326"><gml:pos>52.2 21.0</gml:pos></gml:Point>)"}};
    // This CRS gives latitude first, so 52.2 21.0 in the file must come out as x 21.0 and y 52.2.
    const ReadMapResult degrees = ReadMap(dir.Write("b.gml", Collection(features)));
    ASSERT_EQ(degrees.objects.Count(), 1u);
    EXPECT_TRUE(degrees.crs.geographic);
    EXPECT_TRUE(degrees.crs.swapped);
    // Longitude first on the map.
    double x = 0, y = 0;
    degrees.objects.Point(0, degrees.objects.Part(0, 0), 0, x, y);
    EXPECT_DOUBLE_EQ(x, 21.0);
    EXPECT_DOUBLE_EQ(y, 52.2);
}

struct ObjectsRun
{
    // As the tests below expect it: 0 when the files are valid, 1 when they hold errors, 2 when
    // the layer could not be made.
    int status;
    std::string err;
};

// Calls CheckFiles in this process, with the caller choosing the program that writes the layer.
// The normal output is dropped, as the tests look at the status, the messages and the layer file.
ObjectsRun CheckWithObjects(std::vector<std::string> args, const std::string &program)
{
    CheckSettings settings;
    settings.schemasPath = BRIMWICK_TEST_SCHEMAS;
    settings.languageName = "Polski";
    settings.objectsProgram = program;
    settings.jobs = 1;
    // An empty stream in place of the standard input, so the check cannot wait for the terminal.
    // The settings hold just a pointer, so it must live until CheckFiles returns.
    std::istringstream in;
    settings.input = &in;
    std::ostringstream out, err;
    const int status = CheckFiles(args, settings, out, err);
    return {status, err.str()};
}

// Works on a copy, so the expected path is in the test's own folder. Both ends are handled as
// bytes, which keeps the sample's line ends. The folder and the name are joined as they are, so
// the folder must end with a separator.
std::string CopySample(const TempDir &dir, const std::string &name)
{
    std::ifstream in(std::string(BRIMWICK_TEST_SAMPLES) + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return dir.Write(name, bytes.str());
}

TEST(ObjectsOut, CheckWritesTheLayerOfTheFilesFaultyObjects)
{
    TempDir dir;
    const std::string errors = CopySample(dir, "egib-2021-errors.gml");
    const std::string valid = CopySample(dir, "egib-2021-valid.gml");
    const ObjectsRun run = CheckWithObjects(
        {"--objects-out", dir / "out.gpkg", errors, valid}, BRIMWICK_TEST_OBJECTS_PROGRAM);
    // Status 1 comes from the errors in the first file. The layer is written all the same, and
    // nothing goes to the error output.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    const auto read = ReadLayers(dir / "out.gpkg");
    ASSERT_EQ(read.count("PL.PZGIK.1465.PG2"), 1u);
    const ReadFeature &f = read.at("PL.PZGIK.1465.PG2");
    EXPECT_EQ(f.layer, "EGB_PunktGraniczny");
    EXPECT_EQ(f.fields.at("file"), errors);
    EXPECT_EQ(f.epsg, "2178");
    ExpectGeometry("POINT (7501234.52 5787654.12)", f.wkt);
    // Both files were checked, but the valid one has no findings, so no feature may name it.
    for (const auto &[id, feature] : read)
        EXPECT_EQ(feature.fields.at("file"), errors) << id;

    // A valid file alone: an empty layer, so that a script needs no special case.
    const ObjectsRun none = CheckWithObjects(
        {"--objects-out=" + dir / "none.geojson", valid}, BRIMWICK_TEST_OBJECTS_PROGRAM);
    EXPECT_EQ(none.status, 0) << none.err;
    std::vector<std::string> layers;
    EXPECT_TRUE(ReadLayers(dir / "none.geojson", &layers).empty());
    // Without faulty objects there is no feature type to name a layer after, so the single layer
    // has the general name.
    EXPECT_EQ(layers, std::vector<std::string> {ObjectsLayerName});
}

// The folder holds two files before the first run, the sample and the plain file, and must hold
// the same number after each run.
TEST(ObjectsOut, FailuresSayWhyAndLeaveNoFile)
{
    TempDir dir;
    const std::string errors = CopySample(dir, "egib-2021-errors.gml");
    const std::string plain = dir.Write("plain.xml", "<?xml version=\"1.0\"?>\n<a><b/></a>\n");
    struct Case
    {
        std::vector<std::string> args;
        // An empty path stands for an installation without the program that writes layers.
        std::string program;
        // A part of the message that must appear in the error output, not the whole of it.
        std::string message;
    };
    // The rows fail at different points: no program, an unknown ending, an input that is no
    // collection, a folder that does not exist, and a program that cannot be started.
    const Case cases[] = {
        {{"--objects-out", dir / "out.gpkg", errors}, "",
            "--objects-out needs the package brimwick-gis"},
        {{"--objects-out", dir / "out.shp", errors}, BRIMWICK_TEST_OBJECTS_PROGRAM,
            "--objects-out needs a file ending in .gpkg or .geojson"},
        {{"--objects-out", dir / "out.gpkg", plain}, BRIMWICK_TEST_OBJECTS_PROGRAM,
            "plain.xml is no feature collection"},
        {{"--objects-out", dir / "missing/out.gpkg", errors}, BRIMWICK_TEST_OBJECTS_PROGRAM,
            "missing/out.gpkg"},
        {{"--objects-out", dir / "out.gpkg", errors}, dir / "no-such-program", "cannot start"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const ObjectsRun run = CheckWithObjects(c.args, c.program);
        // The sample's errors alone would give 1; failing to make the layer must win over that.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.gpkg"));
        // Counts whatever is in the folder, so a temporary file, an out.shp or a newly made
        // "missing" folder would show as well, not just the output asked for above.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    }
}

} // namespace
