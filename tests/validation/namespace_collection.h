// Collections whose members differ only by namespace, each written under prefixes bound in many
// ways, with the schema that tells them apart, and a generator of random ones.
#pragma once

#include "collection_generator.h"
#include "test_helpers.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace namespace_collection {

inline const std::string Gml = "http://www.opengis.net/gml/3.2";
inline const std::string X = "urn:x";

// A collection schema of the document's own (gml.xsd, importing x.xsd) whose root takes members
// of the GML namespace first, then members of urn:x with the same local name: only their
// namespaces tell a file in order from one out of order. Both files are old enough to be cached.
inline void WriteSchemas(const testing_helpers::TempDir &dir)
{
    const std::string member = R"(<xs:element name="featureMember"><xs:complexType>
    <xs:attribute name="code" type="xs:int"/></xs:complexType></xs:element>
)";
    const std::string gml = dir.Write("gml.xsd",
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:gml=")" + Gml
            + R"(" xmlns:x="urn:x" targetNamespace=")" + Gml + R"(" elementFormDefault="qualified">
  <xs:import namespace="urn:x" schemaLocation="x.xsd"/>
)" + member + R"(  <xs:element name="FeatureCollection"><xs:complexType><xs:sequence>
    <xs:element ref="gml:featureMember" minOccurs="0" maxOccurs="unbounded"/>
    <xs:element ref="x:featureMember" minOccurs="0" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>
)");
    const std::string x = dir.Write("x.xsd",
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:x"
    elementFormDefault="qualified">
)" + member + "</xs:schema>\n");
    for (const std::string &path : {gml, x})
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

// The collection with the root's own attributes (its namespace bindings beside gml, x and xsi)
// around content.
inline std::string Collection(const std::string &rootAttributes, const std::string &content)
{
    return "<?xml version=\"1.0\"?>\n<gml:FeatureCollection xmlns:gml=\"" + Gml
        + "\" xmlns:x=\"urn:x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xsi:schemaLocation=\""
        + Gml + " gml.xsd\"" + rootAttributes + ">\n" + content + "</gml:FeatureCollection>\n";
}

// Random collections of the schema above: members of both namespaces, mostly in order, each
// written in one of the ways its namespace can be named where it stands (the root's default
// namespace or a second prefix of its own, the member binding the default namespace or a prefix
// anew), some values not numbers, some members out of order.
class Generator
{
public:
    explicit Generator(unsigned seed)
        : FRandom(seed)
    {
    }

    GeneratedCollection Next()
    {
        GeneratedCollection out;
        const int defaultNamespace = Between(0, 2); // none, GML's, urn:x
        const bool secondPrefix = Between(0, 1) == 1; // g bound to GML on the root
        std::string rootAttributes;
        if (defaultNamespace > 0) {
            rootAttributes += " xmlns=\"" + (defaultNamespace == 1 ? Gml : X) + "\"";
            out.changes.push_back(defaultNamespace == 1 ? "root default GML" : "root default x");
        }
        if (secondPrefix) {
            rootAttributes += " xmlns:g=\"" + Gml + "\"";
            out.changes.push_back("root binds g to GML");
        }
        const int count = Between(2, 16);
        const int gmlMembers = Between(0, count);
        std::vector<bool> inGml;
        for (int i = 0; i < count; ++i)
            inGml.push_back(i < gmlMembers);
        // Out of order: a member of GML's namespace among those of urn:x.
        if (gmlMembers < count && Between(0, 1) == 0) {
            const int at = Between(gmlMembers, count - 1);
            inGml[static_cast<std::size_t>(at)] = true;
            out.changes.push_back("member " + std::to_string(at) + " of GML among those of x");
        }
        std::string content;
        for (int i = 0; i < count; ++i) {
            const std::vector<std::string> names
                = Names(inGml[static_cast<std::size_t>(i)], defaultNamespace, secondPrefix);
            const std::string &name
                = names[static_cast<std::size_t>(Between(0, static_cast<int>(names.size()) - 1))];
            const std::string code = Between(0, 9) == 0 ? "x" : std::to_string(i);
            const std::string start = "<" + name + " code=\"" + code + "\"";
            content += Between(0, 1) == 0
                ? start + "/>\n"
                : start + ">\n</" + name.substr(0, name.find(' ')) + ">\n";
            if (name.find(' ') != std::string::npos || code == "x")
                out.changes.push_back(std::to_string(i) + ": " + name + " code " + code);
        }
        out.bytes = Collection(rootAttributes, content);
        return out;
    }

    int Between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(FRandom);
    }

private:
    // The ways a member of GML's namespace (or of urn:x) may be named under the root's bindings.
    static std::vector<std::string> Names(bool inGml, int defaultNamespace, bool secondPrefix)
    {
        const std::string &ns = inGml ? Gml : X;
        std::vector<std::string> names = {inGml ? "gml:featureMember" : "x:featureMember",
            "featureMember xmlns=\"" + ns + "\"", "gml:featureMember xmlns:gml=\"" + ns + "\"",
            "x:featureMember xmlns:x=\"" + ns + "\"", "g:featureMember xmlns:g=\"" + ns + "\""};
        if (defaultNamespace == (inGml ? 1 : 2))
            names.push_back("featureMember");
        if (secondPrefix && inGml)
            names.push_back("g:featureMember");
        return names;
    }

    std::mt19937 FRandom;
};

} // namespace namespace_collection
