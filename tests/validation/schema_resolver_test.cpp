// How a schema reference resolves: the installed copy named by the catalog, the installed
// schema of the namespace, or the location as it stands.
#include "schema_resolver.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

using testing_helpers::IsolatedUser;
using testing_helpers::ScopedEnv;
using testing_helpers::TempDir;

namespace {

// One call of Resolve and its result: location, ns and base are its arguments in that order, and
// name only labels a failure.
struct ResolveCase
{
    const char *name;
    std::string location;
    std::string ns;
    std::string base;
    std::string expected; // "@" stands for the schemas folder
    // True only in the last row: an address without a catalog entry stays remote even though its
    // namespace has an installed schema.
    bool remote;
};

// A single resolver answers all the rows in turn. The issue list must still be empty at the end,
// so a reference that resolves to nothing is not reported as an issue here.
TEST(SchemaResolver, CatalogThenNamespaceThenLocation)
{
    TempDir schemas;
    schemas.Write("catalog.xml",
        "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
        "  <uri name=\"http://example.org/s/a.xsd\" uri=\"copies/a.xsd\"/>\n"
        "  <rewriteURI uriStartString=\"http://example.org/set/\" rewritePrefix=\"set/\"/>\n"
        "  <uri name=\"urn:example:ns\" uri=\"ns/ns.xsd\"/>\n"
        "</catalog>\n");
    // These files have to exist, because a missing local file falls back to its namespace. No
    // gone.xsd is written for that reason, while ns/other.xsd shows that a file that is present
    // wins over the namespace's own entry.
    schemas.Write("copies/a.xsd", "<schema/>");
    schemas.Write("set/b.xsd", "<schema/>");
    schemas.Write("ns/ns.xsd", "<schema/>");
    schemas.Write("ns/other.xsd", "<schema/>");
    const std::string root = schemas.Path() + "/";
    // Serves as a base path only and is not written by the test: "../x/s.xsd" climbs out of plans
    // and gives /data/x/s.xsd.
    const std::string doc = "/data/plans/doc.gml";

    const ResolveCase cases[] = {
        // The catalog: an absolute address, also one reached from a remote base.
        {"address", "http://example.org/s/a.xsd", "", doc, "@copies/a.xsd", false},
        {"rewritten address", "http://example.org/set/b.xsd", "urn:example:ns", doc, "@set/b.xsd",
            false},
        {"relative to a remote base", "b.xsd", "", "http://example.org/set/main.xsd", "@set/b.xsd",
            false},
        // The namespace: no location at all, or a file that is missing wherever the document
        // lies.
        {"namespace only", "", "urn:example:ns", doc, "@ns/ns.xsd", false},
        {"unknown namespace only", "", "urn:example:none", doc, "", false},
        {"missing installed file", "gone.xsd", "urn:example:ns", root + "ns/ns.xsd", "@ns/ns.xsd",
            false},
        {"present installed file", "other.xsd", "urn:example:ns", root + "ns/ns.xsd",
            "@ns/other.xsd", false},
        {"missing file outside the set", "gone.xsd", "urn:example:ns", doc, "@ns/ns.xsd", false},
        // The location as it stands: a local file beside the base, or a remote address.
        {"missing file of an unknown namespace", "gone.xsd", "urn:example:none", doc,
            "/data/plans/gone.xsd", false},
        {"relative", "../x/s.xsd", "", doc, "/data/x/s.xsd", false},
        {"remote without a copy", "http://example.org/other.xsd", "urn:example:ns", doc,
            "http://example.org/other.xsd", true},
    };

    ValidationOptions options;
    options.schemasPath = root;
    std::vector<ValidationIssue> issues;
    const SchemaResolver resolver(options, doc, issues);
    for (const ResolveCase &c : cases) {
        const SchemaResolver::Resolution found = resolver.Resolve(c.location, c.ns, c.base);
        std::string expected = c.expected;
        // The check for empty comes first, since front() needs at least one character and the
        // unknown namespace row expects an empty location.
        if (!expected.empty() && expected.front() == '@')
            expected = root + expected.substr(1);
        EXPECT_EQ(found.location, expected) << c.name;
        EXPECT_EQ(found.remote, c.remote) << c.name;
    }
    EXPECT_TRUE(issues.empty());
}

// The same namespace and address that the catalog maps in the test above are used with schemasPath
// left at its default. The namespace alone then gives nothing, and the address comes back
// unchanged and remote.
TEST(SchemaResolver, WithoutSchemasFolderOnlyTheLocationCounts)
{
    ValidationOptions options;
    std::vector<ValidationIssue> issues;
    const SchemaResolver resolver(options, "/data/doc.gml", issues);
    EXPECT_EQ(resolver.Resolve("", "urn:example:ns", "/data/doc.gml").location, "");
    EXPECT_EQ(resolver.Resolve("s.xsd", "urn:example:ns", "/data/doc.gml").location, "/data/s.xsd");
    const SchemaResolver::Resolution remote
        = resolver.Resolve("http://example.org/s/a.xsd", "", "/data/doc.gml");
    EXPECT_EQ(remote.location, "http://example.org/s/a.xsd");
    EXPECT_TRUE(remote.remote);
}

// The user's catalog comes before the site's, and the site's before the installed one: each
// maps an address or a namespace that the others map too, and the first that has an entry
// decides; relative entries resolve from the catalog's own folder.
TEST(SchemaResolver, UserCatalogThenSiteCatalogThenInstalled)
{
    IsolatedUser user;
    TempDir site;
    TempDir schemas;
    // The relative folder stands first in the list and has to be skipped: the chain expected below
    // holds no path for it.
    ScopedEnv dataDirs("XDG_DATA_DIRS", "relative/ignored:" + site.Path());
    // Maps all the given names to one target, so the resolved path tells which catalog answered.
    const auto catalog = [](const std::vector<std::string> &names, const std::string &target) {
        std::string text = "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n";
        for (const std::string &name : names)
            text += "  <uri name=\"" + name + "\" uri=\"" + target + "\"/>\n";
        return text + "</catalog>\n";
    };
    const std::string userFolder = user / "data/Fernhale/Brimwick/";
    const std::string siteFolder = site / "Fernhale/Brimwick/";
    const std::string installed = schemas.Path() + "/";
    // An ofstream creates no folders and fails without throwing, so the folder must be there
    // before the catalog is written.
    std::filesystem::create_directories(userFolder);
    std::ofstream(userFolder + "catalog.xml")
        << catalog({"http://example.org/all.xsd", "urn:example:all"}, "mine/user.xsd");
    site.Write("Fernhale/Brimwick/catalog.xml",
        catalog({"http://example.org/all.xsd", "urn:example:all", "http://example.org/site.xsd",
                    "urn:example:site"},
            "site.xsd"));
    // Repeats the names of the two catalogs before it and adds one of its own, so a wrong order
    // would show as installed.xsd where another target is expected.
    schemas.Write("catalog.xml",
        catalog({"http://example.org/all.xsd", "urn:example:all", "http://example.org/site.xsd",
                    "urn:example:site", "http://example.org/installed.xsd"},
            "installed.xsd"));
    EXPECT_EQ(CatalogChain(installed),
        (std::vector<std::string> {
            userFolder + "catalog.xml", siteFolder + "catalog.xml", installed + "catalog.xml"}));

    ValidationOptions options;
    options.schemasPath = installed;
    std::vector<ValidationIssue> issues;
    const SchemaResolver resolver(options, "/data/doc.gml", issues);
    // None of the target files is written: an entry decides by itself, whether or not its file
    // exists.
    const std::pair<const char *, std::string> cases[] = {
        {"http://example.org/all.xsd", userFolder + "mine/user.xsd"},
        {"", userFolder + "mine/user.xsd"}, // the namespace urn:example:all
        {"http://example.org/site.xsd", siteFolder + "site.xsd"},
        {"http://example.org/installed.xsd", installed + "installed.xsd"},
    };
    for (const auto &[location, expected] : cases) {
        // The namespace passed here is mapped by the user's catalog, the first in the chain. That
        // installed.xsd is still found through the last catalog shows that the address is tried in
        // the whole chain before the namespace is tried at all.
        EXPECT_EQ(resolver.Resolve(location, "urn:example:all", "/data/doc.gml").location, expected)
            << location;
    }
    // The user's catalog lacks this namespace, so the search moves on and the site's entry wins
    // over the installed one.
    EXPECT_EQ(resolver.Resolve("", "urn:example:site", "/data/doc.gml").location,
        siteFolder + "site.xsd");
    EXPECT_TRUE(issues.empty());
}

} // namespace
