/*
 * Runs small documents through ValidateFile and checks which lines the findings fall on and what
 * they say. The table-driven half pairs each document with one of two schemas holding key, unique
 * and keyref constraints, validates it once without the grammar cache and then repeatedly with it,
 * and requires the same lines and first reason. The remaining tests pin down how much is checked
 * depending on where a document names its schema: on its root, further down, or nowhere.
 */
#include "test_helpers.h"
#include "validator.h"

#include <gtest/gtest.h>

using testing_helpers::TempDir;

namespace {

// Items keyed by id, codes unique among items, subs unique by n within each item, refs that
// must point at an item.
const char *const PlainSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="root">
    <xs:complexType><xs:sequence>
      <xs:element name="item" minOccurs="0" maxOccurs="unbounded">
        <xs:complexType>
          <xs:sequence>
            <xs:element name="sub" minOccurs="0" maxOccurs="unbounded">
              <xs:complexType><xs:attribute name="n" type="xs:string"/></xs:complexType>
            </xs:element>
          </xs:sequence>
          <xs:attribute name="id" type="xs:string"/>
          <xs:attribute name="code" type="xs:string"/>
        </xs:complexType>
        <xs:unique name="subUnique"><xs:selector xpath="sub"/><xs:field xpath="@n"/></xs:unique>
      </xs:element>
      <xs:element name="ref" minOccurs="0" maxOccurs="unbounded">
        <xs:complexType><xs:attribute name="to" type="xs:string"/></xs:complexType>
      </xs:element>
    </xs:sequence></xs:complexType>
    <xs:key name="itemKey"><xs:selector xpath="item"/><xs:field xpath="@id"/></xs:key>
    <xs:unique name="codeUnique"><xs:selector xpath="item"/><xs:field xpath="@code"/></xs:unique>
    <xs:keyref name="refKey" refer="itemKey"><xs:selector xpath="ref"/><xs:field xpath="@to"/></xs:keyref>
  </xs:element>
</xs:schema>
)";

// The same key and reference in a target namespace, with prefixed paths.
const char *const NamespacedSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:t="urn:test:ic" targetNamespace="urn:test:ic" elementFormDefault="qualified">
  <xs:element name="root">
    <xs:complexType><xs:sequence>
      <xs:element name="item" minOccurs="0" maxOccurs="unbounded">
        <xs:complexType><xs:attribute name="id" type="xs:string"/></xs:complexType>
      </xs:element>
      <xs:element name="ref" minOccurs="0" maxOccurs="unbounded">
        <xs:complexType><xs:attribute name="to" type="xs:string"/></xs:complexType>
      </xs:element>
    </xs:sequence></xs:complexType>
    <xs:key name="itemKey"><xs:selector xpath="t:item"/><xs:field xpath="@id"/></xs:key>
    <xs:keyref name="refKey" refer="t:itemKey">
      <xs:selector xpath="t:ref"/><xs:field xpath="@to"/>
    </xs:keyref>
  </xs:element>
</xs:schema>
)";

const char *const PlainRoot = "<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xsi:noNamespaceSchemaLocation=\"plain.xsd\">\n";
// The default namespace puts the unprefixed item and ref of a body into urn:test:ic, where the
// schema's t: paths select them. This too fills exactly one line.
const char *const NamespacedRoot
    = "<root xmlns=\"urn:test:ic\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"urn:test:ic ns.xsd\">\n";

// One document, put together from root, body and the closing tag, with the findings expected of
// it.
struct Case
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    const char *root;
    const char *body; // lines 2 on, before the root's end tag
    std::vector<std::int64_t> lines; // of the findings, in order; none: valid
    // An empty string is found in every text, so it demands nothing.
    const char *words; // in the first finding's reason
};

