// A GML fragment read by libxml2's text reader, its GML elements fed to the geometry reader.
#include "gml_feed.h"

#include "geometry_reader.h"

#include <gtest/gtest.h>
#include <libxml/xmlreader.h>

#include <memory>

namespace {

constexpr const char *GmlNamespace = "http://www.opengis.net/gml/3.2";

std::string Attribute(xmlTextReaderPtr reader, const char *name)
{
    xmlChar *value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar *>(name));
    if (value == nullptr)
        return {};
    std::string text(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

} // namespace

std::vector<FedGeometry> FeedGml(const std::string &xml)
{
    std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
        xmlReaderForMemory(xml.data(), int(xml.size()), "fragment.gml", nullptr, 0),
        xmlFreeTextReader);
    std::vector<FedGeometry> out;
    geometry::GeometryReader geometry;
    while (xmlTextReaderRead(reader.get()) == 1) {
        const bool wasReading = geometry.Reading();
        const int type = xmlTextReaderNodeType(reader.get());
        const char *uri
            = reinterpret_cast<const char *>(xmlTextReaderConstNamespaceUri(reader.get()));
        const bool gml = uri != nullptr && std::string(uri) == GmlNamespace;
        const std::string name
            = reinterpret_cast<const char *>(xmlTextReaderConstLocalName(reader.get()));
        const bool container = name == "featureMember" || name == "FeatureCollection";
        if (type == XML_READER_TYPE_ELEMENT && gml && (wasReading || !container)) {
            const std::string srs = Attribute(reader.get(), "srsName");
            const std::string dimension = Attribute(reader.get(), "srsDimension");
            const std::string cs = Attribute(reader.get(), "cs");
            const std::string ts = Attribute(reader.get(), "ts");
            const std::string decimal = Attribute(reader.get(), "decimal");
            geometry.StartElement(name, {srs, dimension, cs, ts, decimal},
                std::uint64_t(xmlTextReaderGetParserLineNumber(reader.get())));
            if (xmlTextReaderIsEmptyElement(reader.get()))
                geometry.EndElement();
        } else if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)
            && wasReading) {
            geometry.Characters(std::string_view(
                reinterpret_cast<const char *>(xmlTextReaderConstValue(reader.get()))));
        } else if (type == XML_READER_TYPE_END_ELEMENT && gml && wasReading) {
            geometry.EndElement();
        }
        if (wasReading && !geometry.Reading())
            out.push_back({geometry.TakeGeometry(), geometry.TakeFindings()});
    }
    return out;
}

FedGeometry FeedOne(const std::string &xml)
{
    std::vector<FedGeometry> all = FeedGml(xml);
    EXPECT_EQ(all.size(), 1u) << xml;
    return all.empty() ? FedGeometry {} : std::move(all.front());
}

std::string Gml(const std::string &body)
{
    const std::size_t space = body.find_first_of(" >");
    return body.substr(0, space) + " xmlns:gml=\"" + GmlNamespace + "\"" + body.substr(space);
}
