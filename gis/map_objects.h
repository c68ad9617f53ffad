// The objects of a feature collection as a map draws them: boxes and runs of points, no GDAL.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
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
    std::uint32_t firstPoint = 0;
    std::uint32_t pointCount = 0;
    MapPartKind kind = MapPartKind::Point;
};

// Objects with their geometry, x as easting (or longitude) and y as northing (or latitude),
// whatever order the file's CRS gives its axes.
struct MapObjects
{
    struct Object
    {
        std::string gmlId;
        std::string featureType; // qualified name as written
        MapBox box; // empty for an object without a geometry that could be read
        std::uint32_t firstPart = 0;
        std::uint32_t partCount = 0;
    };
    std::vector<Object> objects;
    std::vector<MapPart> parts;
    std::vector<double> xy; // two numbers a point

    std::size_t PointCount() const { return xy.size() / 2; }
    // Adds the other's objects after these.
    void Append(MapObjects &&other);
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
