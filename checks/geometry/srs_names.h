// The coordinate systems of the data sets: srsName's written forms, and each system's extent.
#pragma once

#include "geometry_findings.h"

#include <optional>
#include <string_view>

namespace geometry {

// The EPSG code a srsName names in any of the forms deliveries write ("EPSG:2177",
// "urn:ogc:def:crs:EPSG::2177", "http://www.opengis.net/def/crs/EPSG/0/2177",
// "http://www.opengis.net/gml/srs/epsg.xml#2177"); nothing when it is none of them.
std::optional<int> EpsgOf(std::string_view srsName);

// Whether the code is one of the data sets' systems: PL-2000 zones 5-8 (2176-2179), PL-1992.
bool KnownSystem(int epsg);

// Each of these systems gives northing first; the file's axis order is kept throughout, and
// this says which of its two coordinates is the northing.
bool NorthingFirst(int epsg);

// Whether a position, in the file's order, lies within the system's extent.
bool InExtent(int epsg, const Position &position);

// How a position outside its system's extent would fit: with its axes swapped, in another of
// the systems, or both; Zone receives the zone that fits (0: PL-1992).
ExtentFit FitElsewhere(int epsg, const Position &position, int &zone);

} // namespace geometry