const Case Cases[] = {
    {"Valid", PlainRoot,
        "<item id=\"a\" code=\"1\"><sub n=\"x\"/></item>\n"
        "<item id=\"b\" code=\"2\"><sub n=\"x\"/></item>\n<ref to=\"b\"/>\n",
        {}, ""},
    {"UniqueDuplicate", PlainRoot, "<item id=\"a\" code=\"1\"/>\n<item id=\"b\" code=\"1\"/>\n",
        {3}, "unique"},
    {"KeyWithMissingField", PlainRoot, "<item id=\"a\"/>\n<item code=\"2\"/>\n", {3}, "key"},
    {"KeyDuplicate", PlainRoot, "<item id=\"a\"/>\n<item id=\"a\"/>\n", {3}, "duplicate"},
    {"KeyrefToMissingKey", PlainRoot, "<item id=\"a\"/>\n<ref to=\"zz\"/>\n", {4}, "not found"},
    {"NestedScopeDuplicate", PlainRoot,
        "<item id=\"a\">\n<sub n=\"x\"/>\n<sub n=\"x\"/>\n</item>\n", {4}, "unique"},
    {"NamespacedValid", NamespacedRoot, "<item id=\"a\"/>\n<ref to=\"a\"/>\n", {}, ""},
    {"NamespacedKeyrefToMissingKey", NamespacedRoot, "<item id=\"a\"/>\n<ref to=\"b\"/>\n", {4},
        "not found"},
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter by its name
// instead of as raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class IdentityConstraints : public testing::TestWithParam<Case>
{
};

// Keeps the order of the findings, so comparing the result with the expected vector checks their
// number, places and sequence at once.
std::vector<std::int64_t> Lines(const ValidationResult &result)
{
    std::vector<std::int64_t> lines;
    for (const ValidationIssue &issue : result.issues)
        lines.push_back(issue.line);
    return lines;
}

TEST_P(IdentityConstraints, AreChecked)
{
    const Case &c = GetParam();
    TempDir dir;
    // Both schemas are written for every case; the root's schema location picks the one that
    // applies.
    dir.Write("plain.xsd", PlainSchema);
    dir.Write("ns.xsd", NamespacedSchema);
    const std::string doc = dir.Write("doc.xml", std::string(c.root) + c.body + "</root>\n");
    ValidationOptions options;
    // The uncached run comes first and serves as the reference for the cached rounds below.
    options.useGrammarCache = false;
    const ValidationResult result = ValidateFile(doc, options);
    ASSERT_EQ(result.status, ValidationStatus::Completed);
    EXPECT_EQ(Lines(result), c.lines);
    // Valid cases have no first finding to look into; a finding missing by mistake has already
    // failed the comparison of lines.
    if (!result.issues.empty()) {
        EXPECT_NE(result.issues[0].parserReason.find(c.words), std::string::npos)
            << result.issues[0].parserReason;
    }

    // The grammars compiled once and shared give the same findings, from the second
    // document of the same schemas on.
    options.useGrammarCache = true;
    for (int round = 0; round < 3; ++round) {
        const ValidationResult cached = ValidateFile(doc, options);
        EXPECT_EQ(Lines(cached), c.lines) << "round " << round;
        // The comparison of lines above does not stop the test when it fails, so both lists must
        // be checked before their first elements are read.
        if (!cached.issues.empty() && !result.issues.empty()) {
            EXPECT_EQ(cached.issues[0].reason, result.issues[0].reason);
        }
    }
}

// Without this generator the tests would be numbered; with it a failure shows the case's name.
INSTANTIATE_TEST_SUITE_P(Cases, IdentityConstraints, testing::ValuesIn(Cases),
    [](const auto &info) { return std::string(info.param.name); });

// A document that names its schema only below the root is validated where the grammar turns
// up, as before: its root, declared nowhere, is no error.
TEST(ValidationMode, SchemaNamedBelowTheRootValidatesOnlyFromThere)
{
    TempDir dir;
    dir.Write("plain.xsd", PlainSchema);
    const std::string valid = dir.Write("valid.xml",
        "<wrapper>\n<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"plain.xsd\">\n<item id=\"a\"/>\n</root>\n</wrapper>\n");
    const ValidationResult result = ValidateFile(valid, {});
    EXPECT_TRUE(result.Valid()) << (result.issues.empty() ? "" : result.issues[0].reason);

    // The same document with its schema named on the root element: validated throughout.
    const std::string atRoot = dir.Write("root.xml",
        "<wrapper xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"plain.xsd\">\n<root>\n<item id=\"a\"/>\n</root>\n"
        "</wrapper>\n");
    // Here the grammar is known from the first tag on, and plain.xsd declares root but not
    // wrapper, so the first finding must name wrapper.
    const ValidationResult strict = ValidateFile(atRoot, {});
    ASSERT_FALSE(strict.issues.empty());
    EXPECT_NE(strict.issues[0].reason.find("wrapper"), std::string::npos)
        << strict.issues[0].reason;
}

// Of a document without schema nothing but its being well formed is checked, which its one
// finding says.
TEST(ValidationMode, DocumentWithoutSchemaIsOnlyCheckedForBeingWellFormed)
{
    TempDir dir;
    // Equal attribute values and an xsi:type that fits its content: neither may add a finding to
    // the one about the absent schema.
    const char *const documents[] = {
        "<a><b x=\"1\"/><b x=\"1\"/></a>",
        "<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xsi:type=\"xs:int\">12</a>",
    };
    for (const char *text : documents) {
        const ValidationResult result = ValidateFile(dir.Write("a.xml", text), {});
        ASSERT_EQ(result.issues.size(), 1u) << text;
        EXPECT_EQ(result.issues[0].reason,
            "Żaden schemat nie deklaruje elementów tego pliku: nie sprawdzono go ze schematem.")
            << text;
    }
    // The end tag of a arrives while b is still open, which breaks well-formedness and needs no
    // schema to detect.
    const ValidationResult broken = ValidateFile(dir.Write("b.xml", "<a><b></a>"), {});
    EXPECT_FALSE(broken.Valid());
}

} // namespace
