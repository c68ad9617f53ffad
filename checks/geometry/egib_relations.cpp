// Parcels, boundary points, buildings and precincts checked against each other on an STRtree.
#include "egib_relations.h"

#include "convex_overlap.h"
#include "geos_build.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace geometry {

// Gathers parcels, buildings, precincts, boundary points and the references between them, then
// reports where their geometries contradict each other. A surface row pairs an object number with
// an outline number in FOutlines, from which the checks take bounds, vertices and GEOS geometries.
// Run sorts the tables first, because Find searches by halving and Buildings walks runs of equal
// keys. The checks then append to one list of findings, which is sorted at the end. Append joins
// two sets of tables by shifting the numbers of the second.
void EgibTables::AddParcel(std::uint32_t object, const ReadGeometry &geometry)
{
    // A surface without patches or marked incomplete gets no row; Find then returns null for it
    // and the checks that look it up pass over it.
    if (!geometry.Patches.empty() && !geometry.Incomplete)
        FParcels.push_back({object, FOutlines.Add(geometry.Patches)});
}

void EgibTables::AddBoundaryPoint(std::uint32_t object, const Position &position)
{
    FPoints.push_back({object, position});
}

void EgibTables::AddBuilding(std::uint32_t object, const ReadGeometry &geometry)
{
    if (!geometry.Patches.empty() && !geometry.Incomplete)
        FBuildings.push_back({object, FOutlines.Add(geometry.Patches)});
}

void EgibTables::AddPrecinct(std::uint32_t object, const ReadGeometry &geometry)
{
    if (!geometry.Patches.empty() && !geometry.Incomplete)
        FPrecincts.push_back({object, FOutlines.Add(geometry.Patches)});
}

// Holds object numbers, not rows, so the reference may be added before the objects it names, or
// name one that never gets a row.
void EgibTables::AddParcelPoint(std::uint32_t parcel, std::uint32_t point)
{
    FParcelPoints.emplace_back(parcel, point);
}

void EgibTables::AddBuildingParcel(std::uint32_t building, std::uint32_t parcel)
{
    FBuildingParcels.emplace_back(building, parcel);
}

void EgibTables::AddParcelPrecinct(std::uint32_t parcel, std::uint32_t precinct)
{
    FParcelPrecincts.emplace_back(parcel, precinct);
}

void EgibTables::Append(const EgibTables &other, std::uint32_t objectOffset)
{
    // Taken before the outlines are joined, since it is the shift for the other tables' outline
    // numbers: with 3 outlines here, the other's outline 0 becomes 3.
    const std::uint32_t outlines = FOutlines.Size();
    FOutlines.Append(other.FOutlines);
    auto shifted = [&](std::vector<Surface> &to, const std::vector<Surface> &from) {
        for (const Surface &s : from)
            to.push_back({s.Object + objectOffset, s.Outline + outlines});
    };
    shifted(FParcels, other.FParcels);
    shifted(FBuildings, other.FBuildings);
    shifted(FPrecincts, other.FPrecincts);
    for (const Point &p : other.FPoints)
        FPoints.push_back({p.Object + objectOffset, p.At});
    // Both ends of a reference move by the same offset, so the other tables must number their
    // objects in one common sequence.
    auto pairs = [&](auto &to, const auto &from) {
        for (const auto &[a, b] : from)
            to.emplace_back(a + objectOffset, b + objectOffset);
    };
    pairs(FParcelPoints, other.FParcelPoints);
    pairs(FBuildingParcels, other.FBuildingParcels);
    pairs(FParcelPrecincts, other.FParcelPrecincts);
}

// Runs the checks once over tables it only refers to; tables and settings must outlive it, and the
// tables come out reordered.
class EgibRelations
{
public:
    EgibRelations(EgibTables &tables, const GeometrySettings &settings)
        : T(tables)
        , S(settings)
    {
    }

    std::vector<GeometryFinding> Run()
    {
        Sort();
        Overlaps();
        NamedPoints();
        UnnamedVertices();
        Buildings();
        Precincts();
        // Orders the findings by what they say, not by which check found them first; the point
        // separates several findings of one rule on one object.
        std::sort(F.begin(), F.end(), [](const GeometryFinding &a, const GeometryFinding &b) {
            return std::tie(a.Object, a.Rule, a.OtherObject, a.Point.First, a.Point.Second)
                < std::tie(b.Object, b.Rule, b.OtherObject, b.Point.First, b.Point.Second);
        });
        // Leaves F moved from, so an object of this class serves a single Run.
        return std::move(F);
    }

private:
    using Surface = EgibTables::Surface;

