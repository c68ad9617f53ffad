// The written forms of srsName and the extents of the data sets' systems.
#include "srs_names.h"

#include <gtest/gtest.h>

using namespace geometry;

// Covers the short, URN and two HTTP forms. Letter case and surrounding spaces are ignored, and
// the version inside a URN may be empty or given. Text after "EPSG:" that is not wholly a number
// gives no code.
TEST(SrsNames, EveryWrittenFormNamesItsCode)
{
    struct Case
    {
        const char *Name;
        std::optional<int> Epsg;
    };
    const Case cases[] = {
        {"EPSG:2177", 2177},
        {"urn:ogc:def:crs:EPSG::2177", 2177},
        {"http://www.opengis.net/def/crs/EPSG/0/2177", 2177},
        {"http://www.opengis.net/gml/srs/epsg.xml#2177", 2177},
        {"urn:ogc:def:crs:EPSG:6.3:2180", 2180},
        {" epsg:2176 ", 2176},
        {"EPSG:4326", 4326},
        {"EPSG:", std::nullopt},
        {"EPSG:21x7", std::nullopt},
        {"PL-2000:6", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EpsgOf(c.Name), c.Epsg) << c.Name;
    // Reading a code and accepting its system are separate steps: 4326 is read correctly above but
    // is not one of the known systems.
    EXPECT_TRUE(KnownSystem(2176));
    EXPECT_TRUE(KnownSystem(2180));
    EXPECT_FALSE(KnownSystem(2175));
    EXPECT_FALSE(KnownSystem(4326));
}

// FitElsewhere tries the position in the other systems and with its axes swapped, and the reason
// shown to the user is built on its answer.
TEST(SrsNames, APositionOutsideItsZoneSaysWhereItWouldFit)
{
    struct Case
    {
        int Epsg;
        Position At; // northing first, as the systems and the files write it
        bool Inside;
        ExtentFit Fit;
        // A PL-2000 zone, 0 for EPSG:2180, which covers the whole country, or -1 when no other
        // system is named.
        int Zone;
    };
    // The edge rows use the corners of EPSG:2176's extent; 6.0901e6 is 100 m past its northern
    // limit.
    const Case cases[] = {
        {2178, {5787654.12, 7501234.51}, true, ExtentFit::Nowhere, -1},
        {2178, {7501234.51, 5787654.12}, false, ExtentFit::Swapped, -1},
        {2177, {5787654.12, 7501234.51}, false, ExtentFit::OtherZone, 7},
        {2177, {7501234.51, 5787654.12}, false, ExtentFit::OtherZoneSwapped, 7},
        {2180, {5787654.12, 7501234.51}, false, ExtentFit::OtherZone, 7},
        {2179, {500000.0, 600000.0}, false, ExtentFit::OtherZone, 0},
        {2180, {500000.0, 600000.0}, true, ExtentFit::Nowhere, -1},
        {2180, {100.0, 200.0}, false, ExtentFit::Nowhere, -1},
        // The extent's edges belong to it.
        {2176, {5.43e6, 5.39e6}, true, ExtentFit::Nowhere, -1},
        {2176, {6.09e6, 5.61e6}, true, ExtentFit::Nowhere, -1},
        {2176, {6.0901e6, 5.5e6}, false, ExtentFit::Nowhere, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(PositionText(c.At) + " in " + std::to_string(c.Epsg));
        EXPECT_EQ(InExtent(c.Epsg, c.At), c.Inside);
        // The question where else it fits arises only for a position outside, so Fit and Zone of
        // the inside rows are not compared.
        if (c.Inside)
            continue;
        int zone = -1;
        EXPECT_EQ(FitElsewhere(c.Epsg, c.At, zone), c.Fit);
        EXPECT_EQ(zone, c.Zone);
    }
}
