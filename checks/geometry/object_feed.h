// What one object of a delivery gives the geometry checks as it is read: its geometries, and
// for a parcel its recorded area; checked when the object ends.
#pragma once

#include "egib_relations.h"
#include "geometry_reader.h"
#include "object_geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace geometry {

// The EGiB objects the rules between objects look at.
enum class EgibKind : std::uint8_t { Other, Parcel, BoundaryPoint, Building, Precinct };

// The kind of a feature type, from its element's local name.
EgibKind KindOfFeature(std::string_view localName);

// What one part of a reading keeps for the geometry checks: the tables of the rules between
// objects, the systems met and the findings made on single objects. Parts append theirs in
// document order.
struct GeometryTables
{
    EgibTables Egib;
    SystemTally Systems;
    std::vector<GeometryFinding> Findings;
    // other's object numbers move up by objectOffset, its lines pass through place (a part's
    // line to the file's) when given.
    void Append(const GeometryTables &other, std::uint32_t objectOffset = 0,
        const std::function<std::uint64_t(std::uint64_t)> &place = {});
};

// Fed with the elements of one object from its first property to its end: depth 1 for a
// property, 2 for its child and so on; gml tells an element of the GML namespace.
class ObjectFeed
{
public:
    void Start(EgibKind kind, std::uint32_t object);
    // uom: the element's uom attribute (poleEwidencyjne), empty elsewhere.
    void ElementStarted(bool gml, std::string_view localName, const GeometryAttributes &attributes,
        std::string_view uom, std::size_t depth, std::uint64_t line);
    // text: the element's text where it is one the checks read (coordinates, the area and its
    // precision), otherwise empty.
    void ElementEnded(bool gml, std::u16string_view text, std::size_t depth);
    // Runs the checks of the object's geometries, keeps what the rules between objects need and
    // appends the findings, each on the object.
    void End(GeometryTools &tools, const GeometrySettings &settings, GeometryTables &tables,
        std::vector<GeometryFinding> &findings);

private:
    struct Read
    {
        bool Main = false; // the object's geometria
        ReadGeometry Geometry;
        std::vector<GeometryFinding> Findings;
    };

    EgibKind FKind = EgibKind::Other;
    std::uint32_t FObject = 0;
    GeometryReader FReader;
    bool FMain = false; // the geometry being read is the object's geometria
    std::size_t FGeometryDepth = 0; // depth of the geometry's outermost element, 0 when none
    std::vector<Read> FRead;
    std::string FProperty; // local name of the property open at depth 1
    std::string FUom;
    std::string FArea, FPrecision;
};

} // namespace geometry