    // Rows go by object for Find; pairs go by their first member, then the second, which puts the
    // parcels of one building next to each other.
    void Sort()
    {
        auto byObject = [](const auto &a, const auto &b) { return a.Object < b.Object; };
        std::sort(T.FParcels.begin(), T.FParcels.end(), byObject);
        std::sort(T.FBuildings.begin(), T.FBuildings.end(), byObject);
        std::sort(T.FPrecincts.begin(), T.FPrecincts.end(), byObject);
        std::sort(T.FPoints.begin(), T.FPoints.end(), byObject);
        std::sort(T.FParcelPoints.begin(), T.FParcelPoints.end());
        std::sort(T.FBuildingParcels.begin(), T.FBuildingParcels.end());
        std::sort(T.FParcelPrecincts.begin(), T.FParcelPrecincts.end());
    }

    template <typename Row>
    static const Row *Find(const std::vector<Row> &rows, std::uint32_t object)
    {
        // Needs the order made by Sort. Where several rows carry the object, the first of them is
        // returned.
        const auto it = std::lower_bound(rows.begin(), rows.end(), object,
            [](const Row &row, std::uint32_t o) { return row.Object < o; });
        return it != rows.end() && it->Object == object ? &*it : nullptr;
    }

    // The part of a that lies outside b (or inside b, with inside), when larger than the
    // tolerance: its area and a point in it.
    bool Beyond(const GEOSGeometry *a, const GEOSGeometry *b, bool inside, GeometryFinding &f)
    {
        // With inside the order of a and b does not matter to the area; without it, a is the shape
        // being checked and b the ground it should keep to.
        GeosGeometry part = Own(
            G, inside ? GEOSIntersection_r(G.Handle(), a, b) : GEOSDifference_r(G.Handle(), a, b));
        double area = 0;
        // An overlay or area that GEOS could not work out counts as nothing to report, like one of
        // exactly the tolerance.
        if (!part || GEOSArea_r(G.Handle(), part.get(), &area) != 1 || area <= S.AreaTolerance)
            return false;
        f.Value = area;
        // A point on the surface lies within the part even where its centroid would fall outside,
        // as in a bent strip.
        GeosGeometry point = Own(G, GEOSPointOnSurface_r(G.Handle(), part.get()));
        f.HasPoint = PositionOf(G, point.get(), f.Point);
        return true;
    }

