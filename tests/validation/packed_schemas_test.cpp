#include "archive_writer.h"
#include "held_document.h"
#include "test_helpers.h"

#include <archive.h>

#include <gtest/gtest.h>

using testing_helpers::TempDir;

namespace {

// References resolve among the packed schemas by path arithmetic inside the archive, from the
// member's or the packed schema's folder; none leads out of it, and a reference that is not
// relative, or from outside the archive, is not the archive's to resolve.
TEST(PackedSchemaLookup, ReferencesResolveInsideTheArchiveOnly)
{
    TempDir dir;
    const std::string archivePath = dir / "set.zip";
    testing_helpers::WriteArchive(archivePath,
        {{"./top.xsd", "top"}, {"a/b/deep.XSD", "deep"}, {"a/doc.gml", "<r/>"},
            {"c/doc.gml", "<r/>"}, {"a/readme.txt", "-"}, {"../out.xsd", "out"}},
        archive_write_set_format_zip);
    const ArchiveListing listing = ListArchive(archivePath);
    ASSERT_TRUE(listing.schemas) << listing.failure;
    const PackedSchemas &schemas = *listing.schemas;
    const std::string root = archivePath + "!/";
    using Kind = PackedSchemas::Lookup::Kind;
    struct Case
    {
        std::string reference, base;
        Kind kind;
        std::string systemId; // past root
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"top.xsd", root + "doc.gml", Kind::Held, "top.xsd", "top"},
        {"b/deep.XSD", root + "a/doc.gml", Kind::Held, "a/b/deep.XSD", "deep"},
        {"./b//./deep.XSD", root + "a/doc.gml", Kind::Held, "a/b/deep.XSD", "deep"},
        {"../top.xsd", root + "a/b/deep.XSD", Kind::Missing, "a/top.xsd", ""},
        {"../../top.xsd", root + "a/b/deep.XSD", Kind::Held, "top.xsd", ""},
        {"../top.xsd", root + "a/doc.gml", Kind::Held, "top.xsd", "top"},
        {"readme.txt", root + "a/doc.gml", Kind::Missing, "a/readme.txt", ""},
        {"../out.xsd", root + "doc.gml", Kind::Missing, "../out.xsd", ""},
        {"../../top.xsd", root + "a/doc.gml", Kind::Missing, "a/../../top.xsd", ""},
        {"/top.xsd", root + "doc.gml", Kind::Outside, "", ""},
        {"file:top.xsd", root + "doc.gml", Kind::Outside, "", ""},
        {"http://host/top.xsd", root + "doc.gml", Kind::Outside, "", ""},
        {"top.xsd", dir / "doc.gml", Kind::Outside, "", ""},
        {"top.xsd", dir / "other.zip!/doc.gml", Kind::Outside, "", ""},
    };
    for (const Case &c : cases) {
        const PackedSchemas::Lookup found = schemas.Find(c.reference, c.base);
        EXPECT_EQ(found.kind, c.kind) << c.reference << " from " << c.base;
        if (c.kind == Kind::Outside)
            continue;
        EXPECT_EQ(found.systemId, root + c.systemId) << c.reference << " from " << c.base;
        if (c.kind == Kind::Held && !c.bytes.empty()) {
            ASSERT_TRUE(found.bytes);
            EXPECT_EQ(*found.bytes, c.bytes);
        }
    }
    // A member's folder holds a schema of its own, or not.
    EXPECT_TRUE(schemas.FolderHasSchema("doc.gml"));
    EXPECT_TRUE(schemas.FolderHasSchema("./x.gml"));
    EXPECT_TRUE(schemas.FolderHasSchema("a/b/x.gml"));
    EXPECT_FALSE(schemas.FolderHasSchema("a/doc.gml"));
    EXPECT_FALSE(schemas.FolderHasSchema("c/doc.gml"));
    // An archive of documents alone packs no schemas.
    testing_helpers::WriteArchive(
        dir / "plain.zip", {{"doc.gml", "<r/>"}}, archive_write_set_format_zip);
    EXPECT_FALSE(ListArchive(dir / "plain.zip").schemas);
}

// Schemas are held in memory up to a bound for the whole archive: past it, one is named but
// not read.
TEST(PackedSchemaLookup, HeldUpToTheirBound)
{
    TempDir dir;
    const std::string big(MaxPackedSchemaBytes / 2 + 1, ' ');
    testing_helpers::WriteArchive(dir / "big.tar.gz",
        {{"one.xsd", big}, {"two.xsd", big}, {"small.xsd", "s"}},
        archive_write_set_format_pax_restricted, archive_write_add_filter_gzip);
    const ArchiveListing listing = ListArchive(dir / "big.tar.gz");
    ASSERT_TRUE(listing.schemas) << listing.failure;
    const std::string base = dir / "big.tar.gz!/doc.gml";
    using Kind = PackedSchemas::Lookup::Kind;
    EXPECT_EQ(listing.schemas->Find("one.xsd", base).kind, Kind::Held);
    EXPECT_EQ(listing.schemas->Find("two.xsd", base).kind, Kind::TooLarge);
    EXPECT_EQ(listing.schemas->Find("small.xsd", base).kind, Kind::Held);
}

} // namespace
