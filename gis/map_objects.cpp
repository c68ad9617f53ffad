// The objects of a feature collection as a map draws them.
#include "map_objects.h"

#include <cmath>

namespace {

// A float at least as large as the value, so that a box rounded to floats still holds its
// points.
float RoundedUp(double value)
{
    // The conversion rounds to the nearest float, which may lie below: 16777217 becomes 16777216,
    // and the next float up, 16777218, is taken instead.
    float rounded = static_cast<float>(value);
    if (double(rounded) < value)
        rounded = std::nextafter(rounded, std::numeric_limits<float>::infinity());
    return rounded;
}

// Identifier positions are kept in 32 bits, which bounds the joined text.
constexpr std::size_t MostIdBytes = std::numeric_limits<std::uint32_t>::max();

} // namespace

// Starts an object; its parts and points follow, and End closes it. Points gather in the pending
// lists first, since their box must be known before they can be stored. Clearing here also drops
// what an End that returned early left behind.
void MapObjects::Begin(std::string_view gmlId, std::string_view featureType)
{
    FPending.clear();
    FPendingParts.clear();
    Object object;
    // Only beginnings are stored: an object ends where the next one begins. One without an
    // identifier thus shares its position with the next and reads as empty.
    object.firstPart = static_cast<std::uint32_t>(FParts.size());
    object.idAt = static_cast<std::uint32_t>(FIds.size());
    // Past four gigabytes of identifiers the others go without theirs.
    if (FIds.size() + gmlId.size() <= MostIdBytes)
        FIds.append(gmlId);
    FObjects.push_back(object);
    FTypeOf.push_back(TypeIndex(featureType));
}

// Call before the part's points. The low bits take the index of its first point, counted within
// the object, and the kind sits above them. With 4 points pending (8 numbers), the part starts at
// 4.
void MapObjects::AddPart(MapPartKind kind)
{
    FPendingParts.push_back(static_cast<std::uint32_t>(FPending.size() / 2)
        | (static_cast<std::uint32_t>(kind) << KindShift));
}

void MapObjects::AddPoint(double x, double y)
{
    FPending.push_back(x);
    FPending.push_back(y);
}

void MapObjects::End()
{
    Object &object = FObjects.back();
    MapBox box;
    for (std::size_t i = 0; i + 1 < FPending.size(); i += 2)
        box.Add(FPending[i], FPending[i + 1]);
    // An object refused below stays in the list with its identifier and type, but gets no parts,
    // so the indices of the others are not disturbed.
    const std::size_t points = FPending.size() / 2;
    // An object that would carry the points past what a part can count goes without them.
    if (box.Empty() || FPendingParts.empty() || PointCount() + points > PointMask)
        return;
    object.minX = box.minX;
    object.minY = box.minY;
    object.width = RoundedUp(box.maxX - box.minX);
    object.height = RoundedUp(box.maxY - box.minY);
    // Taken before the points are added. It turns starts within the object into starts within the
    // whole: with 100 points stored, 4 becomes 104. The check above keeps the sum from spilling
    // into the kind's bits.
    const auto shift = static_cast<std::uint32_t>(PointCount());
    for (const std::uint32_t part : FPendingParts)
        FParts.push_back(part + shift);
    FXy.reserve(FXy.size() + FPending.size());
    for (std::size_t i = 0; i + 1 < FPending.size(); i += 2) {
        // Offsets from the box's corner keep detail that floats would lose: near 5,800,000 they
        // lie 0.5 apart, so 5800000.25 cannot be held, while 0.25 from a corner at 5800000 can.
        FXy.push_back(static_cast<float>(FPending[i] - box.minX));
        FXy.push_back(static_cast<float>(FPending[i + 1] - box.minY));
    }
    FPending.clear();
    FPendingParts.clear();
}

std::uint16_t MapObjects::TypeIndex(std::string_view featureType)
{
    // Files hold a few dozen types: the last ones found first.
    for (std::size_t i = FTypes.size(); i-- > 0;) {
        if (FTypes[i] == featureType)
            return static_cast<std::uint16_t>(i);
    }
    // Indices have 16 bits; once 65,536 types are held, a further one is given index 0.
    if (FTypes.size() > std::numeric_limits<std::uint16_t>::max())
        return 0;
    FTypes.emplace_back(featureType);
    return static_cast<std::uint16_t>(FTypes.size() - 1);
}

