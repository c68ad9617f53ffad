#include "document_limits.h"
#include "issue_lines.h"
#include "sample_collection.h"
#include "test_helpers.h"
#include "text.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testing_helpers::PeakResidentKilobytes;
using testing_helpers::TempDir;

namespace {

std::string NoNamespaceDocument(const std::string &schemaLocation)
{
    return "<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:noNamespaceSchemaLocation=\""
        + schemaLocation + "\">\n<a/>\n</root>\n";
}

// A group of two elements repeated forty million times: the parser would build a content
// model of eighty million states.
const char *const ExplodingSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root">
    <xs:complexType>
      <xs:sequence maxOccurs="40000000">
        <xs:element name="a" type="xs:string"/>
        <xs:element name="b" type="xs:string" minOccurs="0"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

TEST(HostileInput, ContentModelPastTheMemoryLimitIsAFindingNamingTheSchema)
{
    TempDir dir;
    const std::string schema = dir.Write("big.xsd", ExplodingSchema);
    const std::string doc = dir.Write("doc.xml", NoNamespaceDocument("big.xsd"));
    ValidationOptions options;
    options.parserMemoryLimit = 64u << 20;
    for (const bool cache : {false, true, true, true}) {
        options.useGrammarCache = cache;
        const ValidationResult result = ValidateFile(doc, options);
        ASSERT_EQ(result.status, ValidationStatus::Completed);
        ASSERT_EQ(result.issues.size(), 1u) << IssueLines(result);
        EXPECT_EQ(result.issues[0].reason,
            "the content model of the schema '" + schema
                + "' needs more memory than allowed (64 MB)");
    }
    // Well below what the content model would take (gigabytes).
    EXPECT_LT(PeakResidentKilobytes(), 1024 * 1024);
    // The next document is validated as usual.
    dir.Write("small.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"root\"/></xs:schema>");
    const ValidationResult next
        = ValidateFile(dir.Write("next.xml", NoNamespaceDocument("small.xsd")), options);
    EXPECT_TRUE(next.Valid()) << IssueLines(next);
}

// Memory taken by the text of entity references is blamed on them, not on a schema.
TEST(HostileInput, EntityExpansionPastTheMemoryLimitIsAFindingNamingTheEntity)
{
    TempDir dir;
    const std::string schema = dir.Write("text.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"root\" type=\"xs:string\"/></xs:schema>");
    std::string uses;
    for (int i = 0; i < 200; ++i)
        uses += "&big;";
    const std::string doc = dir.Write("doc.xml",
        "<!DOCTYPE root [<!ENTITY small \"x\"><!ENTITY big \"" + std::string(1 << 20, 'x')
            + "\">]>\n<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:noNamespaceSchemaLocation=\"text.xsd\">&small;"
            + uses + "</root>\n");
    ValidationOptions options;
    options.parserMemoryLimit = 64u << 20;
    const ValidationResult result = ValidateFile(doc, options);
    ASSERT_EQ(result.status, ValidationStatus::Completed);
    ASSERT_EQ(result.issues.size(), 1u) << IssueLines(result);
    const std::string &reason = result.issues[0].reason;
    EXPECT_NE(reason.find("encja 'big', użyta "), std::string::npos) << reason;
    EXPECT_NE(reason.find("(64 MB)"), std::string::npos) << reason;
    EXPECT_EQ(reason.find(schema), std::string::npos) << reason;
}

// Elements nested past the depth limit end the validation with a finding at the start tag that
// passes it, on one thread and in parts, long before the parser's time would run away with the
// depth (a million levels took minutes).
TEST(HostileInput, NestingPastTheDepthLimitIsAFindingAtItsLine)
{
    const Sample sample;
    const auto nested = [](std::uint64_t depth) {
        std::string opens;
        std::string closes;
        for (std::uint64_t i = 0; i < depth; ++i) {
            opens += "<d>\n";
            closes += "</d>\n";
        }
        return opens + closes;
    };
    const std::string reason = "Elementy są zagnieżdżone na więcej niż 10000 poziomach; dalszej "
                               "części pliku nie sprawdzono.";
    TempDir dir;
    // A root naming no schema, and its nested elements, one a line.
    for (const std::uint64_t levels : {MaxElementDepth - 1, MaxElementDepth, 1000000ul}) {
        const ValidationResult result
            = ValidateFile(dir.Write("deep.xml", "<root>\n" + nested(levels) + "</root>\n"), {});
        const bool passed = levels + 1 > MaxElementDepth;
        // Read to its end, it says no schema declared its elements.
        ASSERT_EQ(result.issues.size(), 1u) << levels << IssueLines(result);
        EXPECT_EQ(result.issues[0].reason == reason, passed) << levels << IssueLines(result);
        if (passed) {
            EXPECT_EQ(result.issues[0].line, static_cast<std::int64_t>(MaxElementDepth) + 1);
            EXPECT_EQ(result.issues[0].severity, ValidationIssue::Severity::Fatal);
        }
    }
    // Deep inside the fourth member of a collection validated in parts: the same findings.
    const std::string path = dir.Write("deep.gml", sample.Collection(6, [&](int i, std::string &m) {
        if (i == 3)
            m = text::ReplaceAll(m, "<egb:idIIP>", nested(MaxElementDepth) + "<egb:idIIP>");
    }));
    ValidationOptions options;
    options.schemasPath = BRIMWICK_TEST_SCHEMAS;
    options.documentSystemId = options.schemasPath + "MapaZas2021/deep.gml";
    const ValidationResult one = ValidateFile(path, options);
    ASSERT_FALSE(one.issues.empty());
    EXPECT_EQ(one.issues.back().reason, reason);
    options.threads = 3;
    options.partBytes = 1;
    EXPECT_EQ(IssueLines(ValidateFile(path, options)), IssueLines(one));
}

TEST(HostileInput, SchemaLocationsThatAreNotRegularFilesAreNeverOpened)
{
    TempDir dir;
    const std::string fifo = dir / "fifo.xsd";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir / "socket.xsd";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    dir.Write("folder.xsd/x", "");
    // A FIFO nobody writes would block, /dev/zero never ends.
    for (const std::string &location : {fifo, socketPath, std::string("/dev/zero"),
             std::string("/dev/null"), dir / "folder.xsd"}) {
        for (const bool cache : {false, true, true}) {
            ValidationOptions options;
            options.useGrammarCache = cache;
            const ValidationResult result
                = ValidateFile(dir.Write("doc.xml", NoNamespaceDocument(location)), options);
            ASSERT_EQ(result.status, ValidationStatus::Completed) << location;
            // Then that no schema declared the document's elements.
            ASSERT_EQ(result.issues.size(), 2u) << IssueLines(result);
            EXPECT_EQ(result.issues[0].reason,
                "the schema location '" + location + "' is not a regular file");
        }
    }
    ::close(fd);
}

TEST(HostileInput, ExternalEntitiesAreNotReadAndTheirUseIsAFinding)
{
    TempDir dir;
    const std::string secret = dir.Write("secret.txt", "root:x:0:0:secret words\n");
    const std::string general = dir.Write("general.xml",
        "<!DOCTYPE x [<!ENTITY e SYSTEM \"file://" + secret
            + "\"><!ELEMENT x (#PCDATA)>]>\n<x>&e;</x>\n");
    const std::string parameter = dir.Write("parameter.xml",
        "<!DOCTYPE x [<!ENTITY % p SYSTEM \"secret.txt\">\n%p;\n<!ELEMENT x (#PCDATA)>]>\n"
        "<x/>\n");
    const std::pair<std::string, std::string> cases[] = {
        {general, "the external entity 'e' ('file://" + secret + "') is not loaded"},
        {parameter, "the external entity '%p' ('secret.txt') is not loaded"},
    };
    for (const auto &[doc, reason] : cases) {
        const ValidationResult result = ValidateFile(doc, {});
        EXPECT_FALSE(result.Valid());
        const std::string all = IssueLines(result);
        EXPECT_NE(all.find(reason), std::string::npos) << all;
        EXPECT_EQ(all.find("secret words"), std::string::npos) << all;
    }
}

// A schema location may name any local file: of a file other than the document only a schema
// document, or the document type the document names, shows its lines; of any other file, nothing
// but one finding that it is not a schema reaches the report.
TEST(HostileInput, OnlyASchemaOrTheDocumentTypeShowsItsLines)
{
    TempDir dir;
    const std::string dtd = dir.Write(
        "root.dtd", "<!ELEMENT root (a)>\n<!ELEMENT a EMPTY>\n<!ATTLIST a x CDATA #WRONG>\n");
    struct Case
    {
        const char *name;
        std::string file; // named by the document's schema location
        std::string bytes;
        std::string shown; // a source text that must show; empty when the file is no schema
    };
    const Case cases[] = {
        {"text file", "notes.txt", "secret words\n", ""},
        {"configuration", "config.xml",
            "<?xml version=\"1.0\"?>\n<config>\n  <password>secret words</password>\n</config>\n",
            ""},
        {"configuration not well formed", "bad.xml",
            "<config>\n  <password>secret words</pass>\n</config>\n", ""},
        {"schema of another namespace's name", "other.xsd",
            "<schema xmlns=\"urn:not-xsd\">\n<element>secret words</element>\n</schema>\n", ""},
        {"broken schema", "broken.xsd",
            "\xEF\xBB\xBF <xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
            "<xs:element name=\"root\" type=\"nothing\"/>\n</xs:schema>\n",
            "<xs:element name=\"root\" type=\"nothing\"/>"},
    };
    for (const Case &c : cases) {
        const std::string path = dir.Write(c.file, c.bytes);
        const ValidationResult result
            = ValidateFile(dir.Write("doc.xml", NoNamespaceDocument(c.file)), {});
        const std::string all = IssueLines(result);
        EXPECT_FALSE(result.Valid()) << c.name;
        if (!c.shown.empty()) {
            EXPECT_NE(all.find("[" + c.shown + "]"), std::string::npos) << c.name << "\n" << all;
            continue;
        }
        EXPECT_EQ(all.find("secret"), std::string::npos) << c.name << "\n" << all;
        EXPECT_EQ(all.find("password"), std::string::npos) << c.name << "\n" << all;
        const auto inFile = std::count_if(result.issues.begin(), result.issues.end(),
            [&](const ValidationIssue &issue) { return issue.systemId == path; });
        EXPECT_EQ(inFile, 1) << c.name << "\n" << all;
        EXPECT_NE(all.find("0: Plik '" + path + "' nie jest schematem XML. []"), std::string::npos)
            << c.name << "\n"
            << all;
    }
    // The document type the document names shows its lines.
    const ValidationResult typed = ValidateFile(
        dir.Write("typed.xml", "<!DOCTYPE root SYSTEM \"root.dtd\">\n<root><a/></root>\n"), {});
    EXPECT_NE(IssueLines(typed).find("[<!ATTLIST a x CDATA #WRONG>]"), std::string::npos)
        << IssueLines(typed);
}

TEST(HostileInput, CancelBeforeTheStartReadsNothing)
{
    TempDir dir;
    const std::string doc = dir.Write("a.xml", "<a/>");
    std::atomic<bool> cancel {true};
    std::atomic<std::uint64_t> bytesRead {0};
    ValidationOptions options;
    options.cancel = &cancel;
    options.bytesRead = &bytesRead;
    EXPECT_EQ(ValidateFile(doc, options).status, ValidationStatus::Cancelled);
    EXPECT_EQ(bytesRead.load(), 0u);
}

} // namespace
