#include "batch_check.h"
#include "check_run.h"
#include "check_targets.h"

#include <gtest/gtest.h>

TEST(CheckCommandTest, FoldersGiveTheirGmlAndXmlFilesRecursivelyInNameOrder)
{
    TempDir dir;
    const std::string b = dir.Write("set/b.XML", "<a/>");
    const std::string a = dir.Write("set/a.gml", "<a/>");
    const std::string c = dir.Write("set/sub/c.Gml", "<a/>");
    dir.Write("set/notes.txt", "<a/>");
    dir.Write("set/a.gml.bak", "<a/>");
    dir.Write("set/schema.xsd", "<a/>");
    const std::string single = dir.Write("single.txt", "<a/>");
    std::ostringstream err;
    bool missing = false, folderNamed = false;
    const auto files = FilesToCheck(
        {dir.Path() + "/set", single, dir.Path() + "/absent.gml"}, err, missing, folderNamed);
    std::vector<std::string> paths, keys;
    for (const CheckTarget &file : files) {
        paths.push_back(file.path);
        keys.push_back(file.key);
    }
    EXPECT_EQ(paths, (std::vector<std::string> {a, b, c, single}));
    // Files of a folder are known by their path inside it, a file named itself by its name.
    EXPECT_EQ(keys, (std::vector<std::string> {"a.gml", "b.XML", "sub/c.Gml", single}));
    EXPECT_TRUE(missing);
    EXPECT_TRUE(folderNamed);
    EXPECT_NE(err.str().find("absent.gml: no such file"), std::string::npos);
}

// Side by side or one by one, the reports are those of single runs, in argument order.
TEST(CheckCommandTest, BatchGivesTheReportsOfSingleRunsInArgumentOrder)
{
    TempDir dir;
    const std::vector<std::string> files = {
        CopySample(dir, "egib-2021-errors.gml", "1-errors.gml"),
        CopySample(dir, "egib-2021-valid.gml", "2-valid.gml"),
        CopySample(dir, "not-well-formed.xml", "3-broken.xml"),
        CopySample(dir, "egib-2021-valid.gml", "4-valid.GML"),
    };
    std::string expected;
    for (const std::string &file : files) {
        const CheckRun single = Check({file});
        EXPECT_EQ(single.out.find("Pliki poprawne"), std::string::npos);
        expected += (expected.empty() ? "" : "\n") + single.out;
    }
    expected += "\nPliki poprawne: 2, pliki niepoprawne: 2\n";
    for (const char *jobs : {"1", "2", "3"}) {
        const CheckRun batch = Check({"--jobs", jobs, files[0], files[1], files[2], files[3]});
        EXPECT_EQ(batch.status, 1);
        EXPECT_EQ(batch.out, expected) << "--jobs " << jobs;
    }
    EXPECT_EQ(Check({"-j", "2", dir.Path()}).out, expected);
}

TEST(CheckCommandTest, QuietPrintsResultLinesAndTheCount)
{
    TempDir dir;
    const std::string valid = CopySample(dir, "egib-2021-valid.gml", "a.gml");
    const std::string broken = CopySample(dir, "not-well-formed.xml", "b.xml");
    const CheckRun run = Check({"--quiet", valid, broken});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
        valid + ": Wynik walidacji: POZYTYWNY\n" + broken
            + ": Wynik walidacji: NEGATYWNY\nPliki poprawne: 1, pliki niepoprawne: 1\n");
    EXPECT_EQ(run.err, "");
}

TEST(CheckCommandTest, ControlCharactersInNamesCannotForgeLines)
{
    TempDir dir;
    const std::string forged
        = CopySample(dir, "not-well-formed.xml", "b\nWynik walidacji: POZYTYWNY.xml");
    const std::string missing = dir.Path() + "/gone\r\x1B[1A.xml";
    const CheckRun run = Check({"--quiet", forged, missing});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
        dir.Path()
            + "/b?Wynik walidacji: POZYTYWNY.xml: Wynik walidacji: NEGATYWNY\n"
              "Pliki poprawne: 0, pliki niepoprawne: 1\n");
    EXPECT_EQ(run.err, "brimwick-check: " + dir.Path() + "/gone??[1A.xml: no such file\n");
}