// The view points into FIds and must not be kept across a change to it.
std::string_view MapObjects::GmlId(std::size_t object) const
{
    const std::size_t begin = FObjects[object].idAt;
    const std::size_t end = object + 1 < FObjects.size() ? FObjects[object + 1].idAt : FIds.size();
    return std::string_view(FIds).substr(begin, end > begin ? end - begin : 0);
}

const std::string &MapObjects::FeatureType(std::size_t object) const
{
    return FTypes[FTypeOf[object]];
}

MapBox MapObjects::Box(std::size_t object) const
{
    const Object &o = FObjects[object];
    // A negative width marks an object without a box.
    if (o.width < 0)
        return {};
    return {o.minX, o.minY, o.minX + double(o.width), o.minY + double(o.height)};
}

std::uint32_t MapObjects::PartEnd(std::size_t object) const
{
    return object + 1 < FObjects.size() ? FObjects[object + 1].firstPart
                                        : static_cast<std::uint32_t>(FParts.size());
}

// The next part's first point is this one's end; the mask strips the kind packed with it.
std::uint32_t MapObjects::PointEnd(std::size_t part) const
{
    return part + 1 < FParts.size() ? FParts[part + 1] & PointMask
                                    : static_cast<std::uint32_t>(PointCount());
}

std::size_t MapObjects::PartCount(std::size_t object) const
{
    return PartEnd(object) - FObjects[object].firstPart;
}

// With parts starting at 0 and 4 among 10 points, the first has 4 points and the second 6.
MapPart MapObjects::Part(std::size_t object, std::size_t part) const
{
    const std::size_t at = FObjects[object].firstPart + part;
    const std::uint32_t first = FParts[at] & PointMask;
    return {first, PointEnd(at) - first, static_cast<MapPartKind>(FParts[at] >> KindShift)};
}

// Adds the other's objects after these and leaves the other empty on each path.
void MapObjects::Append(MapObjects &&other)
{
    if (Empty()) {
        *this = std::move(other);
        // A moved-from object may hold anything valid, so it is reset explicitly.
        other = {};
        return;
    }
    // Past what the indices can count, the rest of the objects are left off the map.
    if (PointCount() + other.PointCount() > PointMask
        || FIds.size() + other.FIds.size() > MostIdBytes) {
        other = {};
        return;
    }
    // All three shifts must be taken before anything is appended, or they would count the new
    // entries too.
    const auto partShift = static_cast<std::uint32_t>(FParts.size());
    const auto pointShift = static_cast<std::uint32_t>(PointCount());
    const auto idShift = static_cast<std::uint32_t>(FIds.size());
    // The two sets number their types separately: a type that is 0 there may be 3 here, so each
    // index is translated through this table.
    std::vector<std::uint16_t> types;
    for (const std::string &type : other.FTypes)
        types.push_back(TypeIndex(type));
    for (std::size_t i = 0; i < other.FObjects.size(); ++i) {
        Object object = other.FObjects[i];
        object.firstPart += partShift;
        object.idAt += idShift;
        FObjects.push_back(object);
        FTypeOf.push_back(types[other.FTypeOf[i]]);
    }
    for (const std::uint32_t part : other.FParts)
        FParts.push_back(part + pointShift);
    FIds += other.FIds;
    // Points are offsets from their own object's box, so they are copied unchanged.
    FXy.insert(FXy.end(), other.FXy.begin(), other.FXy.end());
    other = {};
}

void MapObjects::ShrinkToFit()
{
    FObjects.shrink_to_fit();
    FTypeOf.shrink_to_fit();
    FIds.shrink_to_fit();
    FParts.shrink_to_fit();
    FXy.shrink_to_fit();
    FPending = {};
    FPendingParts = {};
}

std::size_t MapObjects::MemoryBytes() const
{
    // Capacity rather than size, as that is what is allocated. The type names and pending lists
    // are not counted.
    return FObjects.capacity() * sizeof(Object) + FTypeOf.capacity() * sizeof(std::uint16_t)
        + FIds.capacity() + FParts.capacity() * sizeof(std::uint32_t)
        + FXy.capacity() * sizeof(float);
}
