// Test helper: a GML fragment read with libxml2 and fed to a GeometryReader as the pass would.
#pragma once

#include "geometry_findings.h"
#include "geometry_model.h"

#include <string>
#include <vector>

struct FedGeometry
{
    geometry::ReadGeometry Geometry;
    std::vector<geometry::GeometryFinding> Findings; // the reader's own
};

// Each geometry under the fragment's root (the root itself when it is a GML geometry).
std::vector<FedGeometry> FeedGml(const std::string &xml);

// The fragment's one geometry; a test fails when there is not exactly one.
FedGeometry FeedOne(const std::string &xml);

// A GML element with the namespace declared, for the tables of cases.
std::string Gml(const std::string &body);

// A whole delivery read by libxml2 object by object, as the pass reads it, with the references
// (#gml:id) of parcels and buildings resolved: the geometry checks' findings, the rules between
// objects included, and each object's gml:id by its number.
struct FedDelivery
{
    std::vector<geometry::GeometryFinding> Findings;
    std::vector<std::string> Ids;
};
FedDelivery FeedDelivery(const std::string &xml);
