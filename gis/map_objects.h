// The objects of a feature collection as a map draws them: boxes and runs of points, no GDAL.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct MapBox
{
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    bool Empty() const { return !(minX <= maxX && minY <= maxY); }
    void Add(double x, double y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void Add(const MapBox &box)
    {
        if (box.Empty())
            return;
        Add(box.minX, box.minY);
        Add(box.maxX, box.maxY);
    }
    bool Intersects(const MapBox &other) const
    {
        return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }
};

// A point, a line, or a ring of a polygon (its first point repeated at its end).
enum class MapPartKind : std::uint8_t { Point, Line, Ring };

struct MapPart
{
    std::uint32_t firstPoint = 0; // among all the points of the objects
    std::uint32_t pointCount = 0;
    MapPartKind kind = MapPartKind::Point;
};

// Objects with their geometry, x as easting (or longitude) and y as northing (or latitude),
// whatever order the file's CRS gives its axes.
//
// A map of a million objects must fit in memory beside the report, so they are kept close: the
// identifiers in one pool of characters, the feature types once each, and every point as two
// floats from the lower corner of its object's box (a float keeps a hundredth of a millimetre
// across an object a kilometre wide; the box corner itself keeps full precision).
class MapObjects
{
public:
    std::size_t Count() const { return FObjects.size(); }
    bool Empty() const { return FObjects.empty(); }
    std::size_t PointCount() const { return FXy.size() / 2; }

    // Adds an object: its parts and points follow, then End.
    void Begin(std::string_view gmlId, std::string_view featureType);
    void AddPart(MapPartKind kind);
    void AddPoint(double x, double y);
    void End();

    std::string_view GmlId(std::size_t object) const;
    const std::string &FeatureType(std::size_t object) const;
    // Empty for an object without a geometry that could be read.
    MapBox Box(std::size_t object) const;
    std::size_t PartCount(std::size_t object) const;
    MapPart Part(std::size_t object, std::size_t part) const;
    // A point of a part: index from 0 to the part's pointCount - 1.
    void Point(
        std::size_t object, const MapPart &part, std::size_t index, double &x, double &y) const
    {
        const Object &o = FObjects[object];
        const std::size_t at = 2 * (std::size_t {part.firstPoint} + index);
        x = o.minX + double(FXy[at]);
        y = o.minY + double(FXy[at + 1]);
    }

    // Adds the other's objects after these.
    void Append(MapObjects &&other);
    // Gives back what the growing containers hold in reserve.
    void ShrinkToFit();
    // Bytes held, for the debug log and the benchmarks.
    std::size_t MemoryBytes() const;

private:
    struct Object
    {
        double minX = 0, minY = 0; // lower corner of the box; the points are kept from it
        float width = -1, height = -1; // of the box, rounded up; negative: no geometry
        std::uint32_t firstPart = 0;
        std::uint32_t idAt = 0; // into FIds; the id ends where the next one starts
    };
    // A part: its first point, with its kind in the two top bits; it ends where the next
    // part starts.
    static constexpr std::uint32_t KindShift = 30;
    static constexpr std::uint32_t PointMask = (1u << KindShift) - 1;

    std::uint32_t PartEnd(std::size_t object) const;
    std::uint32_t PointEnd(std::size_t part) const;
    std::uint16_t TypeIndex(std::string_view featureType);

    std::vector<Object> FObjects;
    std::vector<std::uint16_t> FTypeOf; // one an object, into FTypes
    std::vector<std::string> FTypes;
    std::string FIds;
    std::vector<std::uint32_t> FParts;
    std::vector<float> FXy; // two numbers a point, from the object's corner
    // The object being added: its points as read, till End puts them in.
    std::vector<double> FPending;
    std::vector<std::uint32_t> FPendingParts; // index into FPending's points, kind on top
};

// The CRS of the file's coordinates, as the map shows them under the pointer.
struct MapCrs
{
    std::string srsName; // as the file names it; empty when it names none
    std::string label; // "EPSG:2180", or the CRS's name
    // The file gives northing (or latitude) first: the map swaps the axes back to show them.
    bool swapped = false;
    bool geographic = false; // degrees; otherwise the units are metres
};