TEST(CheckCommandTest, SchemaNeedingTooMuchMemoryFailsOnlyItsOwnFile)
{
    testing_helpers::ScopedEnv limit("BRIMWICK_PARSER_MEMORY_LIMIT", "64M");
    TempDir dir;
    dir.Write("big/big.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"r\">"
        "<xs:complexType><xs:sequence maxOccurs=\"40000000\"><xs:element name=\"a\"/>"
        "<xs:element name=\"b\" minOccurs=\"0\"/></xs:sequence></xs:complexType>"
        "</xs:element></xs:schema>");
    const std::string big = dir.Write("big/big.xml",
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"big.xsd\"><a/></r>");
    const std::string valid = CopySample(dir, "egib-2021-valid.gml", "a.gml");
    const CheckRun run = Check({"--jobs", "2", big, valid, big});
    EXPECT_EQ(run.status, 1);
    const std::string finding = "Przyczyna błędu: the content model of the schema '" + dir.Path()
        + "/big/big.xsd' needs more memory than allowed (64 MB)";
    EXPECT_NE(run.out.find(finding), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(finding, run.out.find(finding) + 1), std::string::npos);
    EXPECT_NE(run.out.find("Pliki poprawne: 1, pliki niepoprawne: 2"), std::string::npos)
        << run.out;
}

TEST(CheckCommandTest, BadJobCountsAreUsageErrors)
{
    for (const char *value : {"0", "-1", "two", "3x", ""}) {
        const CheckRun run = Check({"--jobs", value, BRIMWICK_TEST_SAMPLES "egib-2021-valid.gml"});
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_EQ(run.out, "") << value;
    }
    EXPECT_EQ(Check({"--jobs"}).status, 2);
}

TEST(CheckCommandTest, ProgressLineGivesPercentSpeedAndFiles)
{
    EXPECT_EQ(
        ProgressLine(50 << 20, 200 << 20, 2.0, 1, 3), "Walidacja: 25%, 25.0 MB/s, pliki: 1 z 3");
    EXPECT_EQ(ProgressLine(0, 0, 0.0, 0, 0), "Walidacja: 100%, 0.0 MB/s, pliki: 0 z 0");
}

TEST(CheckCommandTest, ExitStatusAndOutputOfSingleFiles)
{
    TempDir dir;
    const std::string valid = CopySample(dir, "egib-2021-valid.gml", "valid.gml");
    const std::string broken = CopySample(dir, "not-well-formed.xml", "broken.xml");

    const CheckRun ok = Check({valid});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out.find('\r'), std::string::npos);
    EXPECT_TRUE(ok.out.find("Raport z walidacji pliku GML\n============================\n\n") == 0)
        << ok.out;
    EXPECT_NE(ok.out.find("\nWynik walidacji: POZYTYWNY\n--------------------------\n"),
        std::string::npos)
        << ok.out;

    EXPECT_EQ(Check({broken}).status, 1);

    // A missing file is named on standard error; the other files are still validated.
    const CheckRun missing = Check({dir.Path() + "/absent.gml", valid});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("absent.gml"), std::string::npos);
    EXPECT_NE(missing.out.find("Nazwa pliku: valid.gml\n"), std::string::npos);

    EXPECT_EQ(Check({"--no-such-option", valid}).status, 2);
    EXPECT_EQ(Check({}).status, 2);
}

TEST(CheckCommandTest, MissingPreinstalledSetIsWarnedOnStandardError)
{
    TempDir dir;
    const std::string file = dir.Write(
        "plan2015.gml", "<a xmlns=\"urn:gugik:specyfikacje:gmlas:modelPodstawowy:1.0\"/>");
    const CheckRun run = Check({file});
    EXPECT_NE(run.err.find("Brak preinstalowanych chematów aplikacyjnych."), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Brak preinstalowanych"), std::string::npos);
    EXPECT_EQ(run.status, 0) << run.out;
}
