/*
 * Checks the sentences that validation findings carry, in Polish and in English, and the grouping
 * of findings that differ just in their values. The interface language is global state: Polish is
 * in force unless an EnglishScope is alive. A reason is stored in the result as finished text, so
 * a comparison of both languages validates or composes once before the scope opens and again
 * inside it. The first three tests fix exact wording for specific texts, for the fallback to the
 * parser's text and for family texts; the fourth compares whole documents across languages, and
 * the last counts groups over a generated collection.
 */
#include "finding_fixture.h"
#include "finding_groups.h"
#include "finding_reasons.h"
#include "issue_lines.h"
#include "lang.h"
#include "sample_collection.h"
#include "test_helpers.h"
#include "validator.h"

#include <gtest/gtest.h>

using namespace finding_fixture;

namespace {

// The interface in English for one test.
class EnglishScope
{
public:
    // Switches the global AppLanguage, so whatever composes a reason while this object lives gets
    // English. Results already made keep their Polish strings.
    EnglishScope() { AppLanguage.SetLanguageFile(BRIMWICK_TEST_ENGLISH_LNG); }
    // Clearing the language file brings back the Polish texts. As a destructor it also runs when a
    // failed ASSERT returns from the test early, which keeps English from leaking into the next
    // test.
    ~EnglishScope() { AppLanguage.SetLanguageFile({}); }
};

// The element a path ends at: "t:z/t:s/t:a3" gives "t:a3".
std::string LastStep(const std::string &path)
{
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so a path of one step comes back
    // whole.
    return path.substr(path.rfind('/') + 1);
}

} // namespace

