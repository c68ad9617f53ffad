// GML fragments and deliveries read by libxml2's text reader and fed to the geometry checks.
#include "gml_feed.h"

#include "geometry_reader.h"
#include "object_feed.h"

#include <gtest/gtest.h>
#include <libxml/xmlreader.h>

#include <map>
#include <memory>

namespace {

// Elements are told apart by this namespace and their local name, so the prefix used in a fragment
// does not matter.
constexpr const char *GmlNamespace = "http://www.opengis.net/gml/3.2";

// Returns an attribute's value, or an empty string when it is absent, so callers cannot tell a
// missing attribute from an empty one. A namespace is needed for prefixed attributes such as
// gml:id and xlink:href.
std::string Attribute(xmlTextReaderPtr reader, const char *name, const char *uri = nullptr)
{
    xmlChar *value = uri ? xmlTextReaderGetAttributeNs(reader, BAD_CAST name, BAD_CAST uri)
                         : xmlTextReaderGetAttribute(reader, BAD_CAST name);
    if (value == nullptr)
        return {};
    std::string text(reinterpret_cast<const char *>(value));
    // libxml2 hands over a copy that the caller must free, so the text is taken into a std::string
    // first.
    xmlFree(value);
    return text;
}

} // namespace

// Walks the nodes in document order and passes the GML ones to a single GeometryReader. A geometry
// is complete when the reader goes from reading to not reading; it is then taken out together with
// its findings, and the same reader goes on to the next one.
std::vector<FedGeometry> FeedGml(const std::string &xml)
{
    std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
        xmlReaderForMemory(xml.data(), int(xml.size()), "fragment.gml", nullptr, 0),
        xmlFreeTextReader);
    std::vector<FedGeometry> out;
    geometry::GeometryReader geometry;
    // The loop ends both at the end of the document and at a parse error, so malformed XML gives
    // the geometries completed before the error.
    while (xmlTextReaderRead(reader.get()) == 1) {
        // Remembered before the node is fed, because the end tag that closes a geometry also
        // changes Reading().
        const bool wasReading = geometry.Reading();
        const int type = xmlTextReaderNodeType(reader.get());
        const char *uri
            = reinterpret_cast<const char *>(xmlTextReaderConstNamespaceUri(reader.get()));
        const bool gml = uri != nullptr && std::string(uri) == GmlNamespace;
        const std::string name
            = reinterpret_cast<const char *>(xmlTextReaderConstLocalName(reader.get()));
        // These wrappers are in the GML namespace but are no geometries. They are passed over
        // while no geometry is open, so that the reader starts at the geometry inside them.
        const bool container = name == "featureMember" || name == "FeatureCollection";
        if (type == XML_READER_TYPE_ELEMENT && gml && (wasReading || !container)) {
            const std::string srs = Attribute(reader.get(), "srsName");
            const std::string dimension = Attribute(reader.get(), "srsDimension");
            const std::string cs = Attribute(reader.get(), "cs");
            const std::string ts = Attribute(reader.get(), "ts");
            const std::string decimal = Attribute(reader.get(), "decimal");
            geometry.StartElement(name, {srs, dimension, cs, ts, decimal},
                std::uint64_t(xmlTextReaderGetParserLineNumber(reader.get())));
            // libxml2's reader gives no end node for an element written as <x/>, so it is closed
            // here to keep starts and ends paired.
            if (xmlTextReaderIsEmptyElement(reader.get()))
                geometry.EndElement();
        } else if ((type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)
            && wasReading) {
            geometry.Characters(std::string_view(
                reinterpret_cast<const char *>(xmlTextReaderConstValue(reader.get()))));
        } else if (type == XML_READER_TYPE_END_ELEMENT && gml && wasReading) {
            geometry.EndElement();
        }
        // True only at the node that closed the outermost element; the end of a nested ring or
        // curve leaves the reader still reading.
        if (wasReading && !geometry.Reading())
            out.push_back({geometry.TakeGeometry(), geometry.TakeFindings()});
    }
    return out;
}

FedGeometry FeedOne(const std::string &xml)
{
    std::vector<FedGeometry> all = FeedGml(xml);
    // A non-fatal check, since GoogleTest's fatal ones need a function that returns void. The test
    // is marked as failed and goes on with the first geometry, or with an empty one when there is
    // none.
    EXPECT_EQ(all.size(), 1u) << xml;
    return all.empty() ? FedGeometry {} : std::move(all.front());
}

// Puts the declaration right after the root's name, at the first space or ">". For "<gml:Polygon
// srsName=..." that is offset 12, just before the attributes. The body must start with a tag that
// has one of the two, or substr throws.
std::string Gml(const std::string &body)
{
    const std::size_t space = body.find_first_of(" >");
    return body.substr(0, space) + " xmlns:gml=\"" + GmlNamespace + "\"" + body.substr(space);
}

