// The window's packed findings give back every field of every finding as the run gave it.
#include "kept_findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>

namespace {

// Each check is an EXPECT, so one run lists every field that differs. A field added to the finding
// needs a line here, or its loss in packing goes unseen.
void ExpectSame(const ValidationIssue &a, const ValidationIssue &b)
{
    EXPECT_EQ(a.severity, b.severity);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.column, b.column);
    EXPECT_EQ(a.lineOffset, b.lineOffset);
    EXPECT_EQ(a.systemId, b.systemId);
    EXPECT_EQ(a.reason, b.reason);
    EXPECT_EQ(a.sourceText, b.sourceText);
    EXPECT_EQ(a.feature, b.feature);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.parameters, b.parameters);
    EXPECT_EQ(a.parserReason, b.parserReason);
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.attribute, b.attribute);
    EXPECT_EQ(a.featureType, b.featureType);
    EXPECT_EQ(a.objectId, b.objectId);
    // The description is shared, not copied.
    EXPECT_EQ(a.expected, b.expected);
}

// Findings whose texts are drawn from small sets (as kinds and paths repeat) or made anew,
// empty ones and texts that are prefixes of others among them.
std::vector<ValidationIssue> RandomIssues(std::mt19937 &random, std::size_t count)
{
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    const auto text = [&](int kinds) -> std::string {
        // n runs from 0 to kinds + 1: 0 gives an empty text, 1 a new one, and the rest one of
        // kinds repeating texts. With kinds = 2 the repeating ones are "aał" and "aaał".
        const int n = pick(random) % (kinds + 2);
        if (n == 0)
            return {};
        if (n == 1)
            return "nowy " + std::to_string(pick(random)) + " żółć\r\n\t";
        return std::string(static_cast<std::size_t>(n), 'a') + "ł";
    };
    // Made once per call, so findings that draw the same entry hold the same pointer, which
    // ExpectSame compares; the null entry stands for a finding without a description.
    const std::vector<std::shared_ptr<const ValidationIssue::Expected>> expected = {nullptr,
        std::make_shared<ValidationIssue::Expected>(ValidationIssue::Expected {
            "T", {"a", "b"}, 2, "[0-9]+", "maxLength=10", {}, "", "integer", "[0-9]+", {}}),
        std::make_shared<ValidationIssue::Expected>(ValidationIssue::Expected {
            "", {}, 0, "", "", {"egb:a", "egb:b"}, "egb:c", "", "", {"egb:a"}})};
    std::vector<ValidationIssue> issues(count);
    for (ValidationIssue &issue : issues) {
        issue.severity = static_cast<ValidationIssue::Severity>(pick(random) % 3);
        // Reaches down to -5, so lines below 1 have to come back unchanged too.
        issue.line = pick(random) - 5;
        issue.column = pick(random) % 200;
        // Widened before the shift: the result goes up to 2^40, which an int cannot hold. About a
        // third of the findings get -1 instead.
        issue.lineOffset = pick(random) % 3 ? std::int64_t {pick(random)} << 20 : -1;
        issue.systemId = text(2);
        issue.reason = text(6);
        issue.sourceText = text(4);
        issue.feature = text(8);
        issue.kind = text(3);
        // From 0 to 3 parameters, some of them empty: a list with one empty text must not come
        // back as an empty list.
        issue.parameters.resize(static_cast<std::size_t>(pick(random) % 4));
        for (std::string &parameter : issue.parameters)
            parameter = text(3);
        issue.parserReason = text(6);
        issue.path = text(5);
        issue.attribute = text(2);
        issue.featureType = text(4);
        issue.objectId = {text(2), text(8), text(3)};
        issue.expected = expected[static_cast<std::size_t>(pick(random)) % expected.size()];
    }
    return issues;
}

} // namespace

