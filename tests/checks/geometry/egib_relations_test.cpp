// Parcels, boundary points, buildings and precincts checked against each other.
#include "egib_relations.h"
#include "gml_feed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

using namespace geometry;

namespace {

constexpr double N0 = 5800000, E0 = 6500000;

// A rectangle in zone 6, given by its offsets north and east of (N0, E0).
ReadGeometry Box(double n1, double e1, double n2, double e2)
{
    auto p = [](double n, double e) {
        return std::to_string(N0 + n) + " " + std::to_string(E0 + e) + " ";
    };
    return FeedOne(Gml("<gml:Polygon srsName=\"EPSG:2177\"><gml:exterior><gml:LinearRing>"
                       "<gml:posList>"
                       + p(n1, e1) + p(n1, e2) + p(n2, e2) + p(n2, e1) + p(n1, e1)
                       + "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon>"))
        .Geometry;
}

Position At(double n, double e)
{
    return {N0 + n, E0 + e};
}

// One call that fills tables: the delivery as the pass would meet it, object by object.
using Step = std::function<void(EgibTables &)>;

// Four parcels (0-3) of a hectare in a 2 x 2 grid, with their nine corners as boundary points
// (100-108), in one precinct (50), and two buildings: one on parcel 0, one across 0 and 1.
std::vector<Step> SoundDelivery()
{
    std::vector<Step> steps;
    steps.push_back([](EgibTables &t) { t.AddPrecinct(50, Box(0, 0, 200, 200)); });
    for (std::uint32_t k = 0; k < 9; ++k)
        steps.push_back([k](EgibTables &t) {
            t.AddBoundaryPoint(100 + k, At(100.0 * (k / 3), 100.0 * (k % 3)));
        });
    for (std::uint32_t r = 0; r < 2; ++r)
        for (std::uint32_t c = 0; c < 2; ++c)
            steps.push_back([r, c](EgibTables &t) {
                const std::uint32_t parcel = r * 2 + c;
                t.AddParcel(parcel, Box(100.0 * r, 100.0 * c, 100.0 * r + 100, 100.0 * c + 100));
                for (std::uint32_t dr = 0; dr < 2; ++dr)
                    for (std::uint32_t dc = 0; dc < 2; ++dc)
                        t.AddParcelPoint(parcel, 100 + (r + dr) * 3 + c + dc);
                t.AddParcelPrecinct(parcel, 50);
            });
    steps.push_back([](EgibTables &t) {
        t.AddBuilding(60, Box(10, 10, 20, 20));
        t.AddBuildingParcel(60, 0);
        t.AddBuilding(61, Box(10, 90, 20, 110));
        t.AddBuildingParcel(61, 0);
        t.AddBuildingParcel(61, 1);
    });
    return steps;
}

std::vector<Step> PlantedDelivery()
{
    std::vector<Step> steps = SoundDelivery();
    // Parcel 4 reaches 10 m into parcel 0; its corners have points (109-112).
    steps.push_back([](EgibTables &t) {
        t.AddParcel(4, Box(-10, 0, 10, 100));
        const Position corners[] = {At(-10, 0), At(-10, 100), At(10, 0), At(10, 100)};
        for (std::uint32_t k = 0; k < 4; ++k)
            t.AddBoundaryPoint(109 + k, corners[k]);
    });
    // Parcel 1 names a point 50 m from its nearest corner.
    steps.push_back([](EgibTables &t) {
        t.AddBoundaryPoint(113, At(50, 205));
        t.AddParcelPoint(1, 113);
    });
    // Parcel 5, east of the precinct, names it; its corner (100, 300) has no point.
    steps.push_back([](EgibTables &t) {
        t.AddParcel(5, Box(0, 200, 100, 300));
        t.AddBoundaryPoint(114, At(0, 300));
        t.AddParcelPrecinct(5, 50);
    });
    // Building 62 stands on parcel 1 but names parcel 0.
    steps.push_back([](EgibTables &t) {
        t.AddBuilding(62, Box(10, 110, 20, 120));
        t.AddBuildingParcel(62, 0);
    });
    return steps;
}

std::vector<GeometryFinding> RunRules(const std::vector<Step> &steps, std::size_t parts)
{
    std::vector<EgibTables> tables(parts);
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i](tables[i * parts / steps.size()]);
    for (std::size_t k = 1; k < parts; ++k)
        tables[0].Append(tables[k]);
    return CheckEgibRelations(tables[0], GeometrySettings {});
}

