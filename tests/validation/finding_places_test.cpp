#include "finding_fixture.h"
#include "finding_kinds.h"
#include "finding_places.h"
#include "issue_lines.h"
#include "sample_collection.h"
#include "test_helpers.h"
#include "text.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using testing_helpers::TempDir;

using namespace finding_fixture;

namespace {

const std::string Schemas = BRIMWICK_TEST_SCHEMAS;

} // namespace

// Each finding names the element it arose at (the start tag's own element for a finding of a
// start tag, the empty element for its content), the attribute where one is meant, and its kind
// and values read back from the parser's text.
TEST(FindingPlaces, FindingsNameTheirElementAttributeAndKind)
{
    struct Case
    {
        const char *name;
        std::string body;
        std::string kind;
        std::vector<std::string> parameters;
        std::string path;
        std::string attribute;
    };
    const std::vector<Case> cases = {
        {"value of an element", "<t:e>9</t:e>", "XMLExcepts.VALUE_NotIn_Enumeration", {"9"}, "t:e",
            ""},
        {"value of an attribute", "<t:z a=\"11\"/>", "XMLExcepts.VALUE_exceed_maxIncl",
            {"11", "10"}, "t:z", "a"},
        {"undeclared attribute", "<t:z b=\"1\"><t:w><t:c>1</t:c></t:w></t:z>",
            "XMLValid.AttNotDefinedForElement", {"b", "z"}, "t:z", "b"},
        {"undeclared element", "<t:z><t:q/></t:z>", "XMLValid.ElementNotDefined", {"t:q"},
            "t:z/t:q", ""},
        {"empty element missing its content", "<t:z><t:w/></t:z>",
            "XMLValid.ElementNotValidForContent", {"w", "(c)"}, "t:z/t:w", ""},
        {"value deep down", "<t:z><t:w><t:c>x</t:c></t:w></t:z>",
            "XMLExcepts.VALUE_NotMatch_Pattern", {"x", "[+\\-]?[0-9]+"}, "t:z/t:w/t:c", ""},
        {"content of the root", "<t:z/><t:e>1</t:e>", "XMLValid.ElementNotValidForContent",
            {"e", "(m?,k?,d?,e?,z*)"}, "t:r/t:e", ""},
    };
    TempDir dir;
    for (const Case &c : cases) {
        const ValidationResult result = Validate(dir, c.body);
        ASSERT_FALSE(result.issues.empty()) << c.name;
        const ValidationIssue &issue = result.issues.front();
        EXPECT_EQ(issue.kind, c.kind) << c.name << ": " << IssueFinding(issue);
        EXPECT_EQ(issue.parameters, c.parameters) << c.name << ": " << IssueFinding(issue);
        EXPECT_EQ(issue.path, c.path) << c.name;
        EXPECT_EQ(issue.attribute, c.attribute) << c.name;
        EXPECT_FALSE(issue.parserReason.empty()) << c.name;
        EXPECT_TRUE(issue.feature.empty() && issue.featureType.empty()) << c.name;
    }
}

