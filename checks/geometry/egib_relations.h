// The EGiB rules between objects of one delivery, run after the pass on compact tables:
// overlapping parcels, boundary points, buildings on their parcels, parcels in their precincts.
#pragma once

#include "geometry_findings.h"
#include "geometry_settings.h"
#include "outline_store.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace geometry {

// What the pass keeps of the delivery's parcels, boundary points, buildings and precincts. An
// object is named by its number in the delivery; a reference is a pair of numbers, resolved
// by the caller from the property's xlink:href.
class EgibTables
{
public:
    void AddParcel(std::uint32_t object, const ReadGeometry &geometry);
    void AddBoundaryPoint(std::uint32_t object, const Position &position);
    void AddBuilding(std::uint32_t object, const ReadGeometry &geometry);
    void AddPrecinct(std::uint32_t object, const ReadGeometry &geometry);
    // punktGranicyDzialki, dzialkaZabudowana, lokalizacjaDzialki.
    void AddParcelPoint(std::uint32_t parcel, std::uint32_t point);
    void AddBuildingParcel(std::uint32_t building, std::uint32_t parcel);
    void AddParcelPrecinct(std::uint32_t parcel, std::uint32_t precinct);

    // Another part's tables appended, its object numbers moved up by objectOffset.
    void Append(const EgibTables &other, std::uint32_t objectOffset = 0);

private:
    friend class EgibRelations;
    struct Surface
    {
        std::uint32_t Object;
        std::uint32_t Outline;
    };
    struct Point
    {
        std::uint32_t Object;
        Position At;
    };
    OutlineStore FOutlines;
    std::vector<Surface> FParcels, FBuildings, FPrecincts;
    std::vector<Point> FPoints;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> FParcelPoints, FBuildingParcels,
        FParcelPrecincts;
};

// How much of the work went to the geometry library's overlays (what the convex shortcut spares).
struct RelationStats
{
    std::size_t NeighbourPairs = 0; // parcels whose envelopes share more than the tolerance
    std::size_t Overlays = 0; // pairs given to GEOS to work out their shared area
};

// Runs the rules on the tables; the findings come in an order that does not depend on how
// the pass was split into parts.
std::vector<GeometryFinding> CheckEgibRelations(
    EgibTables &tables, const GeometrySettings &settings, RelationStats *stats = nullptr);

} // namespace geometry
