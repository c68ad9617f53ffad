// The geometry rules' table and their reasons in Polish and in English.
#include "geometry_findings.h"

#include "lang.h"

#include <gtest/gtest.h>

#include <set>

using namespace geometry;

namespace {

// AppLanguage is shared by the whole program, so the change is tied to a scope. The destructor
// clears the language file even when a test leaves early, and the next reason is read in Polish
// again.
struct EnglishScope
{
    EnglishScope() { AppLanguage.SetLanguageFile(BRIMWICK_TEST_ENGLISH_LNG); }
    ~EnglishScope() { AppLanguage.SetLanguageFile({}); }
};

// Fills in the fields a reason may quote, whatever the rule, so that one sample serves the whole
// table.
GeometryFinding Sample(GeometryRule rule)
{
    GeometryFinding f;
    f.Rule = rule;
    f.Point = {5800000.12, 6500000.5};
    f.HasPoint = true;
    f.Index = 7;
    // For these two rules Value carries an EPSG code, which the reason turns into a zone name; for
    // the others it is a plain measure.
    f.Value
        = rule == GeometryRule::OutsideExtent || rule == GeometryRule::SeveralZones ? 2177 : 12.5;
    f.OtherValue = 2178;
    f.Limit = 0.5;
    f.Zone = 7;
    f.Fit = ExtentFit::OtherZone;
    f.Text = "PL.PZGIK.1465.DZ1";
    return f;
}

} // namespace

TEST(GeometryRules, EachRuleHasOneRowWithItsOwnCodeAndASource)
{
    // Inserting into a set reports whether the value was new, which is how a code or reason key
    // used by two rules is caught.
    std::set<std::string_view> codes, keys;
    ASSERT_EQ(GeometryRules().size(), std::size_t(GeometryRuleCount));
    for (int i = 0; i < GeometryRuleCount; ++i) {
        const GeometryRuleInfo &info = RuleInfo(GeometryRule(i));
        // The row reached through a rule must be that rule's own, so the table has to keep step
        // with the enumeration when a rule is added.
        EXPECT_EQ(info.Rule, GeometryRule(i)) << info.Code;
        EXPECT_TRUE(codes.insert(info.Code).second) << info.Code;
        EXPECT_TRUE(keys.insert(info.ReasonKey).second) << info.Code;
        EXPECT_FALSE(info.Source.empty()) << info.Code;
    }
}

// Every reason takes its values in both languages (a translation that lost a placeholder
// would raise), names the point where the rule has one, and English is not Polish.
TEST(GeometryRules, EveryReasonReadsInPolishAndEnglish)
{
    for (int i = 0; i < GeometryRuleCount; ++i) {
        const GeometryFinding f = Sample(GeometryRule(i));
        SCOPED_TRACE(RuleInfo(f.Rule).Code);
        const std::string polish = GeometryReason(f);
        std::string english;
        {
            // English applies only inside these braces; the next turn of the loop needs Polish for
            // its first reason.
            EnglishScope scope;
            english = GeometryReason(f);
        }
        EXPECT_NE(polish, english);
        // A percent sign left in the text would be a placeholder that got no value.
        EXPECT_EQ(polish.find('%'), std::string::npos) << polish;
        EXPECT_EQ(english.find('%'), std::string::npos) << english;
    }
    GeometryFinding swapped = Sample(GeometryRule::OutsideExtent);
    swapped.Fit = ExtentFit::Swapped;
    EXPECT_NE(GeometryReason(swapped).find("Osie wyglądają na zamienione"), std::string::npos);
    // Stays in force to the end of the test, so both reasons below are in English.
    EnglishScope scope;
    EXPECT_EQ(GeometryReason(swapped),
        "Position 7 (5800000.12 6500000.5) lies outside the area of PL-2000 zone 6 (EPSG:2177). "
        "The axes look swapped: read the other way round, the position fits.");
    // The sample's own Fit is OtherZone with Zone 7, which gives the other closing sentence.
    EXPECT_NE(GeometryReason(Sample(GeometryRule::OutsideExtent)).find("fits PL-2000 zone 7"),
        std::string::npos);
}