// One small document for each kind: its first finding's kind and values, and its reason in
// Polish and in English, naming the element and what its type allows.
TEST(FindingReasons, EachKindReadsInTheInterfaceLanguage)
{
    struct Case
    {
        // Content for the fixture's root t:r; it may hold several siblings, as the cases on the
        // order of children need.
        std::string body;
        std::string kind;
        // Compared exactly, in the parser's own form: names in content models have no prefix here
        // ("e", "a3"), while the reasons write t:e and t:a3.
        std::vector<std::string> parameters;
        std::string polish;
        std::string english;
    };
    // The expected texts follow from the fixture's schema. In t:r the model is (m?,k?,d?,e?,z*),
    // so after t:z nothing but another t:z may come, and a t:e there is refused with t:z as the
    // one allowed element. In t:s the model is (a1,a2,o?,a3), so t:a3 standing first leaves out
    // t:a1 and t:a2, while t:a3 after t:a1 leaves out t:a2 alone. ManyType has 25 values, of which
    // 20 are listed, hence "5 more".
    const std::vector<Case> cases = {
        {"<t:e>9</t:e>", "XMLExcepts.VALUE_NotIn_Enumeration", {"9"},
            "Element t:e: wartość „9” nie należy do dozwolonych wartości typu KindType (1, 2).",
            "Element t:e: the value '9' is not one of the allowed values of type KindType (1, 2)."},
        {"<t:m>x</t:m>", "XMLExcepts.VALUE_NotIn_Enumeration", {"x"},
            "Element t:m: wartość „x” nie należy do dozwolonych wartości typu ManyType (v0, v1, "
            "v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18, v19 i "
            "5 innych).",
            "Element t:m: the value 'x' is not one of the allowed values of type ManyType (v0, "
            "v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18, v19 "
            "and 5 more)."},
        {"<t:k>ab</t:k>", "XMLExcepts.VALUE_NotMatch_Pattern", {"ab", "[A-Z]{2}"},
            "Element t:k: wartość „ab” nie pasuje do wzorca [A-Z]{2} typu CodeType.",
            "Element t:k: the value 'ab' does not match the pattern [A-Z]{2} of type CodeType."},
        {"<t:z a=\"11\"/>", "XMLExcepts.VALUE_exceed_maxIncl", {"11", "10"},
            "Atrybut a elementu t:z: wartość 11 jest większa niż największa dozwolona typu "
            "SmallType (10).",
            "Attribute a of element t:z: the value 11 is greater than the greatest allowed of "
            "type SmallType (10)."},
        {"<t:d>2023-13-01T10:00:00</t:d>", "XMLExcepts.DateTime_mth_invalid",
            {"2023-13-01T10:00:00"},
            "Element t:d: w dacie „2023-13-01T10:00:00” miesiąc musi być liczbą od 1 do 12.",
            "Element t:d: in the date '2023-13-01T10:00:00' the month must be a number from 1 "
            "to 12."},
        // Values that are not of their built-in type at all, whatever the type derived from it.
        {"<t:z><t:w><t:c>abc</t:c></t:w></t:z>", "XMLExcepts.VALUE_NotMatch_Pattern",
            {"abc", "[+\\-]?[0-9]+"},
            "Element t:c: wartość „abc” nie jest liczbą całkowitą (typ SmallType).",
            "Element t:c: the value 'abc' is not an integer (type SmallType)."},
        {"<t:z a=\"1.5\"/>", "XMLExcepts.VALUE_NotMatch_Pattern", {"1.5", "[+\\-]?[0-9]+"},
            "Atrybut a elementu t:z: wartość „1.5” nie jest liczbą całkowitą (typ SmallType).",
            "Attribute a of element t:z: the value '1.5' is not an integer (type SmallType)."},
        {"<t:z><t:p>abc</t:p></t:z>", "XMLExcepts.VALUE_NotMatch_Pattern", {"abc", "[+\\-]?[0-9]+"},
            "Element t:p: wartość „abc” nie jest liczbą całkowitą (typ PinType).",
            "Element t:p: the value 'abc' is not an integer (type PinType)."},
        // A pattern of the schema's own on an integer is named as it is.
        {"<t:z><t:p>12</t:p></t:z>", "XMLExcepts.VALUE_NotMatch_Pattern", {"12", "[0-9]{3}"},
            "Element t:p: wartość „12” nie pasuje do wzorca [0-9]{3} typu PinType.",
            "Element t:p: the value '12' does not match the pattern [0-9]{3} of type PinType."},
        {"<t:z><t:l>pl_PL</t:l></t:z>", "XMLExcepts.VALUE_NotMatch_Pattern",
            {"pl_PL", "([a-zA-Z]{1,8})(-[a-zA-Z0-9]{1,8})*"},
            "Element t:l: wartość „pl_PL” nie jest poprawnym kodem języka (typ language).",
            "Element t:l: the value 'pl_PL' is not a valid language code (type language)."},
        {"<t:z><t:n>abc</t:n></t:z>", "XMLExcepts.XMLNUM_Inv_chars", {},
            "Element t:n: wartość nie jest poprawną liczbą typu decimal.",
            "Element t:n: the value is not a valid number of type decimal."},
        {"<t:z><t:n>1.2.3</t:n></t:z>", "XMLExcepts.XMLNUM_2ManyDecPoint", {},
            "Element t:n: wartość ma więcej niż jeden przecinek dziesiętny typu decimal.",
            "Element t:n: the value has more than one decimal point of type decimal."},
        {"<t:z><t:n></t:n></t:z>", "XMLExcepts.XMLNUM_emptyString", {},
            "Element t:n: wartość jest pusta, a oczekiwano liczby typu decimal.",
            "Element t:n: the value is empty where a number is expected of type decimal."},
        {"<t:z><t:y>tak</t:y></t:z>", "XMLExcepts.VALUE_Invalid_Name", {"tak", "boolean"},
            "Element t:y: „tak” nie jest poprawną wartością boolean.",
            "Element t:y: 'tak' is not a valid boolean value."},
        {"<t:z><t:t>2023-13-45</t:t></t:z>", "XMLExcepts.DateTime_mth_invalid", {"2023-13-45"},
            "Element t:t: w dacie „2023-13-45” miesiąc musi być liczbą od 1 do 12.",
            "Element t:t: in the date '2023-13-45' the month must be a number from 1 to 12."},
        {"<t:z><t:q/></t:z>", "XMLValid.ElementNotDefined", {"t:q"},
            "Element t:q nie jest zadeklarowany w schemacie.",
            "Element t:q is not declared in the schema."},
        {"<t:z b=\"1\"/>", "XMLValid.AttNotDefinedForElement", {"b", "z"},
            "Element t:z: atrybut b nie jest dozwolony dla tego elementu.",
            "Element t:z: attribute b is not allowed on this element."},
        {"<t:z/><t:e>1</t:e>", "XMLValid.ElementNotValidForContent", {"e", "(m?,k?,d?,e?,z*)"},
            "Element t:r: element t:e nie jest dozwolony w tym miejscu; dozwolone są tu: t:z.",
            "Element t:r: element t:e is not allowed at this point; allowed here: t:z."},
        {"<t:z><t:s><t:a3>x</t:a3></t:s></t:z>", "XMLValid.ElementNotValidForContent",
            {"a3", "(a1,a2,o?,a3)"},
            "Element t:s: brakuje wymaganych elementów t:a1, t:a2 przed t:a3.",
            "Element t:s: the required elements t:a1, t:a2 are missing before t:a3."},
        {"<t:z><t:s><t:a1>x</t:a1><t:a3>x</t:a3></t:s></t:z>", "XMLValid.ElementNotValidForContent",
            {"a3", "(a1,a2,o?,a3)"}, "Element t:s: brakuje wymaganego elementu t:a2 przed t:a3.",
            "Element t:s: the required element t:a2 is missing before t:a3."},
        {"<t:z><t:w/></t:z>", "XMLValid.ElementNotValidForContent", {"w", "(c)"},
            "Element t:w: brakuje wymaganych elementów; oczekiwane są tu: t:c.",
            "Element t:w: required elements are missing; expected here: t:c."},
        {"<t:z a=\"1\"/><t:z a=\"1\"/>", "XMLValid.IC_DuplicateUnique", {"r"},
            "Element r: wartości, które muszą być niepowtarzalne, powtarzają się.",
            "Element r: values that must be unique are repeated."},
        {"<t:e>1</t:x>", "XMLErrs.ExpectedEndOfTagX", {"t:e"},
            "Oczekiwano znacznika zamykającego element t:e.",
            "The end tag of element t:e was expected."},
    };
    TempDir dir;
    // Each pass must begin in Polish; the scope opened further down ends with the pass and so
    // restores it for the next case.
    for (const Case &c : cases) {
        const ValidationResult polish = Validate(dir, c.body);
        // An ASSERT and not an EXPECT, because front() on an empty vector is undefined.
        ASSERT_FALSE(polish.issues.empty()) << c.body;
        const ValidationIssue &issue = polish.issues.front();
        EXPECT_EQ(issue.kind, c.kind) << c.body;
        EXPECT_EQ(issue.parameters, c.parameters) << c.body;
        EXPECT_EQ(issue.reason, c.polish) << c.body;
        // Opened after the Polish checks and before the second validation: the reason is composed
        // during validation, so switching later would leave it Polish.
        const EnglishScope english;
        const ValidationResult inEnglish = Validate(dir, c.body);
        ASSERT_FALSE(inEnglish.issues.empty()) << c.body;
        EXPECT_EQ(inEnglish.issues.front().reason, c.english) << c.body;
    }
}

