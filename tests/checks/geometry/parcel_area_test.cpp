// A parcel's recorded area against its geometry's area on the ellipsoid.
#include "gml_feed.h"
#include "object_geometry.h"

#include <gtest/gtest.h>

using namespace geometry;

namespace {

// A square hectare on zone 6's central meridian, where the plane shrinks areas most.
ReadGeometry Hectare(const std::string &srs)
{
    return FeedOne(Gml("<gml:Polygon srsName=\"" + srs
                       + "\"><gml:exterior><gml:LinearRing><gml:posList>5800000 6500000 5800000 "
                         "6500100 5800100 6500100 5800100 6500000 5800000 6500000</gml:posList>"
                         "</gml:LinearRing></gml:exterior></gml:Polygon>"))
        .Geometry;
}

} // namespace

TEST(ParcelArea, TheRecordedAreaIsHeldAgainstTheAreaOnTheEllipsoid)
{
    GeometryTools tools;
    const ReadGeometry parcel = Hectare("urn:ogc:def:crs:EPSG::2177");
    GeometrySettings settings;
    settings.AreaMargin = 0;
    struct Case
    {
        double Recorded;
        const char *Precision;
        bool Finding;
    };
    // The plane gives 10000 m²; the ellipsoid about 10001.5 m² here.
    const Case cases[] = {
        {10002, "1", false},
        {10001, "1", true},
        {10000, "1", true},
        {50000, "1", true},
        {10050, "2", false},
        {9900, "2", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Recorded);
        const std::optional<GeometryFinding> f
            = CheckParcelArea(tools, parcel, c.Recorded, c.Precision, settings);
        ASSERT_EQ(f.has_value(), c.Finding);
        if (!f)
            continue;
        EXPECT_EQ(f->Rule, GeometryRule::AreaDiffers);
        EXPECT_EQ(f->Value, c.Recorded);
        EXPECT_NEAR(f->OtherValue, 10001.54, 0.05);
        EXPECT_TRUE(f->HasPoint);
    }
    // A margin from the settings widens what is allowed.
    settings.AreaMargin = 2;
    EXPECT_FALSE(CheckParcelArea(tools, parcel, 10000, "1", settings));
}

TEST(ParcelArea, RecordedAreasAreReadInTheirUnits)
{
    EXPECT_EQ(AreaInSquareMetres("1.0002", "ha"), 10002.0);
    EXPECT_EQ(AreaInSquareMetres(" 523 ", "m2"), 523.0);
    EXPECT_EQ(AreaInSquareMetres("5.23", "a"), 523.0);
    EXPECT_EQ(AreaInSquareMetres("12", ""), 12.0);
    EXPECT_FALSE(AreaInSquareMetres("12", "acre"));
    EXPECT_FALSE(AreaInSquareMetres("1,5", "ha"));
}
