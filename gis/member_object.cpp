// Reads the object that one member of a feature collection holds: its identifiers and geometry.
#include "member_object.h"

#include <cpl_error.h>
#include <cpl_minixml.h>
#include <ogr_api.h>

#include <algorithm>
#include <array>

namespace {

std::string_view LocalName(std::string_view qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool IsElement(const CPLXMLNode *node)
{
    return node && node->eType == CXT_Element;
}

// The value of the attribute of that local name, whatever its prefix.
const char *Attribute(const CPLXMLNode *element, std::string_view localName)
{
    for (const CPLXMLNode *child = element->psChild; child; child = child->psNext) {
        if (child->eType == CXT_Attribute && LocalName(child->pszValue) == localName
            && child->psChild)
            return child->psChild->pszValue;
    }
    return nullptr;
}

// Element names of the geometries an object may hold.
bool IsGeometry(std::string_view localName)
{
    static const std::array<std::string_view, 16> Names {"Point", "LineString", "Polygon", "Curve",
        "Surface", "PolyhedralSurface", "CompositeCurve", "CompositeSurface", "OrientableCurve",
        "MultiPoint", "MultiCurve", "MultiSurface", "MultiLineString", "MultiPolygon",
        "MultiGeometry", "Ring"};
    return std::find(Names.begin(), Names.end(), localName) != Names.end();
}

// First element below (not at) node, in document order, for which match holds.
template <typename Match>
const CPLXMLNode *FindBelow(const CPLXMLNode *node, const Match &match)
{
    for (const CPLXMLNode *child = node->psChild; child; child = child->psNext) {
        if (!IsElement(child))
            continue;
        if (match(child))
            return child;
        if (const CPLXMLNode *found = FindBelow(child, match))
            return found;
    }
    return nullptr;
}

// The path of elements from node down to target, both included; empty when target is not there.
bool PathTo(const CPLXMLNode *node, const CPLXMLNode *target, std::vector<const CPLXMLNode *> &path)
{
    path.push_back(node);
    if (node == target)
        return true;
    for (const CPLXMLNode *child = node->psChild; child; child = child->psNext) {
        if (IsElement(child) && PathTo(child, target, path))
            return true;
    }
    path.pop_back();
    return false;
}

// Cuts the container's start tag (with what precedes it) and end tag (with what follows it).
std::string_view WithoutContainer(std::string_view bytes, const std::string &containerName)
{
    if (containerName.empty())
        return bytes;
    const auto tagAt = [&](std::string_view opening, std::size_t from) {
        for (std::size_t at = bytes.find(opening, from); at != std::string_view::npos;
             at = bytes.find(opening, at + 1)) {
            const std::size_t next = at + opening.size();
            if (next < bytes.size()
                && std::string_view(" \t\r\n/>").find(bytes[next]) != std::string_view::npos)
                return at;
        }
        return std::string_view::npos;
    };
    const std::size_t start = tagAt("<" + containerName, 0);
    if (start != std::string_view::npos) {
        const std::size_t close = bytes.find('>', start);
        bytes.remove_prefix(close == std::string_view::npos ? bytes.size() : close + 1);
    }
    const std::size_t end = tagAt("</" + containerName, 0);
    if (end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    return bytes;
}

// Keeps GDAL's messages about the object's text off the terminal, and remembers the last.
class QuietErrors
{
public:
    QuietErrors()
    {
        CPLErrorReset();
        CPLPushErrorHandler(CPLQuietErrorHandler);
    }
    ~QuietErrors() { CPLPopErrorHandler(); }
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;
    static std::string Last()
    {
        const char *message = CPLGetLastErrorMsg();
        return message ? message : "";
    }
};

} // namespace

MemberObject ReadMemberObject(std::string_view bytes, const std::string &containerName)
{
    MemberObject object;
    const QuietErrors quiet;
    // The stretch holds one member and perhaps elements before it: an element around them
    // makes it one document. The prefixes stay undeclared, which the reader does not mind.
    const std::string text = "<brimwick-member>"
        + std::string(WithoutContainer(bytes, containerName)) + "</brimwick-member>";
    const CPLXMLTreeCloser tree(CPLParseXMLString(text.c_str()));
    if (!tree) {
        object.note = "the object's text cannot be read: " + QuietErrors::Last();
        return object;
    }
    const CPLXMLNode *feature = nullptr;
    for (const CPLXMLNode *child = tree->psChild; child && !feature; child = child->psNext) {
        if (!IsElement(child) || LocalName(child->pszValue) == "boundedBy")
            continue;
        const std::string_view name = LocalName(child->pszValue);
        if (name == "featureMember" || name == "member") {
            for (const CPLXMLNode *inner = child->psChild; inner; inner = inner->psNext) {
                if (IsElement(inner)) {
                    feature = inner;
                    break;
                }
            }
            if (!feature)
                break;
        } else {
            feature = child;
        }
    }
    if (!feature)
        return object;
    object.found = true;
    object.featureType = feature->pszValue;
    if (const char *id = Attribute(feature, "id"))
        object.gmlId = id;
    if (const CPLXMLNode *localId = FindBelow(
            feature, [](const CPLXMLNode *e) { return LocalName(e->pszValue) == "lokalnyId"; })) {
        const char *value = CPLGetXMLValue(localId, nullptr, "");
        object.localId = value ? value : "";
    }
    const CPLXMLNode *geometry = FindBelow(
        feature, [](const CPLXMLNode *e) { return IsGeometry(LocalName(e->pszValue)); });
    if (!geometry)
        return object;
    // The CRS named on the geometry, or else on the nearest element around it.
    std::vector<const CPLXMLNode *> path;
    PathTo(feature, geometry, path);
    for (auto it = path.rbegin(); it != path.rend() && object.srsName.empty(); ++it) {
        if (const char *srs = Attribute(*it, "srsName"))
            object.srsName = srs;
    }
    // A collection of geometries may name it on its members only.
    if (object.srsName.empty()) {
        if (const CPLXMLNode *named = FindBelow(
                geometry, [](const CPLXMLNode *e) { return Attribute(e, "srsName") != nullptr; }))
            object.srsName = Attribute(named, "srsName");
    }
    // The reader takes a node with its siblings; this one is read alone.
    auto *alone = const_cast<CPLXMLNode *>(geometry);
    CPLXMLNode *const next = alone->psNext;
    alone->psNext = nullptr;
    OGRGeometryH read = OGR_G_CreateFromGMLTree(alone);
    alone->psNext = next;
    if (!read) {
        object.note = "GDAL cannot read the geometry " + std::string(geometry->pszValue);
        const std::string why = QuietErrors::Last();
        if (!why.empty())
            object.note += ": " + why;
        return object;
    }
    object.geometry.reset(OGRGeometry::FromHandle(read));
    return object;
}
