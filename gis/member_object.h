// Reads the object that one member of a feature collection holds: its identifiers and geometry.
#pragma once

#include <ogr_geometry.h>

#include <memory>
#include <string>
#include <string_view>

struct MemberObject
{
    bool found = false; // the bytes hold a feature
    std::string gmlId;
    std::string featureType; // qualified name as written
    std::string localId; // the first lokalnyId within the feature
    // The feature's first geometry, coordinates in the file's order; null when it has none or
    // GDAL cannot read it, and then note says why.
    std::unique_ptr<OGRGeometry> geometry;
    std::string srsName; // on the geometry or an element around it, as written
    std::string note;
};

// bytes: a member's stretch of the file (see MemberSpanAt), which may begin with what the root
// holds before its members and with the start tag of containerName, and end with its end tag.
MemberObject ReadMemberObject(std::string_view bytes, const std::string &containerName);
