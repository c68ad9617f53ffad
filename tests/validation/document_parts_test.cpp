/*
 * Checks that a document cut into parts, each wrapped in copied start and end tags, yields the
 * same errors as the whole. The scanner is fed the bytes, its finished layout goes to the planner
 * with the text up to the root's content, and each planned part is written out as head, body slice
 * and tail. Places found in such a part are then translated into the file's, or recognised as
 * lying in the added tags. The first test does this with real validation, the second with places
 * counted by hand.
 */
#include "document_parts.h"
#include "sample_collection.h"
#include "test_helpers.h"
#include "text.h"
#include "validator.h"

#include <gtest/gtest.h>

using testing_helpers::TempDir;

namespace {

const std::string Schemas = BRIMWICK_TEST_SCHEMAS;

struct Found
{
    std::int64_t line;
    std::int64_t column;
    std::string reason;
    bool operator==(const Found &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Found &f)
{
    return out << f.line << ":" << f.column << " " << f.reason;
}

std::vector<Found> Issues(const std::string &path, const std::string &systemId)
{
    ValidationOptions options;
    options.schemasPath = Schemas;
    options.documentSystemId = systemId;
    std::vector<Found> found;
    for (const ValidationIssue &issue : ValidateFile(path, options).issues)
        found.push_back({issue.line, issue.column, issue.reason});
    return found;
}

// Each part validated as a document of its own, its places mapped back to the file, gives the
// file's own errors at the file's own places, in the file's order.
TEST(DocumentParts, PartsReportTheFilesErrorsAtTheFilesPlaces)
{
    TempDir dir;
    for (const bool flat : {false, true}) {
        const std::string doc = Sample().Collection(5, {}, flat);
        const std::string path = dir.Write("whole.gml", doc);
        const std::vector<Found> whole = Issues(path, Schemas + "MapaZas2021/whole.gml");
        ASSERT_EQ(whole.size(), 10u) << flat;

        // A minimum part size of one byte keeps size from ruling out a boundary, so the parts come
        // out as small as they can.
        BoundaryScanner scanner(1);
        scanner.Feed(doc);
        const DocumentLayout layout = scanner.Finish();
        ASSERT_TRUE(layout.Splittable());
        PartHeads heads(doc.substr(0, layout.rootContent.offset));
        const auto parts = PlanParts(layout, heads);
        ASSERT_EQ(parts.size(), 10u);

        std::vector<Found> merged;
        std::string bodies;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const DocumentPart &part = parts[i];
            bodies += doc.substr(part.begin, part.end - part.begin);
            const std::string name = "part" + std::to_string(i) + ".gml";
            const std::string bytes = std::string(part.head)
                + doc.substr(part.begin, part.end - part.begin) + part.tail;
            // f is a copy because LocateInFile rewrites line and column in place; the merged list
            // holds the rewritten values.
            for (Found f : Issues(dir.Write(name, bytes), Schemas + "MapaZas2021/" + name)) {
                const PartRegion region = LocateInFile(part, f.line, f.column);
                EXPECT_NE(region, PartRegion::Tail) << f;
                // Errors in a copied head are dropped. Part 0 starts at the first byte of the
                // file, so the root's own start tag is judged there as body.
                if (region == PartRegion::Body)
                    merged.push_back(f);
            }
        }
        // The joined bodies must give the file byte for byte: no gap, no overlap, prolog in the
        // first part, closing tags in the last.
        EXPECT_EQ(bodies, doc);
        EXPECT_EQ(merged, whole) << (flat ? "flat" : "lines");
    }
}

TEST(DocumentParts, PlacesInTheAddedTagsAreTold)
{
    const std::string doc = "<?xml version=\"1.0\"?>\n<gml:FeatureCollection "
                            "xmlns:gml=\"http://www.opengis.net/gml/3.2\">\n<gml:featureMembers>"
                            "<a/><b/>\n<c/></gml:featureMembers></gml:FeatureCollection>";
    BoundaryScanner scanner(1);
    scanner.Feed(doc);
    const DocumentLayout layout = scanner.Finish();
    PartHeads heads(doc.substr(0, layout.rootContent.offset));
    const auto parts = PlanParts(layout, heads);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].head, "");
    EXPECT_EQ(parts[0].tail, "</gml:featureMembers></gml:FeatureCollection>");
    EXPECT_EQ(parts[1].head, doc.substr(0, layout.rootContent.offset) + "<gml:featureMembers>");
    EXPECT_EQ(parts[2].tail, "");
    // However many parts there are, they hold one copy of their head.
    EXPECT_EQ(parts[1].head.data(), parts[2].head.data());
    // Part 1 is "<b/>\n" after a head of two lines, the second ending with the root's and the
    // container's start tags.
    struct Case
    {
        std::int64_t line, column;
        PartRegion region;
        std::int64_t fileLine, fileColumn;
    };
    const std::int64_t headEnd = parts[1].bodyStart.column;
    for (const Case &c : std::vector<Case> {
             {1, 5, PartRegion::Head, 0, 0},
             {2, headEnd, PartRegion::Head, 0, 0},
             {2, headEnd + 1, PartRegion::Body, 3, 26},
             {2, headEnd + 4, PartRegion::Body, 3, 29},
             {3, 1, PartRegion::Body, 4, 1},
             {3, 2, PartRegion::Tail, 0, 0},
         }) {
        std::int64_t line = c.line, column = c.column;
        EXPECT_EQ(LocateInFile(parts[1], line, column), c.region) << c.line << ":" << c.column;
        if (c.region == PartRegion::Body) {
            EXPECT_EQ(line, c.fileLine);
            EXPECT_EQ(column, c.fileColumn);
        }
    }
}

} // namespace
