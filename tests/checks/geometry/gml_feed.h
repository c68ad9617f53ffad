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
