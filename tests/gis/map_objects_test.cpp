// The map's packed objects give back what was put in, whether added at once or in batches.
#include "map_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// An object as it was put in, in full precision.
struct PlainObject
{
    std::string id;
    std::string type;
    std::vector<std::pair<MapPartKind, std::vector<std::pair<double, double>>>> parts;
};

// The generator comes in by reference, so calls in a row give different objects, while a fixed
// seed in the caller repeats them on each run.
std::vector<PlainObject> RandomObjects(std::mt19937 &random, int count)
{
    // Coordinates of a national grid in metres and of degrees, objects from a millimetre
    // to a hundred kilometres across.
    std::uniform_real_distribution<double> unit(0, 1);
    const char *const types[] = {"egb:EGB_PunktGraniczny", "ot:OT_Budynek", "ges:GES_Przewod"};
    std::vector<PlainObject> objects;
    for (int i = 0; i < count; ++i) {
        PlainObject object;
        // Now and then no id, a long one, or an object without geometry.
        object.id = i % 17 == 0
            ? ""
            : "PL.PZGIK.1465." + std::string(i % 5 == 0 ? 60 : 1, 'X') + std::to_string(i);
        object.type = types[random() % 3];
        const bool degrees = i % 2 == 0;
        const double originX = degrees ? 14 + 10 * unit(random) : 7.4e6 + 2e5 * unit(random);
        const double originY = degrees ? 49 + 5 * unit(random) : 5.7e6 + 2e5 * unit(random);
        // The exponent runs from -3 to 5, so metres go from 0.001 to 100000. In degrees the factor
        // 1e-5 brings that to between 1e-8 and 1.
        const double size = std::pow(10.0, -3 + 8 * unit(random)) * (degrees ? 1e-5 : 1);
        // No parts at all for i = 0, 11, 22 and so on; that is what reaches the empty box in
        // ExpectSame.
        const int parts = i % 11 == 0 ? 0 : 1 + static_cast<int>(random() % 3);
        for (int p = 0; p < parts; ++p) {
            const auto kind = static_cast<MapPartKind>(random() % 3);
            // A line or ring gets 2 to 9 points. Rings are not closed here, as the store is only
            // asked to give back the points it was given.
            const int points = kind == MapPartKind::Point ? 1 : 2 + static_cast<int>(random() % 8);
            std::vector<std::pair<double, double>> run;
            for (int k = 0; k < points; ++k)
                run.emplace_back(originX + size * unit(random), originY + size * unit(random));
            object.parts.emplace_back(kind, run);
        }
        objects.push_back(object);
    }
    return objects;
}

// Feeds one object in the order the store is used throughout this test: Begin, then for each part
// its kind before its points, then End. An object without parts is just Begin and End.
void Add(MapObjects &map, const PlainObject &object)
{
    map.Begin(object.id, object.type);
    for (const auto &[kind, points] : object.parts) {
        map.AddPart(kind);
        for (const auto &[x, y] : points)
            map.AddPoint(x, y);
    }
    map.End();
}

// Compares by index, so the order of the objects is checked too. The ASSERT lines leave this
// function on a wrong count, before an index could run past the end.
void ExpectSame(const MapObjects &map, const std::vector<PlainObject> &objects)
{
    ASSERT_EQ(map.Count(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        const PlainObject &object = objects[i];
        EXPECT_EQ(map.GmlId(i), object.id);
        EXPECT_EQ(map.FeatureType(i), object.type);
        ASSERT_EQ(map.PartCount(i), object.parts.size());
        MapBox box;
        for (const auto &part : object.parts)
            for (const auto &[x, y] : part.second)
                box.Add(x, y);
        const MapBox kept = map.Box(i);
        EXPECT_EQ(kept.Empty(), box.Empty());
        // Generated parts hold at least one point, so an empty box means no parts and nothing more
        // to compare.
        if (box.Empty())
            continue;
        EXPECT_EQ(kept.minX, box.minX);
        EXPECT_EQ(kept.minY, box.minY);
        // Rounded up, never down, by a float's step of the object's size.
        const double step = 1e-6 * std::max(box.maxX - box.minX, box.maxY - box.minY)
            + 4e-16 * std::max(std::abs(box.maxX), std::abs(box.maxY));
        // For an object 100 km across at 7.5e6 the step is about 0.1 m; for one a metre across it
        // is about a micrometre.
        EXPECT_GE(kept.maxX, box.maxX);
        EXPECT_GE(kept.maxY, box.maxY);
        EXPECT_LE(kept.maxX, box.maxX + step);
        EXPECT_LE(kept.maxY, box.maxY + step);
        for (std::size_t p = 0; p < object.parts.size(); ++p) {
            const MapPart part = map.Part(i, p);
            const auto &[kind, points] = object.parts[p];
            EXPECT_EQ(part.kind, kind);
            ASSERT_EQ(part.pointCount, points.size());
            for (std::size_t k = 0; k < points.size(); ++k) {
                double x = 0, y = 0;
                map.Point(i, part, k, x, y);
                EXPECT_NEAR(x, points[k].first, step);
                EXPECT_NEAR(y, points[k].second, step);
                // Tested against the kept box, not the exact one: an unpacked point must not fall
                // outside the box that stands for its object.
                EXPECT_TRUE(x >= kept.minX && x <= kept.maxX && y >= kept.minY && y <= kept.maxY);
            }
        }
    }
}

} // namespace

TEST(MapObjects, KeepWhatWasPutInAddedAtOnceOrInBatches)
{
    std::mt19937 random(20261218);
    for (int round = 0; round < 4; ++round) {
        const std::vector<PlainObject> objects = RandomObjects(random, 500);
        MapObjects once;
        for (const PlainObject &object : objects)
            Add(once, object);
        ExpectSame(once, objects);

        // Batches of random sizes, as the reading threads hand them over.
        MapObjects batched;
        // A batch takes 1 to 70 objects. The 1 makes the loop advance even when the draw is 0, and
        // min cuts the last batch at the end.
        for (std::size_t from = 0; from < objects.size();) {
            const std::size_t to = std::min(objects.size(), from + 1 + random() % 70);
            MapObjects batch;
            for (std::size_t i = from; i < to; ++i)
                Add(batch, objects[i]);
            batched.Append(std::move(batch));
            // Append must leave the batch it was given empty.
            EXPECT_TRUE(batch.Empty());
            from = to;
        }
        // Compared after shrinking, so objects lost by Append or by ShrinkToFit would both show.
        batched.ShrinkToFit();
        ExpectSame(batched, objects);
        EXPECT_LE(batched.MemoryBytes(), once.MemoryBytes());
    }
}
