#include "grammar_cache.h"
#include "issue_lines.h"
#include "root_scan.h"
#include "test_helpers.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testing_helpers::TempDir;

namespace {

// A schema of namespace urn:t whose root element holds a value of the given type.
std::string Schema(const std::string &valueType)
{
    return "<?xml version=\"1.0\"?>\n"
           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:t\"\n"
           "           elementFormDefault=\"qualified\">\n"
           "  <xs:element name=\"root\">\n"
           "    <xs:complexType><xs:sequence>\n"
           "      <xs:element name=\"value\" type=\""
        + valueType
        + "\" maxOccurs=\"unbounded\"/>\n"
          "      <xs:any namespace=\"##other\" processContents=\"lax\" minOccurs=\"0\"/>\n"
          "    </xs:sequence></xs:complexType>\n"
          "  </xs:element>\n"
          "</xs:schema>\n";
}

std::string Document(const std::string &schemaLocation, const std::string &inner = {})
{
    return "<?xml version=\"1.0\"?>\n"
           "<root xmlns=\"urn:t\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
           "      xsi:schemaLocation=\"urn:t "
        + schemaLocation + "\">\n  <value>abc</value>\n" + inner + "</root>\n";
}

// Dates a schema file an hour back: the cache takes no file written while it compiles.
std::string Aged(const std::string &path, std::chrono::seconds later = {})
{
    static const auto hourAgo
        = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(path, hourAgo + later);
    return path;
}

struct Outcome
{
    bool valid;
    std::vector<std::string> issues; // line and reason of each
};

Outcome Validate(const std::string &path, bool cached)
{
    ValidationOptions options;
    options.useGrammarCache = cached;
    const ValidationResult result = ValidateFile(path, options);
    Outcome outcome {result.Valid(), {}};
    for (const auto &issue : result.issues)
        outcome.issues.push_back(
            std::to_string(issue.line) + ": " + issue.reason + " " + IssueFinding(issue));
    return outcome;
}

// Validates a document twice with the cache (the first validation of a schema set compiles
// nothing apart; the second compiles it into the cache and uses it) and once without it. With
// cacheable set, the cache then holds the document's grammars.
void ExpectSameAsUncached(const std::string &path, bool valid, bool cacheable = true)
{
    const Outcome plain = Validate(path, false);
    EXPECT_EQ(plain.valid, valid) << path;
    for (int pass = 0; pass < 2; ++pass) {
        const Outcome cached = Validate(path, true);
        EXPECT_EQ(cached.valid, plain.valid) << path << " pass " << pass;
        EXPECT_EQ(cached.issues, plain.issues) << path << " pass " << pass;
    }
    if (cacheable) {
        EXPECT_NE(CachedPoolFor(ScanRoot(path, path), path, ValidationOptions {}), nullptr)
            << path << " is not cached";
    }
}

} // namespace

// Two schemas of one namespace, each beside its documents under the same file name: every
// document is judged by its own schema however the validations interleave.
TEST(GrammarCacheTest, SchemasOfOneNamespaceKeepTheirOwnGrammars)
{
    TempDir dir;
    Aged(dir.Write("ints/t.xsd", Schema("xs:int")));
    Aged(dir.Write("strings/t.xsd", Schema("xs:string")));
    const std::string strict = dir.Write("ints/doc.xml", Document("t.xsd"));
    const std::string loose = dir.Write("strings/doc.xml", Document("t.xsd"));
    for (int round = 0; round < 2; ++round) {
        ExpectSameAsUncached(strict, false);
        ExpectSameAsUncached(loose, true);
    }
}

// A schema file changed on disk after its grammar was compiled is compiled again.
TEST(GrammarCacheTest, ChangedSchemaFileIsCompiledAgain)
{
    TempDir dir;
    const std::string schema = Aged(dir.Write("t.xsd", Schema("xs:int")));
    const std::string doc = dir.Write("doc.xml", Document("t.xsd"));
    ExpectSameAsUncached(doc, false);
    Aged(dir.Write("t.xsd", Schema("xs:string")));
    ExpectSameAsUncached(doc, true);
    // Same size, later time: still noticed.
    Aged(dir.Write("t.xsd", Schema("xs:int   ")), std::chrono::seconds(2));
    ExpectSameAsUncached(doc, false);
    // Same size and the same time kept, as a copy that keeps times leaves it: still noticed.
    Aged(dir.Write("t.xsd", Schema("xs:string")), std::chrono::seconds(2));
    ExpectSameAsUncached(doc, true);
}

// Documents whose schemas the cache cannot stand for give what a validation without it gives.
TEST(GrammarCacheTest, DocumentsOutsideTheCacheGiveTheSameReport)
{
    TempDir dir;
    Aged(dir.Write("t.xsd", Schema("xs:int")));
    Aged(dir.Write("b.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:t\" "
        "elementFormDefault=\"qualified\"><xs:element name=\"extra\" type=\"xs:int\"/>"
        "</xs:schema>\n"));
    dir.Write("u.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "targetNamespace=\"urn:u\"><xs:element name=\"extra\" type=\"xs:int\"/>"
        "</xs:schema>\n");
    dir.Write("broken.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "targetNamespace=\"urn:t\"><xs:element name=\"root\" type=\"nope\"/>"
        "</xs:schema>\n");
    const struct
    {
        const char *name;
        std::string text;
        bool valid;
    } cases[] = {
        // A schema location below the root names a further namespace.
        {"inner.xml",
            Document(
                "t.xsd", "  <extra xmlns=\"urn:u\" xsi:schemaLocation=\"urn:u u.xsd\">x</extra>\n"),
            false},
        {"broken.xml", Document("broken.xsd"), false},
        // One namespace named twice: the parser reads only the first file.
        {"twice.xml", Document("t.xsd urn:t b.xsd", "  <extra>5</extra>\n"), false},
        {"missing.xml", Document("absent.xsd"), false},
        // No schema named: only well-formedness is checked.
        {"no-schema.xml", "<?xml version=\"1.0\"?>\n<root>text</root>\n", false},
        {"not-well-formed.xml", "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:t\"", false},
    };
    for (const auto &c : cases)
        ExpectSameAsUncached(dir.Write(c.name, c.text), c.valid, false);
}

// Xerces-C completes parts of a compiled grammar on first use without a lock: parsers at once
// get pools of their own, and a pool given back serves the next parser.
TEST(GrammarCacheTest, ParsersAtOnceGetGrammarsOfTheirOwn)
{
    TempDir dir;
    Aged(dir.Write("t.xsd", Schema("xs:int")));
    const std::string doc = dir.Write("d.xml", Document("t.xsd"));
    const RootSchemaLocations root = ScanRoot(doc, doc);
    const ValidationOptions options;
    EXPECT_EQ(CachedPoolFor(root, doc, options), nullptr); // the set's first document
    auto a = CachedPoolFor(root, doc, options);
    auto b = CachedPoolFor(root, doc, options);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    const auto *first = a.get();
    a.reset();
    EXPECT_EQ(CachedPoolFor(root, doc, options).get(), first);
}