// A finding of a value says what its type allows, read from the grammar: the enumeration (its
// first 20 values and how many there are), the pattern, the limits; one of the content says which
// elements the content model allowed where the content went wrong.
TEST(FindingPlaces, FindingsSayWhatWasExpected)
{
    std::vector<std::string> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back("v" + std::to_string(i));
    const std::string integerPattern = "[+\\-]?[0-9]+";
    struct Case
    {
        const char *name;
        std::string body;
        ValidationIssue::Expected expected;
    };
    const std::vector<Case> cases = {
        {"enumeration", "<t:e>9</t:e>", {"KindType", {"1", "2"}, 2, "", "", {}, "", "", "", {}}},
        {"long enumeration", "<t:m>x</t:m>", {"ManyType", twenty, 25, "", "", {}, "", "", "", {}}},
        {"pattern and length", "<t:k>abc</t:k>",
            {"CodeType", {}, 0, "[A-Z]{2}", "maxLength=2", {}, "", "", "", {}}},
        {"range of an attribute", "<t:z a=\"11\"/>",
            {"SmallType", {}, 0, "", "minInclusive=0; maxInclusive=10", {}, "", "integer",
                integerPattern, {}}},
        {"content model", "<t:z/><t:e>1</t:e>", {"", {}, 0, "", "", {"t:z"}, "t:e", "", "", {}}},
        {"content of an empty element", "<t:z><t:w/></t:z>",
            {"", {}, 0, "", "", {"t:c"}, "", "", "", {}}},
        {"required elements left out", "<t:z><t:s><t:a3>x</t:a3></t:s></t:z>",
            {"", {}, 0, "", "", {"t:a1"}, "t:a3", "", "", {"t:a1", "t:a2"}}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        const ValidationResult result = Validate(dir, c.body);
        ASSERT_FALSE(result.issues.empty()) << c.name;
        EXPECT_EQ(IssueFinding(result.issues.front()), IssueFinding([&] {
            ValidationIssue like = result.issues.front();
            like.expected = std::make_shared<const ValidationIssue::Expected>(c.expected);
            return like;
        }()))
            << c.name;
    }
}

// A content model's fault stands where the content went wrong, at the start tag of the child
// the model refused, whose element the path then names, with the required elements left out
// before it; at the element's end tag only where its content ended too soon.
TEST(FindingPlaces, ContentFaultStandsAtTheRefusedChild)
{
    struct Case
    {
        const char *name;
        std::string body; // from line 3 of the document
        std::int64_t line, column;
        std::string path;
        std::vector<std::string> missing;
    };
    const std::vector<Case> cases = {
        {"two required left out", "<t:z>\n<t:s>\n  <t:a3>x</t:a3>\n</t:s>\n</t:z>", 5, 9,
            "t:z/t:s/t:a3", {"t:a1", "t:a2"}},
        {"one left out before an optional one",
            "<t:z><t:s><t:a1>x</t:a1>\n<t:o>x</t:o><t:a3>x</t:a3></t:s></t:z>", 4, 6, "t:z/t:s/t:o",
            {"t:a2"}},
        {"an empty refused child", "<t:z><t:s>\n\n <t:a2/><t:a3/></t:s></t:z>", 5, 9,
            "t:z/t:s/t:a2", {"t:a1"}},
        {"repeated, which nothing left out explains",
            "<t:z><t:s><t:a1>x</t:a1>\n <t:a1>x</t:a1></t:s></t:z>", 4, 8, "t:z/t:s/t:a1", {}},
        {"ended too soon", "<t:z><t:s><t:a1>x</t:a1><t:a2>x</t:a2>\n  </t:s></t:z>", 4, 9,
            "t:z/t:s", {}},
        {"a child of the root", "<t:z/>\n<t:e>1</t:e>", 4, 6, "t:r/t:e", {}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        const ValidationResult result = Validate(dir, c.body);
        ASSERT_EQ(result.issues.size(), 1u) << c.name << ":\n" << IssueLines(result);
        const ValidationIssue &issue = result.issues.front();
        EXPECT_EQ(issue.line, c.line) << c.name;
        EXPECT_EQ(issue.column, c.column) << c.name;
        EXPECT_EQ(issue.path, c.path) << c.name;
        EXPECT_EQ(issue.Allowed().missingElements, c.missing) << c.name;
    }
}

// The places of an element's children are kept 8 bytes each: lines and columns come back as
// they were given; a column past 32 bits, or more children than are kept (a root of millions of
// members), leave them unknown, and the finding then stays where the parser reported it.
TEST(FindingPlaces, ChildPlacesKeepLinesAndColumnsWithinTheirBounds)
{
    ChildPlaces places;
    const std::vector<std::pair<std::int64_t, std::int64_t>> given
        = {{3, 9}, {3, 40}, {7, 1}, {5'000'000'000, 12}, {5'000'000'001, 0xFFFFFFFF}};
    places.Add(given[0].first, given[0].second);
    places.Add(given[1].first, given[1].second);
    places.Add(given[2].first, given[2].second);
    EXPECT_FALSE(places.At(0, 2)); // the scanner counts other children
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(places.At(i, 3), given[i]);
    places.Clear();
    for (const auto &[line, column] : given)
        places.Add(line, column);
    EXPECT_FALSE(places.At(0, given.size())); // a step of more than 32 bits
    places.Clear();
    places.Add(1, std::int64_t {1} << 32);
    EXPECT_FALSE(places.At(0, 1));
    places.Clear();
    for (std::size_t i = 0; i <= ChildPlaces::MostChildren; ++i)
        places.Add(2, 10);
    EXPECT_FALSE(places.At(0, ChildPlaces::MostChildren + 1));
    places.Clear();
    places.Add(4, 2);
    EXPECT_EQ(places.At(0, 1), (std::pair<std::int64_t, std::int64_t> {4, 2}));
}

// A finding inside a feature member names the feature, its element and its identifier, even
// where the identifier comes after the finding; one outside every member names none.
TEST(FindingPlaces, FindingsNameTheirFeature)
{
    const Sample sample;
    const std::string doc = sample.Collection(2, [](int i, std::string &m) {
        if (i == 1) {
            // The first member's finding stands before its identifier, which has a version.
            const std::size_t second
                = m.find("<gml:featureMember>", m.find("<gml:featureMember>") + 1);
            std::string first = m.substr(0, second);
            first = text::ReplaceAll(first, "<egb:idIIP>", "<egb:bogus/><egb:idIIP>");
            first = text::ReplaceAll(first, "</egb:przestrzenNazw>",
                "</egb:przestrzenNazw><egb:wersjaId>2023-01-01T00:00:00</egb:wersjaId>");
            m = first + m.substr(second);
        }
    });
    TempDir dir;
    const std::string path = dir.Write("doc.gml", doc);
    ValidationOptions options;
    options.schemasPath = Schemas;
    options.documentSystemId = Schemas + "MapaZas2021/doc.gml";
    const ValidationResult result = ValidateFile(path, options);
    ASSERT_FALSE(result.issues.empty());
    bool early = false;
    for (const ValidationIssue &issue : result.issues) {
        SCOPED_TRACE(IssueFinding(issue));
        EXPECT_EQ(issue.featureType, "egb:EGB_PunktGraniczny");
        EXPECT_EQ(issue.objectId.namespaceName, "PL.PZGiK.1465.EGiB");
        EXPECT_TRUE(issue.path.starts_with("gml:featureMember/egb:EGB_PunktGraniczny"));
        if (issue.feature == "PL.PZGIK.1465.PG101") {
            early = early || issue.path.ends_with("egb:bogus");
            EXPECT_EQ(issue.objectId.localId, "a1b2c3d4-0000-4000-8000-000000000001");
            EXPECT_EQ(issue.objectId.versionId, "2023-01-01T00:00:00");
        } else {
            EXPECT_EQ(issue.objectId.localId, "a1b2c3d4-0000-4000-8000-000000000002");
            EXPECT_EQ(issue.objectId.versionId, "");
        }
    }
    EXPECT_TRUE(early);
    // What the feature's content model allowed in place of the stray element.
    const auto stray = std::find_if(result.issues.begin(), result.issues.end(),
        [](const ValidationIssue &i) { return i.kind == "XMLValid.ElementNotValidForContent"; });
    ASSERT_NE(stray, result.issues.end());
    EXPECT_EQ(stray->Allowed().typeName, "EGB_PunktGranicznyType");
    ASSERT_FALSE(stray->Allowed().allowedElements.empty());
    EXPECT_EQ(stray->Allowed().allowedElements.front(), "gml:metaDataProperty");
    EXPECT_EQ(stray->Allowed().allowedElements.back(), "egb:idIIP"); // required, so the last
    const auto month = std::find_if(result.issues.begin(), result.issues.end(),
        [](const ValidationIssue &i) { return i.parserReason.starts_with("month value"); });
    ASSERT_NE(month, result.issues.end());
    EXPECT_EQ(month->path, "gml:featureMember/egb:EGB_PunktGraniczny/egb:startObiekt");
    EXPECT_EQ(month->parameters, std::vector<std::string> {"2023-13-01T10:00:00"});
}

// Every kind in the table is a code of its domain the parser knows, named once.
TEST(FindingKinds, TableNamesEachCodeOnce)
{
    std::set<std::string> names;
    for (const FindingKind &kind : FindingKinds()) {
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
        EXPECT_EQ(FindingKindName(kind.domain, kind.code), kind.name);
    }
    EXPECT_EQ(FindingKindName(FindingDomain::Validity, 9999), "XMLValid.9999");
}
