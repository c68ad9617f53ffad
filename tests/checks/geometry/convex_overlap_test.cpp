// The area shared by two outlines, worked out by clipping, against GEOS's overlay.
#include "convex_overlap.h"
#include "geos_build.h"

#include <gtest/gtest.h>

#include <random>

using namespace geometry;

namespace {

double GeosSharedArea(
    const GeosContext &context, const std::vector<Position> &a, const std::vector<Position> &b)
{
    auto polygon = [&](const std::vector<Position> &ring) {
        SurfacePatch patch;
        patch.Exterior.Positions = ring;
        patch.Exterior.Pieces.push_back({PieceKind::Line, 0, std::uint32_t(ring.size()), 0});
        return PolygonOf(context, patch);
    };
    GeosGeometry ga = polygon(a), gb = polygon(b);
    GeosGeometry shared = Own(context, GEOSIntersection_r(context.Handle(), ga.get(), gb.get()));
    double area = 0;
    GEOSArea_r(context.Handle(), shared.get(), &area);
    return area;
}

} // namespace

// Random quadrilaterals in zone 6, convex or not, either way round, some sharing corners, some
// the same: wherever the clipping answers, it answers as the overlay does.
TEST(ConvexOverlap, TheClippedAreaIsTheOverlaysArea)
{
    const GeosContext context;
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> offset(-30, 30);
    std::uniform_int_distribution<int> coin(0, 3);
    int answered = 0;
    for (int round = 0; round < 3000; ++round) {
        auto quad = [&] {
            std::vector<Position> ring;
            for (int k = 0; k < 4; ++k)
                ring.push_back({5800000 + offset(random), 6500000 + offset(random)});
            ring.push_back(ring.front());
            return ring;
        };
        std::vector<Position> a = quad(), b = quad();
        if (coin(random) == 0) // b shares a's edge
            b[0] = a[1], b[1] = a[0], b[4] = b[0];
        if (coin(random) == 0)
            b = a;
        if (coin(random) == 0)
            std::reverse(b.begin(), b.end());
        SurfacePatch probe;
        // Only simple rings: a crossing quadrilateral is the validity checks' business.
        auto simple = [&](const std::vector<Position> &ring) {
            probe.Exterior.Positions = ring;
            probe.Exterior.Pieces = {{PieceKind::Line, 0, 5, 0}};
            GeosGeometry g = PolygonOf(context, probe);
            return g && GEOSisValid_r(context.Handle(), g.get()) == 1;
        };
        if (!simple(a) || !simple(b))
            continue;
        const std::optional<double> clipped
            = SharedArea(std::span(a).first(4), std::span(b).first(4));
        if (!clipped)
            continue;
        ++answered;
        EXPECT_NEAR(*clipped, GeosSharedArea(context, a, b), 1e-4) << round;
    }
    EXPECT_GT(answered, 500);
}

TEST(ConvexOverlap, NoAnswerWhenNeitherIsConvex)
{
    // Two L-shapes, and a star whose corners turn one way all round, twice.
    const std::vector<Position> l1
        = {{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}, {0, 0}};
    const std::vector<Position> l2
        = {{5, 5}, {5, 25}, {15, 25}, {15, 15}, {25, 15}, {25, 5}, {5, 5}};
    auto open
        = [](const std::vector<Position> &ring) { return std::span(ring).first(ring.size() - 1); };
    EXPECT_FALSE(SharedArea(open(l1), open(l2)));
    const std::vector<Position> star = {{0, 10}, {6, -8}, {-9.5, 3}, {9.5, 3}, {-6, -8}, {0, 10}};
    EXPECT_FALSE(SharedArea(open(star), open(l1)));
}
