/*
 * Checks how a file's schema set is told from markers in its first lines, whether a folder holds
 * XSD files, and where a file is staged for validation. Detection runs over a table of contents
 * written to a temporary file. The staging tests share a fixture with one filled and one empty set
 * folder, and vary the file, the folders and the interface language.
 */
#include "schema_set.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_helpers::TempDir;

namespace {

// Every line ends in CR LF, so text appended to the result starts on line count + 1.
std::string Lines(int count, const std::string &line)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line + "\r\n";
    return out;
}

// The double quotes belong to the marker: the same value in single quotes, or at the end of a
// longer value, does not match.
const std::string Quoted2021 = "xmlns:egb=\"ewidencjaGruntowIBudynkow:1.0\"";
// Matches without quotes and with more text after it, unlike the 2021 markers.
const std::string Marker2015 = "urn:gugik:specyfikacje:gmlas:modelPodstawowy:1.0";

struct DetectCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    std::string content;
    TSchemaSet expected;
};

class DetectSchemaSetTest : public ::testing::TestWithParam<DetectCase>
{
};

TEST_P(DetectSchemaSetTest, FindsMarkersInTheFirstFortyLines)
{
    TempDir dir;
    const std::string path = dir.Write("file.gml", GetParam().content);
    EXPECT_EQ(DetectSchemaSet(path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Markers, DetectSchemaSetTest,
    ::testing::Values(DetectCase {"Empty", "", ssNone},
        DetectCase {"Quoted2021", "<a " + Quoted2021 + "/>", ss2021},
        DetectCase {"EachOf2021",
            "<a x=\"bazaDanychObiektowTopograficznych500:1.0\"/>\n"
            "<b y=\"geodezyjnaEwidencjaSieciUzbrojeniaTerenu:1.0\"/>",
            ss2021},
        DetectCase {"SingleQuoted2021", "<a xmlns:egb='ewidencjaGruntowIBudynkow:1.0'/>", ssNone},
        DetectCase {"LongerValue2021",
            "<a xmlns:b=\"urn:x:bazaDanychObiektowTopograficznych500:1.0\"/>", ssNone},
        DetectCase {"Only2015", "<a xmlns:m=\"" + Marker2015 + "\"/>", ss2015},
        DetectCase {"2015Unquoted", "text " + Marker2015 + "/more", ss2015},
        DetectCase {
            "BothOnOneLine", "<a " + Quoted2021 + " m=\"" + Marker2015 + "\"/>", ss2015And2021},
        DetectCase {
            "BothOnTwoLines", Lines(5, "<x/>") + Marker2015 + "\n" + Quoted2021, ss2015And2021},
        DetectCase {"CaseMatters", "urn:gugik:specyfikacje:gmlas:modelpodstawowy:1.0", ssNone},
        DetectCase {"OnLine40", Lines(39, "<x/>") + Quoted2021 + "\n", ss2021},
        DetectCase {"OnLine41", Lines(40, "<x/>") + Quoted2021 + "\n", ssNone},
        DetectCase {"LfOnlyLine41", std::string(40, '\n') + Quoted2021, ssNone},
        DetectCase {"SplitAcrossLines", "\"ewidencjaGruntowIBudynkow\n:1.0\"", ssNone},
        DetectCase {"OneLongLine", std::string(5'000'000, ' ') + Quoted2021, ss2021},
        DetectCase {"Utf16NeverMatches",
            std::string("\xFF\xFE\"\0e\0w\0", 8) + std::string(100, '\0'), ssNone}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DetectSchemaSet, MissingFileGivesNone)
{
    EXPECT_EQ(DetectSchemaSet("/nonexistent/folder/file.gml"), ssNone);
}

TEST(FolderHasXsd, LooksOnlyAtFilesDirectlyInTheFolder)
{
    TempDir upper;
    upper.Write("schema.XSD", "x");
    EXPECT_TRUE(FolderHasXsd(upper.Path()));

    TempDir other;
    // Three near misses: another final extension, a file one folder down, and a folder named like
    // a schema.
    other.Write("schema.xsd.bak", "x");
    other.Write("deeper/inner.xsd", "x");
    std::filesystem::create_directories(other.Path() + "/x.xsd");
    EXPECT_FALSE(FolderHasXsd(other.Path()));

    EXPECT_FALSE(FolderHasXsd(other.Path() + "/missing"));
}

// A schemas folder laid out like the installed one, with the 2015 set empty.
class StagingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The closing slash matters, as the expected staging paths are built by appending directly
        // to this string.
        schemas = root.Path() + "/Schemas/";
        root.Write("Schemas/MapaZas2021/EGIB.XSD", "<schema/>");
        std::filesystem::create_directories(schemas + "MapaZas2015");
    }
    TempDir root;
    // Kept apart from root, so the document's folder holds no XSD file unless a test writes one.
    TempDir user;
    std::string schemas;
};

// The file names a set that is installed, so only the XSD file beside it keeps it from being
// staged.
TEST_F(StagingTest, OwnFolderWithXsdValidatesInPlace)
{
    user.Write("a.XSD", "x");
    const std::string file = user.Write("plan.gml", "<a " + Quoted2021 + "/>");
    const StagingDecision d = DecideStaging(file, schemas, "Polski");
    EXPECT_TRUE(d.stagingPath.empty());
    EXPECT_FALSE(d.warnMissingSchemas);
}

TEST_F(StagingTest, PolishInterfaceStagesIntoTheSetFolder)
{
    const std::string file = user.Write("plan.gml", "<a " + Quoted2021 + "/>");
    const StagingDecision d = DecideStaging(file, schemas, "Polski");
    EXPECT_EQ(d.stagingPath, schemas + "MapaZas2021/plan.gml");
    EXPECT_FALSE(d.warnMissingSchemas);
}

TEST_F(StagingTest, MissingSetWarnsAndValidatesInPlace)
{
    const std::string file = user.Write("plan.gml", Marker2015);
    const StagingDecision d = DecideStaging(file, schemas, "Polski");
    EXPECT_TRUE(d.stagingPath.empty());
    EXPECT_TRUE(d.warnMissingSchemas);
}

TEST_F(StagingTest, OtherLanguageNeverReadsTheFileAndNeverWarns)
{
    const std::string file = user.Write("plan.gml", Marker2015);
    EXPECT_EQ(DecideStaging(file, schemas, "English").stagingPath, "");
    // The language is compared by case: "polski" is not "Polski", so the empty 2015 set gives no
    // warning.
    EXPECT_FALSE(DecideStaging(file, schemas, "polski").warnMissingSchemas);
    // Only an XSD file in the root schemas folder stages a file of unknown set.
    root.Write("Schemas/root.xsd", "<schema/>");
    EXPECT_EQ(DecideStaging(file, schemas, "English").stagingPath, schemas + "plan.gml");
}

// Differs from an empty set folder, which warns for this same content: with no schemas folder at
// all there is neither staging nor a warning.
TEST_F(StagingTest, MissingSchemasFolderIsSilent)
{
    const std::string file = user.Write("plan.gml", Marker2015);
    const StagingDecision d = DecideStaging(file, root.Path() + "/Nowhere/", "Polski");
    EXPECT_TRUE(d.stagingPath.empty());
    EXPECT_FALSE(d.warnMissingSchemas);
}

} // namespace