// Goes through a delivery in one pass. Each feature is fed to ObjectFeed and checked at its end,
// while references and the data of rules between objects are gathered on the way. Those rules run
// after the last node, when all the objects are known. Findings therefore come object by object,
// followed by the relations and then the systems.
FedDelivery FeedDelivery(const std::string &xml)
{
    using namespace geometry;
    std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
        xmlReaderForMemory(xml.data(), int(xml.size()), "delivery.gml", nullptr, 0),
        xmlFreeTextReader);
    FedDelivery out;
    GeometryTools tools;
    GeometrySettings settings;
    // Shared by all the features: feed.End gets it for each of them, and the rules after the loop
    // read what was gathered.
    GeometryTables tables;
    ObjectFeed feed;
    EgibKind kind = EgibKind::Other;
    std::map<std::string, std::uint32_t> objects;
    // A reference may point to an object further down the file, so it is kept as text until all
    // the ids have been collected.
    struct Reference
    {
        std::uint32_t From;
        std::string Property, Href;
    };
    std::vector<Reference> references;
    std::u16string text;
    while (xmlTextReaderRead(reader.get()) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        const int depth = xmlTextReaderDepth(reader.get()); // the collection 0, a feature 2
        const char *uri
            = reinterpret_cast<const char *>(xmlTextReaderConstNamespaceUri(reader.get()));
        const bool gml = uri != nullptr && std::string(uri) == GmlNamespace;
        const std::string name
            = reinterpret_cast<const char *>(xmlTextReaderConstLocalName(reader.get()));
        if (type == XML_READER_TYPE_ELEMENT && depth == 2) {
            kind = KindOfFeature(name);
            // An object's number is its place in Ids, taken before the id is added: the first
            // feature is 0.
            const std::uint32_t object = std::uint32_t(out.Ids.size());
            out.Ids.push_back(Attribute(reader.get(), "id", GmlNamespace));
            objects[out.Ids.back()] = object;
            feed.Start(kind, object);
        } else if (type == XML_READER_TYPE_ELEMENT && depth > 2) {
            const std::string srs = Attribute(reader.get(), "srsName");
            const std::string dimension = Attribute(reader.get(), "srsDimension");
            const std::string uom = Attribute(reader.get(), "uom");
            const std::string href
                = Attribute(reader.get(), "href", "http://www.w3.org/1999/xlink");
            // Only the feature's direct properties are kept, and From is the feature opened last.
            // Links nested deeper do not relate two objects here.
            if (!href.empty() && depth == 3)
                references.push_back({std::uint32_t(out.Ids.size() - 1), name, href});
            // Drops the text that came before a child element, so that it is not taken for the
            // child's value.
            text.clear();
            // Depth is counted from the feature, so its own properties are at 1.
            feed.ElementStarted(gml, name, {srs, dimension, {}, {}, {}}, uom,
                std::size_t(depth - 2),
                std::uint64_t(xmlTextReaderGetParserLineNumber(reader.get())));
            if (xmlTextReaderIsEmptyElement(reader.get()))
                feed.ElementEnded(gml, {}, std::size_t(depth - 2));
        } else if (type == XML_READER_TYPE_TEXT) {
            const std::string value
                = reinterpret_cast<const char *>(xmlTextReaderConstValue(reader.get()));
            // A value may arrive in several text nodes, so the pieces are joined until the end
            // tag.
            text.append(value.begin(), value.end());
        } else if (type == XML_READER_TYPE_END_ELEMENT && depth > 2) {
            feed.ElementEnded(gml, text, std::size_t(depth - 2));
            // Without this the enclosing element would end with its child's text as its own.
            text.clear();
        } else if (type == XML_READER_TYPE_END_ELEMENT && depth == 2) {
            feed.End(tools, settings, tables, out.Findings);
        }
    }
    for (const Reference &r : references) {
        // "#P1" is looked up as "P1", and a reference without the mark as it stands.
        const auto target = objects.find(r.Href.substr(r.Href.starts_with("#") ? 1 : 0));
        // A target that is not in this delivery adds no relation and gives no finding here.
        if (target == objects.end())
            continue;
        // The name of the property decides which table the pair goes to; other references are
        // ignored.
        if (r.Property == "punktGranicyDzialki")
            tables.Egib.AddParcelPoint(r.From, target->second);
        else if (r.Property == "dzialkaZabudowana")
            tables.Egib.AddBuildingParcel(r.From, target->second);
        else if (r.Property == "lokalizacjaDzialki")
            tables.Egib.AddParcelPrecinct(r.From, target->second);
    }
    for (GeometryFinding &f : CheckEgibRelations(tables.Egib, settings))
        out.Findings.push_back(std::move(f));
    // Whether the delivery mixes systems can be told only after the last geometry, and it gives at
    // most one finding.
    if (auto zones = tables.Systems.Finish())
        out.Findings.push_back(std::move(*zones));
    return out;
}
