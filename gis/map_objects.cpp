// The objects of a feature collection as a map draws them.
#include "map_objects.h"

#include <iterator>

void MapObjects::Append(MapObjects &&other)
{
    const auto partShift = static_cast<std::uint32_t>(parts.size());
    const auto pointShift = static_cast<std::uint32_t>(PointCount());
    for (MapObjects::Object &object : other.objects) {
        object.firstPart += partShift;
        objects.push_back(std::move(object));
    }
    for (MapPart &part : other.parts) {
        part.firstPoint += pointShift;
        parts.push_back(part);
    }
    xy.insert(xy.end(), other.xy.begin(), other.xy.end());
    other = {};
}