auto Key(const GeometryFinding &f)
{
    return std::make_tuple(
        f.Rule, f.Object, f.OtherObject, f.HasPoint, f.Point.First, f.Point.Second, f.Value);
}

} // namespace

TEST(EgibRelations, ASoundDeliveryGivesNoFinding)
{
    EXPECT_TRUE(RunRules(SoundDelivery(), 1).empty());
}

// Convex neighbours that share an edge are told apart without an overlay: a 3 x 3 grid of
// parallelograms, whose envelopes overlap.
TEST(EgibRelations, ConvexNeighboursNeedNoOverlay)
{
    auto corner = [](int r, int c) { return At(100.0 * r, 100.0 * c + 30.0 * r); };
    EgibTables tables;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            ReadGeometry g = Box(0, 0, 1, 1);
            g.Patches[0].Exterior.Positions = {corner(r, c), corner(r, c + 1), corner(r + 1, c + 1),
                corner(r + 1, c), corner(r, c)};
            tables.AddParcel(std::uint32_t(r * 3 + c), g);
        }
    RelationStats stats;
    EXPECT_TRUE(CheckEgibRelations(tables, GeometrySettings {}, &stats).empty());
    EXPECT_EQ(stats.NeighbourPairs, 6u); // the neighbours in each row
    EXPECT_EQ(stats.Overlays, 0u);
}

TEST(EgibRelations, EachPlantedFaultIsFoundOnceWithItsObjectAndPoint)
{
    const std::vector<GeometryFinding> found = RunRules(PlantedDelivery(), 1);
    struct Expected
    {
        GeometryRule Rule;
        std::uint32_t Object, Other;
        double Value;
    };
    using enum GeometryRule;
    const Expected expected[] = {
        {ParcelOverlap, 0, 4, 1000},
        {BoundaryPointNotOnVertex, 1, 113, std::hypot(50.0, 5.0)},
        {ParcelOverlap, 4, 0, 1000},
        {VertexWithoutBoundaryPoint, 5, 0, 0},
        {ParcelOutsidePrecinct, 5, 50, 10000},
        {BuildingOutsideParcels, 62, 0, 100},
    };
    ASSERT_EQ(found.size(), std::size(expected));
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].Rule, expected[i].Rule);
        EXPECT_EQ(found[i].Object, expected[i].Object);
        EXPECT_EQ(found[i].OtherObject, expected[i].Other);
        EXPECT_NEAR(found[i].Value, expected[i].Value, 1e-6);
        ASSERT_TRUE(found[i].HasPoint);
    }
    // Each point lies in what it points at: the overlap, the building's part outside, the
    // parcel's part outside the precinct; the stray point and the bare corner as they are.
    auto inside = [](const Position &p, double n1, double e1, double n2, double e2) {
        return p.First > N0 + n1 && p.First < N0 + n2 && p.Second > E0 + e1 && p.Second < E0 + e2;
    };
    EXPECT_TRUE(inside(found[0].Point, 0, 0, 10, 100));
    EXPECT_EQ(found[1].Point, At(50, 205));
    EXPECT_EQ(found[3].Point, At(100, 300));
    EXPECT_TRUE(inside(found[4].Point, 0, 200, 100, 300));
    EXPECT_TRUE(inside(found[5].Point, 10, 110, 20, 120));
}

TEST(EgibRelations, PartsGiveTheFindingsOfOnePiece)
{
    const std::vector<GeometryFinding> whole = RunRules(PlantedDelivery(), 1);
    for (std::size_t parts : {2u, 3u, 7u}) {
        const std::vector<GeometryFinding> split = RunRules(PlantedDelivery(), parts);
        ASSERT_EQ(split.size(), whole.size()) << parts;
        for (std::size_t i = 0; i < whole.size(); ++i)
            EXPECT_EQ(Key(split[i]), Key(whole[i])) << parts;
    }
}