// A kind without a text of its own, or one the parser adds later, keeps the parser's text.
TEST(FindingReasons, KindWithoutTextKeepsTheParsersText)
{
    // One composer serves all three kinds, so a fallback for one kind must not affect the next.
    FindingReasons reasons;
    ValidationIssue issue;
    // Both fields get the same text, as for a finding that has not been given a reason of its own
    // yet.
    issue.reason = issue.parserReason = "'x' is not allowed in the sequence compositor";
    issue.path = "t:z";
    // A named kind with no text, a code known by its number alone, and no kind at all: all three
    // must fall back.
    for (const char *kind : {"XMLValid.GroupContentRestricted", "XMLValid.9999", ""}) {
        issue.kind = kind;
        EXPECT_EQ(reasons.Compose(issue), issue.parserReason) << kind;
    }
}

// A value, date or number kind without a text of its own takes its family's text, in the
// interface language.
TEST(FindingReasons, FamilyTextReadsInTheInterfaceLanguage)
{
    struct Case
    {
        const char *kind;
        std::string polish;
        std::string english;
    };
    // The kinds are made up and share just the prefixes VALUE_, DateTime_ and XMLNUM_ with real
    // ones, so a match can come from the family alone. The number text does not quote the value,
    // although the issue supplies "x" to all three.
    const Case cases[] = {
        {"XMLExcepts.VALUE_Unheard", "Element t:z: wartość „x” jest niepoprawna.",
            "Element t:z: the value 'x' is not valid."},
        {"XMLExcepts.DateTime_Unheard", "Element t:z: „x” nie jest poprawną datą ani czasem.",
            "Element t:z: 'x' is not a valid date or time."},
        {"XMLExcepts.XMLNUM_Unheard", "Element t:z: wartość jest niepoprawna.",
            "Element t:z: the value is not valid."},
    };
    // Built by hand with no expected type set, so the sentences end without naming one.
    ValidationIssue issue;
    issue.reason = issue.parserReason = "the parser's own text";
    // Two steps, to show that the reason names the last one, t:z, and not the whole path.
    issue.path = "t:r/t:z";
    issue.parameters = {"x"};
    for (const Case &c : cases) {
        issue.kind = c.kind;
        EXPECT_EQ(FindingReasons().Compose(issue), c.polish) << c.kind;
        // The Polish check stands above this line and the composer for English is constructed
        // below it, so each is made and used under its own language.
        const EnglishScope english;
        EXPECT_EQ(FindingReasons().Compose(issue), c.english) << c.kind;
    }
}