    void Overlaps()
    {
        // The tree must hold the whole set of boxes before the first query: an STRtree is built
        // then and takes no more insertions.
        GeosTree tree = MakeTree(G);
        for (std::size_t i = 0; i < T.FParcels.size(); ++i) {
            const Envelope e = T.FOutlines.Bounds(T.FParcels[i].Outline);
            GeosGeometry box = Own(G,
                GEOSGeom_createRectangle_r(
                    G.Handle(), e.MinFirst, e.MinSecond, e.MaxFirst, e.MaxSecond));
            // The item is the row's index packed into a pointer, never an address to follow;
            // FParcels must therefore keep its order while the tree is in use.
            GEOSSTRtree_insert_r(G.Handle(), tree.get(), box.get(),
                reinterpret_cast<void *>(static_cast<std::uintptr_t>(i)));
        }
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < T.FParcels.size(); ++i) {
            const Envelope e = T.FOutlines.Bounds(T.FParcels[i].Outline);
            GeosGeometry box = Own(G,
                GEOSGeom_createRectangle_r(
                    G.Handle(), e.MinFirst, e.MinSecond, e.MaxFirst, e.MaxSecond));
            candidates.clear();
            GEOSSTRtree_query_r(
                G.Handle(), tree.get(), box.get(),
                [](void *item, void *data) {
                    static_cast<std::vector<std::size_t> *>(data)->push_back(
                        static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(item)));
                },
                &candidates);
            // The query also returns the parcel itself and earlier ones. Keeping j > i handles a
            // pair once: parcels 2 and 5 meet at i = 2 only.
            std::erase_if(candidates, [i](std::size_t j) { return j <= i; });
            if (candidates.empty())
                continue;
            std::sort(candidates.begin(), candidates.end());
            GeosGeometry a = T.FOutlines.Geometry(G, T.FParcels[i].Outline);
            if (!a)
                continue;
            for (std::size_t j : candidates) {
                const Envelope o = T.FOutlines.Bounds(T.FParcels[j].Outline);
                // Width and height of the rectangle common to both bounds. The shared area cannot
                // exceed it, so a strip 0.01 wide and 30 long shares at most 0.3 and is dropped
                // when the tolerance is 0.5.
                const double w
                    = std::min(e.MaxFirst, o.MaxFirst) - std::max(e.MinFirst, o.MinFirst);
                const double h
                    = std::min(e.MaxSecond, o.MaxSecond) - std::max(e.MinSecond, o.MinSecond);
                if (w * h <= S.AreaTolerance)
                    continue;
                // Counts pairs whose bounds overlap by more than the tolerance; Overlays counts
                // those of them that still need GEOS.
                ++Stats.NeighbourPairs;
                // Neighbours mostly share an edge and nothing more; where one is convex, its
                // edges clip the other and tell so without an overlay.
                const auto ra = T.FOutlines.SingleRing(T.FParcels[i].Outline);
                const auto rb = T.FOutlines.SingleRing(T.FParcels[j].Outline);
                // The clipped area can only dismiss a pair. When it is over the tolerance, or
                // neither ring is convex, the overlay below decides and supplies the point.
                if (!ra.empty() && !rb.empty())
                    if (const auto shared = SharedArea(ra, rb);
                        shared && *shared <= S.AreaTolerance)
                        continue;
                ++Stats.Overlays;
                GeosGeometry b = T.FOutlines.Geometry(G, T.FParcels[j].Outline);
                GeometryFinding f;
                if (!b || !Beyond(a.get(), b.get(), true, f))
                    continue;
                f.Rule = GeometryRule::ParcelOverlap;
                f.Object = T.FParcels[i].Object;
                f.OtherObject = T.FParcels[j].Object;
                F.push_back(f);
                // Both parcels name the overlap.
                std::swap(f.Object, f.OtherObject);
                // Parcels 4 and 9 thus give 4 with 9 and 9 with 4, with the same area and point.
                F.push_back(f);
            }
        }
    }

    // A boundary point a parcel names lies on one of its vertices.
    void NamedPoints()
    {
        for (const auto &[parcelObject, pointObject] : T.FParcelPoints) {
            const Surface *parcel = Find(T.FParcels, parcelObject);
            const EgibTables::Point *point = Find(T.FPoints, pointObject);
            // A reference to a parcel without a usable outline, or to a point not in the tables,
            // cannot be measured and is passed over here.
            if (parcel == nullptr || point == nullptr)
                continue;
            double nearest = HUGE_VAL;
            T.FOutlines.ForEachVertex(parcel->Outline, [&](const Position &v) {
                nearest = std::min(
                    nearest, std::hypot(v.First - point->At.First, v.Second - point->At.Second));
            });
            // A distance equal to the tolerance still passes; a larger one goes into the finding
            // as its value.
            if (nearest <= S.PositionTolerance)
                continue;
            F.push_back({.Rule = GeometryRule::BoundaryPointNotOnVertex,
                .Point = point->At,
                .HasPoint = true,
                .Value = nearest,
                .Object = parcelObject,
                .OtherObject = pointObject});
        }
    }

    // Each vertex of a parcel has a boundary point of the delivery at it; said only when the
    // delivery holds boundary points at all.
    void UnnamedVertices()
    {
        if (T.FPoints.empty())
            return;
        // A copy, because FPoints must stay in object order for Find while this search needs the
        // order of the first coordinate.
        std::vector<Position> points;
        points.reserve(T.FPoints.size());
        for (const EgibTables::Point &p : T.FPoints)
            points.push_back(p.At);
        std::sort(points.begin(), points.end(),
            [](const Position &a, const Position &b) { return a.First < b.First; });
        const double tolerance = S.PositionTolerance;
        for (const Surface &parcel : T.FParcels)
            T.FOutlines.ForEachVertex(parcel.Outline, [&](const Position &v) {
                // Starts at the first point that could be near enough. For a vertex at 100 with
                // tolerance 0.1 only points from 99.9 to 100.1 are visited, and the true distance
                // then rules out those too far away in the second coordinate.
                auto it = std::lower_bound(points.begin(), points.end(), v.First - tolerance,
                    [](const Position &p, double first) { return p.First < first; });
                for (; it != points.end() && it->First <= v.First + tolerance; ++it)
                    if (std::hypot(it->First - v.First, it->Second - v.Second) <= tolerance)
                        return;
                // Reached only when no point was near: the return above leaves the lambda, thus
                // this vertex, not the whole check. A corner shared by two parcels is reported for
                // both.
                F.push_back({.Rule = GeometryRule::VertexWithoutBoundaryPoint,
                    .Point = v,
                    .HasPoint = true,
                    .Object = parcel.Object});
            });
    }

    // A building lies on the union of the parcels its dzialkaZabudowana names.
    void Buildings()
    {
        const auto &pairs = T.FBuildingParcels;
        // No step in the loop head: the inner loop moves i past the building's pairs, at least one
        // each time, so the continues below cannot stall it.
        for (std::size_t i = 0; i < pairs.size();) {
            const std::uint32_t buildingObject = pairs[i].first;
            std::vector<GeosGeometry> parcels;
            for (; i < pairs.size() && pairs[i].first == buildingObject; ++i)
                if (const Surface *p = Find(T.FParcels, pairs[i].second))
                    if (GeosGeometry g = T.FOutlines.Geometry(G, p->Outline))
                        parcels.push_back(std::move(g));
            const Surface *building = Find(T.FBuildings, buildingObject);
            if (building == nullptr || parcels.empty())
                continue;
            GeosGeometry shape = T.FOutlines.Geometry(G, building->Outline);
            // Several parcels must be merged first, since a building standing across two of them
            // is covered by neither alone.
            GeosGeometry ground = parcels.size() == 1 ? std::move(parcels.front()) : Union(parcels);
            if (!shape || !ground)
                continue;
            GeosPrepared prepared = Prepare(G, ground.get());
            // Covers accepts a building that touches the edge of the ground. Any answer but 1, a
            // GEOS error included, goes on to the measured difference, which ignores slivers
            // within the tolerance.
            if (prepared && GEOSPreparedCovers_r(G.Handle(), prepared.get(), shape.get()) == 1)
                continue;
            GeometryFinding f;
            if (!Beyond(shape.get(), ground.get(), false, f))
                continue;
            f.Rule = GeometryRule::BuildingOutsideParcels;
            f.Object = buildingObject;
            F.push_back(f);
        }
    }

    // Returns null when the collection or the union fails, and the caller then skips the building.
    GeosGeometry Union(std::vector<GeosGeometry> &parts)
    {
        GeosGeometry collection = CollectionOf(G, GEOS_GEOMETRYCOLLECTION, parts);
        return collection ? Own(G, GEOSUnaryUnion_r(G.Handle(), collection.get())) : GeosGeometry();
    }

    // A parcel lies in the precinct its lokalizacjaDzialki names, where the delivery holds the
    // precinct's geometry.
    void Precincts()
    {
        // Sorted anew by precinct in a copy, so that a precinct's geometry is built and prepared
        // once for the parcels that name it.
        auto pairs = T.FParcelPrecincts;
        std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
            return std::tie(a.second, a.first) < std::tie(b.second, b.first);
        });
        for (std::size_t i = 0; i < pairs.size();) {
            const std::uint32_t precinctObject = pairs[i].second;
            const Surface *precinct = Find(T.FPrecincts, precinctObject);
            GeosGeometry area
                = precinct ? T.FOutlines.Geometry(G, precinct->Outline) : GeosGeometry();
            // A prepared geometry refers to its source, so area has to live as long as prepared
            // does; declared first, it is destroyed last.
            GeosPrepared prepared = area ? Prepare(G, area.get()) : GeosPrepared();
            for (; i < pairs.size() && pairs[i].second == precinctObject; ++i) {
                const Surface *parcel = Find(T.FParcels, pairs[i].first);
                // Tested inside the loop, not before it, because i must still pass the pairs of a
                // precinct that has no geometry.
                if (!area || !prepared || parcel == nullptr)
                    continue;
                GeosGeometry shape = T.FOutlines.Geometry(G, parcel->Outline);
                if (!shape || GEOSPreparedCovers_r(G.Handle(), prepared.get(), shape.get()) == 1)
                    continue;
                GeometryFinding f;
                if (!Beyond(shape.get(), area.get(), false, f))
                    continue;
                f.Rule = GeometryRule::ParcelOutsidePrecinct;
                f.Object = parcel->Object;
                f.OtherObject = precinctObject;
                F.push_back(f);
            }
        }
    }

public:
    // Filled by Overlaps alone, hence meaningful only after Run.
    RelationStats Stats;

private:
    EgibTables &T;
    const GeometrySettings &S;
    // A GEOS context must not be used by two threads at once, so an object of this class belongs
    // to one thread.
    GeosContext G;
    std::vector<GeometryFinding> F;
};

// Reorders the caller's tables in place; stats may be null when the counts are not wanted.
std::vector<GeometryFinding> CheckEgibRelations(
    EgibTables &tables, const GeometrySettings &settings, RelationStats *stats)
{
    EgibRelations relations(tables, settings);
    std::vector<GeometryFinding> findings = relations.Run();
    if (stats != nullptr)
        *stats = relations.Stats;
    return findings;
}

} // namespace geometry
