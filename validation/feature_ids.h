// Names the feature member of a feature collection that holds each finding of the document.
#pragma once

#include "validator.h"

#include <string>
#include <vector>

// Sets the feature of every issue that lies inside a member of the document's root
// (gml:featureMember, gml:member or a child of gml:featureMembers) to the first gml:id within
// that member: the id of the feature it holds. documentSystemId is the name the issues give the
// document. Issues elsewhere, and documents that are no feature collection, keep it empty.
void FillFeatureIds(std::vector<ValidationIssue> &issues, const std::string &fileName,
    const std::string &documentSystemId);