// The same documents under the Polish and the English interface give the same findings (kind,
// values, place, object), each reason in its own language and naming its element; documents
// with faults put in at random.
TEST(FindingReasons, PolishAndEnglishGiveTheSameFindings)
{
    const Sample sample;
    TempDir dir;
    // The seed varies the faults from pass to pass and is printed on failure, so a failing
    // document can be made again.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        const std::string path = dir.Write("doc.gml", CollectionWithRandomFaults(sample, 3, seed));
        const ValidationOptions options = SampleOptions();
        const ValidationResult polish = ValidateFile(path, options);
        // Declared outside the block so that the result outlives the English scope, which closes
        // before the comparisons.
        ValidationResult english;
        {
            const EnglishScope scope;
            english = ValidateFile(path, options);
        }
        // Must stop the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(polish.issues.size(), english.issues.size()) << "seed " << seed;
        for (std::size_t i = 0; i < polish.issues.size(); ++i) {
            const ValidationIssue &pl = polish.issues[i];
            const ValidationIssue &en = english.issues[i];
            SCOPED_TRACE(pl.reason + " | " + en.reason);
            // The reasons differ by language, so this equality also requires that IssueFinding
            // carries no translated text.
            EXPECT_EQ(IssueFinding(pl), IssueFinding(en));
            EXPECT_EQ(pl.line, en.line);
            // A reason equal to the parser's text would mean the kind fell back; the faults put in
            // here must all have a text of their own or of their family.
            EXPECT_NE(pl.reason, pl.parserReason);
            EXPECT_NE(pl.reason, en.reason);
            // A placeholder still in the sentence means that composing it left a value unfilled.
            for (const char *placeholder : {"{0}", "{1}", "{element}", "{subject}", "{oftype}"}) {
                EXPECT_EQ(pl.reason.find(placeholder), std::string::npos);
                EXPECT_EQ(en.reason.find(placeholder), std::string::npos);
            }
            // Taken from the Polish finding and sought in both reasons, as element names are not
            // translated. For a refused child the path ends at the child, which the sentence names
            // beside its parent.
            const std::string element = LastStep(pl.path);
            EXPECT_NE(pl.reason.find(element), std::string::npos);
            EXPECT_NE(en.reason.find(element), std::string::npos);
        }
    }
}

// Findings grouped by kind and reason with the varying values left out: the most frequent
// first, the feature types they touch, the lines of the first three.
TEST(FindingGroups, CountsEachKindOnce)
{
    const Sample sample;
    TempDir dir;
    // Each of the four members brings the same two findings, so 8 findings fall into 2 groups of
    // 4.
    const std::string path = dir.Write("doc.gml", sample.Collection(4));
    const ValidationResult result = ValidateFile(path, SampleOptions());
    const std::vector<FindingGroup> groups = GroupFindings(result.issues);
    ASSERT_EQ(groups.size(), 2u) << IssueLines(result);
    std::size_t all = 0;
    for (const FindingGroup &group : groups) {
        all += group.count;
        EXPECT_EQ(group.count, 4u) << group.reason;
        EXPECT_EQ(group.featureTypes, std::vector<std::string> {"egb:EGB_PunktGraniczny"});
        // Capped at three although the group counts four. Being an ASSERT, it also guards the
        // indexing below.
        ASSERT_EQ(group.firstLines.size(), 3u);
        EXPECT_LT(group.firstLines[0], group.firstLines[1]);
        // The quoted value is replaced by an ellipsis inside the Polish quotation marks; without
        // that, findings with different values would not share a reason.
        EXPECT_NE(group.reason.find("„…”"), std::string::npos) << group.reason;
    }
    // The counts must add up to the whole list: no finding is dropped or counted in two groups.
    EXPECT_EQ(all, result.issues.size());
    // Both groups count 4, so frequency does not decide between them and the order in which they
    // were met does.
    EXPECT_EQ(groups[0].kind, "XMLExcepts.DateTime_mth_invalid"); // met first
    // Only the value gives way to the ellipsis; the element name and the limits of the month stay,
    // so the group still says where and what is wrong.
    EXPECT_EQ(groups[0].reason,
        "Element egb:startObiekt: w dacie „…” miesiąc musi być liczbą od 1 do 12.");
}
