// The EGiB delivery with every geometry fault planted, read object by object: each fault found
// once on its object with its point, and nothing on the sound delivery, in every srsName form.
#include "egib_fixture.h"
#include "gml_feed.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace geometry;

namespace {

const char *const Forms[] = {"EPSG:2177", "urn:ogc:def:crs:EPSG::2177",
    "http://www.opengis.net/def/crs/EPSG/0/2177", "http://www.opengis.net/gml/srs/epsg.xml#2177"};

std::vector<std::string> Found(const FedDelivery &fed)
{
    std::vector<std::string> found;
    for (const GeometryFinding &f : fed.Findings) {
        found.push_back(std::string(RuleInfo(f.Rule).Code) + " " + fed.Ids.at(f.Object));
        EXPECT_TRUE(f.HasPoint) << found.back();
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(EgibFixture, EachPlantedFaultIsFoundOnceOnItsObject)
{
    std::vector<std::string> first;
    for (const char *form : Forms) {
        SCOPED_TRACE(form);
        const EgibFixture fixture = MakeEgibFixture(form, true);
        std::vector<std::string> expected;
        for (const PlantedFault &fault : fixture.Faults)
            expected.push_back(fault.Code + " " + fault.Object);
        std::sort(expected.begin(), expected.end());
        const std::vector<std::string> found = Found(FeedDelivery(fixture.Xml));
        EXPECT_EQ(found, expected);
        if (first.empty())
            first = found;
        EXPECT_EQ(found, first);
    }
}

TEST(EgibFixture, TheSoundDeliveryGivesNoFinding)
{
    for (const char *form : Forms)
        EXPECT_EQ(
            Found(FeedDelivery(MakeEgibFixture(form, false, 2).Xml)), std::vector<std::string> {})
            << form;
}
