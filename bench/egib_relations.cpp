// The EGiB rules between objects on a large delivery: a grid of parcels with their boundary
// points, buildings and precincts, made in memory; CPU time and memory of the rules.
#include "egib_relations.h"
#include "bench_measure.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace geometry;

namespace {

// Measures what the EGiB relation rules cost on a made-up delivery. The program shifts a grid of
// corners, fills the tables with points, precincts, parcels and buildings derived from it, and
// then runs the rules once over the full tables. Outline turns a closed ring into a surface of one
// patch with a straight-line exterior. CPU time is read before the filling, after it and after the
// rules, so that the two phases are reported apart.
ReadGeometry Outline(const std::vector<Position> &ring)
{
    ReadGeometry g;
    g.Shape = GeometryShape::Surface;
    g.Epsg = 2177;
    SurfacePatch patch;
    patch.Exterior.Positions = ring;
    patch.Exterior.Pieces.push_back({PieceKind::Line, 0, std::uint32_t(ring.size()), 0});
    g.Patches.push_back(std::move(patch));
    return g;
}

} // namespace

int main(int argc, char **argv)
{
    const int side = argc > 1 ? std::atoi(argv[1]) : 1000; // parcels along each side
    const int precinctSide = 100; // parcels along a precinct's side
    const double cell = 20; // m
    // The fixed seed repeats the same grid from run to run, so that timings can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-3, 3);
    // The grid's corners, moved a little so that no two parcels are alike.
    std::vector<Position> corners(std::size_t(side + 1) * (side + 1));
    // The outermost rows and columns keep their place across the border, which leaves the
    // delivery's outer edge straight. Neighbouring parcels read the same shifted corner, so their
    // shared edges match exactly.
    for (int r = 0; r <= side; ++r)
        for (int c = 0; c <= side; ++c)
            corners[std::size_t(r) * (side + 1) + c]
                = {5800000 + r * cell + (r % side ? jitter(random) : 0),
                    6500000 + c * cell + (c % side ? jitter(random) : 0)};
    auto corner = [&](int r, int c) { return corners[std::size_t(r) * (side + 1) + c]; };
    const double start = bench::CpuSeconds();
    // The peak restarts once the corners exist, so the figures leave out the memory already taken
    // by the grid.
    bench::ResetPeak();
    const double before = bench::StatusMb("VmRSS:");
    EgibTables tables;
    std::uint32_t object = 0;
    // Parcels count up from 0, while buildings, precincts and points start at 2^28, 2^29 and 2^30.
    // The numbers stay distinct as long as no kind grows into the next range; 1000 parcels a side
    // use only 1,000,000.
    const std::uint32_t pointBase = 1u << 30;
    for (int r = 0; r <= side; ++r)
        for (int c = 0; c <= side; ++c)
            tables.AddBoundaryPoint(pointBase + std::uint32_t(r * (side + 1) + c), corner(r, c));
    // Rounded up, so a last, narrower precinct takes the rest: a side of 250 gives 3, the third 50
    // parcels wide.
    const int precincts = (side + precinctSide - 1) / precinctSide;
    const std::uint32_t precinctBase = 1u << 29;
    for (int pr = 0; pr < precincts; ++pr)
        for (int pc = 0; pc < precincts; ++pc) {
            // The precinct's outline runs along its parcels' outer edges.
            const int r0 = pr * precinctSide, c0 = pc * precinctSide;
            const int r1 = std::min(side, r0 + precinctSide),
                      c1 = std::min(side, c0 + precinctSide);
            std::vector<Position> ring;
            // Each of the four loops stops before its last corner, which the next loop adds, so no
            // corner comes twice before the ring is closed. A full precinct gives 400 corners and
            // the closing one.
            for (int c = c0; c < c1; ++c)
                ring.push_back(corner(r0, c));
            for (int r = r0; r < r1; ++r)
                ring.push_back(corner(r, c1));
            for (int c = c1; c > c0; --c)
                ring.push_back(corner(r1, c));
            for (int r = r1; r > r0; --r)
                ring.push_back(corner(r, c0));
            ring.push_back(ring.front());
            tables.AddPrecinct(precinctBase + std::uint32_t(pr * precincts + pc), Outline(ring));
        }
    std::uint32_t buildings = 0;
    const std::uint32_t buildingBase = 1u << 28;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const std::uint32_t parcel = object++;
            tables.AddParcel(parcel,
                Outline({corner(r, c), corner(r, c + 1), corner(r + 1, c + 1), corner(r + 1, c),
                    corner(r, c)}));
            // The numbers must follow the same row width, side + 1, as when the points were added:
            // with side 1000, parcel (0, 0) takes points 0, 1, 1002 and 1001 above pointBase.
            for (auto [dr, dc] : {std::pair {0, 0}, {0, 1}, {1, 1}, {1, 0}})
                tables.AddParcelPoint(
                    parcel, pointBase + std::uint32_t((r + dr) * (side + 1) + c + dc));
            tables.AddParcelPrecinct(parcel,
                precinctBase + std::uint32_t((r / precinctSide) * precincts + c / precinctSide));
            if ((r + c) % 3 == 0) {
                // A building of 8 by 8 m in the parcel's middle.
                const Position m = {(corner(r, c).First + corner(r + 1, c + 1).First) / 2,
                    (corner(r, c).Second + corner(r + 1, c + 1).Second) / 2};
                const std::uint32_t building = buildingBase + buildings++;
                // The building cannot leave its parcel: corners move by at most 3 m, so the middle
                // lies 7 to 13 m into the 20 m cell and the walls 3 to 17 m.
                tables.AddBuilding(building,
                    Outline({{m.First - 4, m.Second - 4}, {m.First - 4, m.Second + 4},
                        {m.First + 4, m.Second + 4}, {m.First + 4, m.Second - 4},
                        {m.First - 4, m.Second - 4}}));
                tables.AddBuildingParcel(building, parcel);
            }
        }
    const double filled = bench::CpuSeconds();
    const double tablesMb = bench::StatusMb("VmRSS:") - before;
    RelationStats stats;
    const std::vector<GeometryFinding> findings
        = CheckEgibRelations(tables, GeometrySettings {}, &stats);
    const double done = bench::CpuSeconds();
    std::printf("parcels %d, boundary points %d, buildings %u, precincts %d\n", side * side,
        (side + 1) * (side + 1), buildings, precincts * precincts);
    std::printf("tables: %.1f s CPU, %.0f MB; rules between objects: %.1f s CPU; peak %.0f MB "
                "above the start; findings %zu; neighbour pairs %zu, overlays %zu\n",
        filled - start, tablesMb, done - filled, bench::StatusMb("VmHWM:") - before,
        findings.size(), stats.NeighbourPairs, stats.Overlays);
    return 0;
}