TEST(KeptFindings, GiveBackEveryFieldOfEveryFinding)
{
    // The fixed seed lets a failure be repeated with the same library.
    std::mt19937 random(7);
    for (const std::size_t count : {0u, 1u, 300u}) {
        const std::vector<ValidationIssue> issues = RandomIssues(random, count);
        // Packed at once, and one by one with the room given back half way.
        const TKeptFindings packed(issues);
        TKeptFindings added;
        for (std::size_t i = 0; i < issues.size(); ++i) {
            added.Add(issues[i]);
            // Checked after the Add, so findings go in on both sides of the Shrink: of 300, 151
            // before it and 149 after. With one finding it follows the only Add; with none it is
            // not reached.
            if (i == issues.size() / 2)
                added.Shrink();
        }
        ASSERT_EQ(packed.Count(), count);
        ASSERT_EQ(added.Count(), count);
        // Starts out filled and then carries each finding over to the next, so Fill must also
        // clear what the new finding leaves empty: texts, parameters, the description.
        ValidationIssue reused = RandomIssues(random, 1).front();
        for (std::size_t i = 0; i < count; ++i) {
            // Names the finding in failures reported from inside ExpectSame, whose own lines are
            // the same for all.
            SCOPED_TRACE(i);
            ExpectSame(packed.Issue(i), issues[i]);
            ExpectSame(added.Issue(i), issues[i]);
            packed.Fill(i, reused);
            ExpectSame(reused, issues[i]);
            const TKeptFinding view = packed[i];
            EXPECT_EQ(view.reason, issues[i].reason);
            EXPECT_EQ(view.localId, issues[i].objectId.localId);
            EXPECT_EQ(view.featureType, issues[i].featureType);
            EXPECT_EQ(view.lineOffset, issues[i].lineOffset);
        }
    }
}

// Thousands of findings of one kind keep the texts they share once: each such field reads the
// same bytes, and every text lies in one block no longer than the distinct texts together.
TEST(KeptFindings, KeepTheTextsTheyShareOnce)
{
    const std::string kind = "cvc-complex-type.2.4.a: element nie jest tu oczekiwany";
    const std::string path = "/egb:FeatureCollection/gml:featureMember/egb:EGB_DzialkaEwidencyjna";
    std::vector<ValidationIssue> issues(2000);
    // An upper bound in bytes: shared texts count once, and the loop adds those that differ.
    // Finding 0 adds 8 + 2, finding 1999 adds 11 + 5.
    std::size_t distinct = kind.size() + path.size();
    for (std::size_t i = 0; i < issues.size(); ++i) {
        ValidationIssue &issue = issues[i];
        issue.line = static_cast<std::int64_t>(i) + 1;
        issue.systemId = "plik.gml";
        issue.kind = kind;
        issue.path = path;
        issue.attribute = "xlink:href";
        issue.featureType = "egb:EGB_DzialkaEwidencyjna";
        issue.objectId = {"PL.PZGIK.1465", "D" + std::to_string(i), "2021-01-01T00:00:00"};
        issue.reason = "Powód " + std::to_string(i);
        distinct += issue.reason.size() + issue.objectId.localId.size();
    }
    // The remaining shared texts, run together; they must match those set in the loop, or the
    // bound is wrong.
    distinct += std::string("plik.gmlxlink:hrefegb:EGB_DzialkaEwidencyjnaPL.PZGIK.1465"
                            "2021-01-01T00:00:00")
                    .size();
    const TKeptFindings kept(issues);
    const TKeptFinding first = kept[0];
    const char *lowest = first.kind.data(), *highest = first.kind.data();
    for (std::size_t i = 0; i < kept.Count(); ++i) {
        const TKeptFinding finding = kept[i];
        // Compares addresses, since equal contents would also pass for separate copies. The first
        // pair fixes the type that the other braces take.
        for (const auto &[shared, once] :
            {std::pair {finding.kind, first.kind}, {finding.path, first.path},
                {finding.systemId, first.systemId}, {finding.attribute, first.attribute},
                {finding.featureType, first.featureType},
                {finding.namespaceName, first.namespaceName}, {finding.versionId, first.versionId}})
            ASSERT_EQ(shared.data(), once.data()) << i;
        for (const std::string_view text : {finding.kind, finding.path, finding.reason,
                 finding.localId, finding.systemId, finding.featureType}) {
            // std::less orders any two pointers, even into different blocks, where a plain <
            // promises nothing.
            lowest = std::min(lowest, text.data(), std::less<> {});
            highest = std::max(highest, text.data() + text.size(), std::less<> {});
        }
    }
    // The bound is about 30,000 bytes; the 67-byte path alone, copied for each finding, would take
    // 134,000.
    EXPECT_LE(static_cast<std::size_t>(highest - lowest), distinct);
}
