/*
 * Runs the brimwick-check command inside the test process and compares its exit status, standard
 * output and standard error. Most tests put samples into a temporary folder, pass arguments to
 * Check and look at the CheckRun it returns. A few call a single step directly: the listing of
 * targets, the progress line, or a run with settings of their own. Reports and result lines are
 * expected on standard output, while warnings and files that cannot be checked belong on standard
 * error. Where order or repetition matters, the whole text is compared.
 */
#include "batch_check.h"
#include "check_run.h"
#include "check_targets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

// Calls FilesToCheck directly. Extensions are matched whatever their case, but only for files
// found inside a folder: single.txt, named by the caller, is taken as it is.
TEST(CheckCommandTest, FoldersGiveTheirGmlAndXmlFilesRecursivelyInNameOrder)
{
    TempDir dir;
    // Written before a.gml, so an order taken from creation would not pass as name order.
    const std::string b = dir.Write("set/b.XML", "<a/>");
    const std::string a = dir.Write("set/a.gml", "<a/>");
    const std::string c = dir.Write("set/sub/c.Gml", "<a/>");
    dir.Write("set/notes.txt", "<a/>");
    dir.Write("set/a.gml.bak", "<a/>");
    dir.Write("set/schema.xsd", "<a/>");
    const std::string single = dir.Write("single.txt", "<a/>");
    // Opening a FIFO for reading waits for a writer, so it has to be recognised by its type before
    // anything tries to read it.
    const std::string fifo = dir.Path() + "/fifo.gml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ostringstream err;
    bool folderNamed = false;
    const auto files = FilesToCheck(
        {dir.Path() + "/set", single, dir.Path() + "/absent.gml", fifo}, err, folderNamed);
    std::vector<std::string> paths, keys;
    std::vector<TargetProblem> problems;
    for (const CheckTarget &file : files) {
        paths.push_back(file.path);
        keys.push_back(file.key);
        problems.push_back(file.problem);
    }
    // Targets that cannot be checked keep their place in the list with their problem set, so the
    // caller can go on with the others and still know that something failed.
    EXPECT_EQ(
        paths, (std::vector<std::string> {a, b, c, single, dir.Path() + "/absent.gml", fifo}));
    // Files of a folder are known by their path inside it, a file named itself by its name.
    EXPECT_EQ(keys,
        (std::vector<std::string> {
            "a.gml", "b.XML", "sub/c.Gml", single, dir.Path() + "/absent.gml", fifo}));
    using P = TargetProblem;
    EXPECT_EQ(
        problems, (std::vector<P> {P::None, P::None, P::None, P::None, P::Missing, P::Unreadable}));
    EXPECT_TRUE(folderNamed);
    EXPECT_EQ(err.str(),
        "brimwick-check: " + dir.Path() + "/absent.gml: no such file\nbrimwick-check: " + fifo
            + ": not a regular file\n");
}

// One command line with the status and message it must give; the name only labels a failure.
struct ExitCase
{
    const char *name;
    std::vector<std::string> args; // $D is the test's folder
    // 0 when all files are valid, 1 when one is invalid, 2 when the command line is wrong or
    // something named could not be checked.
    int status;
    const char *errHas; // text that standard error holds; empty for none at all
};

// The exit statuses a script relies on, with what standard error says.
TEST(CheckCommandTest, ExitStatusesAgreeWithWhatWasChecked)
{
    TempDir dir;
    CopySample(dir, "egib-2021-valid.gml", "valid.gml");
    CopySample(dir, "not-well-formed.xml", "broken.xml");
    // The folder has to exist but hold nothing to check; the file in it does not have a matching
    // extension.
    dir.Write("empty/.keep", "");
    dir.Write("others/notes.txt", "<a/>");
    dir.Write("loop/x", "");
    // The target is relative to the link's own folder, so the link points to itself and resolving
    // it fails with the system's message about too many levels.
    std::filesystem::create_symlink("self.gml", dir / "loop/self.gml");
    ASSERT_EQ(::mkfifo((dir / "fifo.xml").c_str(), 0600), 0);
    // In the rows with a bad file, that file comes first and valid.gml last, so that the check at
    // the end of the loop can see whether the run went on past the failure.
    const std::vector<ExitCase> cases = {
        {"valid", {"$D/valid.gml"}, 0, ""},
        {"invalid", {"$D/valid.gml", "$D/broken.xml"}, 1, ""},
        {"missing", {"$D/absent.gml", "$D/valid.gml"}, 2, "absent.gml: no such file"},
        {"fifo", {"$D/fifo.xml", "$D/valid.gml"}, 2, "fifo.xml: not a regular file"},
        {"link loop", {"$D/loop/self.gml", "$D/valid.gml"}, 2,
            "self.gml: Too many levels of symbolic links"},
        {"empty folder", {"$D/empty"}, 2, "no file to check"},
        {"folder of other files", {"$D/others"}, 2, "no file to check"},
        {"bad option", {"--frobnicate", "$D/valid.gml"}, 2,
            "unrecognized option '--frobnicate'\nTry 'brimwick-check --help'"},
        {"ambiguous prefix", {"--f", "x", "$D/valid.gml"}, 2, "'--f' is ambiguous"},
        {"value missing", {"$D/valid.gml", "-j"}, 2, "option requires an argument -- 'j'"},
        {"flag with value", {"--quiet=yes", "$D/valid.gml"}, 2, "doesn't allow an argument"},
        {"nothing named", {}, 2, "no file named"},
    };
    for (const ExitCase &c : cases) {
        std::vector<std::string> args;
        // The dollar sign is escaped because in a regular expression it would otherwise mean the
        // end of the text.
        for (const std::string &arg : c.args)
            args.push_back(std::regex_replace(arg, std::regex("\\$D"), dir.Path()));
        const CheckRun run = Check(args);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        if (*c.errHas) {
            EXPECT_NE(run.err.find(c.errHas), std::string::npos) << c.name << "\n" << run.err;
        } else {
            // A run with nothing to complain about must be silent on standard error, also when a
            // file was found invalid.
            EXPECT_EQ(run.err, "") << c.name;
        }
        // A mistake in the options points to the help instead of printing it.
        EXPECT_EQ(run.err.find("Usage:"), std::string::npos) << c.name;
        // A file that could not be checked does not keep the others from being checked.
        if (c.status == 2 && c.args.size() > 1 && c.args.back() == "$D/valid.gml"
            && c.args.front().front() != '-') {
            EXPECT_NE(run.out.find("Nazwa pliku: valid.gml"), std::string::npos) << c.name;
        }
    }
}

struct OptionCase
{
    std::vector<std::string> args;
    std::string out; // masked: the folder's path is $D
};

// --verbose says on standard error, after each file, how it was validated, and changes nothing on
// standard output.
TEST(CheckCommandTest, VerboseSaysWhyAFileWasValidatedInOnePiece)
{
    TempDir dir;
    const std::string valid = CopySample(dir, "egib-2021-valid.gml", "valid.gml");
    // The reference for standard output, made without the verbose option.
    const CheckRun plain = Check({"-j1", valid});
    const struct
    {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-v", "-j1", valid},
            "brimwick-check: " + valid + ": validated in one piece: one thread\n"},
        {{"--verbose", "-j2", valid},
            "brimwick-check: " + valid + ": validated in one piece: smaller than two parts\n"},
    };
    for (const auto &c : cases) {
        const CheckRun run = Check(c.args);
        EXPECT_EQ(run.status, 0) << c.args[0];
        EXPECT_EQ(run.err, c.err) << c.args[0];
        // The report must stay the same to the byte, so scripts can read it with or without the
        // option.
        EXPECT_EQ(run.out, plain.out) << c.args[0];
    }
}

// Options as other GNU tools take them: bundled, joined, shortened, after the files.
TEST(CheckCommandTest, OptionsAreParsedAsGnuToolsParseThem)
{
    TempDir dir;
    const std::string valid = CopySample(dir, "egib-2021-valid.gml", "valid.gml");
    // The quiet form: one result line for the file and then the count of files.
    const std::string quiet
        = valid + ": Wynik walidacji: POZYTYWNY\nPliki poprawne: 1, pliki niepoprawne: 0\n";
    // The GNU format leaves out the closing count, and with a valid file it prints the same with
    // -q or without. A long option may be cut down to a prefix that fits only one name, so
    // "--vers" is accepted where "--ver" would also fit --verbose. The version option prints its
    // line and leaves the named file unchecked.
    const std::vector<OptionCase> cases = {
        {{"-qj2", valid}, quiet},
        {{"-q", "-j2", valid}, quiet},
        {{"-j", "2", "-q", valid}, quiet},
        {{"--qu", "--jo=2", valid}, quiet},
        {{valid, "--quiet"}, quiet},
        {{"--format=gnu", "-q", valid}, valid + ": Wynik walidacji: POZYTYWNY\n"},
        {{"--fo", "gnu", valid}, valid + ": Wynik walidacji: POZYTYWNY\n"},
        {{"--version"}, "brimwick-check (Brimwick) 2023\n"},
        {{"--vers", valid}, "brimwick-check (Brimwick) 2023\n"},
    };
    for (const OptionCase &c : cases) {
        const CheckRun run = Check(c.args);
        EXPECT_EQ(run.status, 0) << c.args[0] << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[0];
    }
    // "--" ends the options: a file may begin with a hyphen.
    const std::string dashed = CopySample(dir, "egib-2021-valid.gml", "-q.gml");
    const std::filesystem::path before = std::filesystem::current_path();
    // The argument itself has to start with a hyphen, so the file is named relative to the current
    // folder. That folder belongs to the whole process, so it is put back right after the run,
    // before the results are looked at.
    std::filesystem::current_path(dir.Path());
    const CheckRun run = Check({"--", "-q.gml"});
    std::filesystem::current_path(before);
    EXPECT_EQ(run.status, 0) << run.err;
    // The full report names the file, which the quiet form does not, so this also shows that -q
    // was not taken as an option.
    EXPECT_NE(run.out.find("Nazwa pliku: -q.gml"), std::string::npos) << run.out;
}

// Without an installed schema folder the run says so once, naming the variable that sets it,
// however many files would need an installed set.
TEST(CheckCommandTest, AMissingSchemaFolderIsNamedOnce)
{
    TempDir dir;
    // Both files use a namespace whose schemas come from the installed set, so each of them on its
    // own would have cause for the message.
    const std::string plan = dir.Write(
        "a/plan.gml", "<a xmlns=\"urn:gugik:specyfikacje:gmlas:modelPodstawowy:1.0\"/>");
    const std::string other = dir.Write(
        "b/plan.gml", "<a xmlns=\"urn:gugik:specyfikacje:gmlas:modelPodstawowy:1.0\"/>");
    // Calls CheckFiles with settings made here, to point the schema folder at a path that does not
    // exist.
    CheckSettings settings;
    settings.schemasPath = dir / "nowhere/";
    settings.languageName = "Polski";
    std::ostringstream out, err;
    CheckFiles({"-q", plan, other}, settings, out, err);
    // The whole text is compared, so a second copy of the message for the second file would fail
    // the test.
    EXPECT_EQ(err.str(),
        "brimwick-check: no installed schema folder at " + dir.Path()
            + "/nowhere/; set BRIMWICK_COMMON_DOCUMENTS to the folder that holds "
              "Fernhale/Brimwick/Schemas/\n");
}

// With the network refused, a schema with no installed copy is a finding that says so, and
// no fetch is tried (its reason would be the connection's).
TEST(CheckCommandTest, NoNetworkRefusesEveryFetch)
{
    TempDir dir;
    // The schema's address is on the local machine, at a port where no server is expected to
    // answer, so the test does not depend on an outside host.
    const std::string file = dir.Write("remote.xml",
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"http://127.0.0.1:9/r.xsd\"/>");
    const CheckRun offline = Check({"--no-network", "--format", "gnu", file});
    // A schema that could not be fetched makes the file invalid (1); it is not counted as a file
    // that could not be checked (2).
    EXPECT_EQ(offline.status, 1);
    EXPECT_NE(offline.out.find("unable to fetch the schema document 'http://127.0.0.1:9/r.xsd': "
                               "the network is not to be used"),
        std::string::npos)
        << offline.out;
    // The same file with the network allowed. The fetch still fails, but for a reason of the
    // connection, which shows that the refusal above comes from the option.
    const CheckRun online = Check({"--format", "gnu", file});
    EXPECT_EQ(online.out.find("the network is not to be used"), std::string::npos) << online.out;
    EXPECT_NE(online.out.find("unable to fetch the schema document"), std::string::npos)
        << online.out;
}

// Side by side or one by one, the reports are those of single runs, in argument order.
TEST(CheckCommandTest, BatchGivesTheReportsOfSingleRunsInArgumentOrder)
{
    TempDir dir;
    // The numbers at the front make name order the same as argument order, which the run on the
    // whole folder at the end relies on.
    const std::vector<std::string> files = {
        CopySample(dir, "egib-2021-errors.gml", "1-errors.gml"),
        CopySample(dir, "egib-2021-valid.gml", "2-valid.gml"),
        CopySample(dir, "not-well-formed.xml", "3-broken.xml"),
        CopySample(dir, "egib-2021-valid.gml", "4-valid.GML"),
    };
    std::string expected;
    for (const std::string &file : files) {
        const CheckRun single = Check({file});
        // A run on one file prints no count; the count is added once below, for the batch.
        EXPECT_EQ(single.out.find("Pliki poprawne"), std::string::npos);
        expected += (expected.empty() ? "" : "\n") + single.out;
    }
    expected += "\nPliki poprawne: 2, pliki niepoprawne: 2\n";
    // One job, then two and three for four files, so that files may finish out of order. The
    // reports still have to come out in the order of the arguments.
    for (const char *jobs : {"1", "2", "3"}) {
        const CheckRun batch = Check({"--jobs", jobs, files[0], files[1], files[2], files[3]});
        EXPECT_EQ(batch.status, 1);
        EXPECT_EQ(batch.out, expected) << "--jobs " << jobs;
    }
    // Naming the folder must give the same text as naming its files, which also needs the
    // upper-case .GML to be picked up.
    EXPECT_EQ(Check({"-j", "2", dir.Path()}).out, expected);
}

// Each file gives a single line with its path and result, and the count follows without a blank
// line.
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

// File names may hold line breaks and terminal codes. Printed as they are, they could add a false
// result line or move the cursor over an earlier one, so each control character is shown as a
// question mark.
TEST(CheckCommandTest, ControlCharactersInNamesCannotForgeLines)
{
    TempDir dir;
    // If the line break were printed, the rest of the name would look like a positive result on a
    // line of its own.
    const std::string forged
        = CopySample(dir, "not-well-formed.xml", "b\nWynik walidacji: POZYTYWNY.xml");
    // A carriage return and an escape sequence that moves the cursor up. Both control characters
    // are replaced, while the printable "[1A" stays.
    const std::string missing = dir.Path() + "/gone\r\x1B[1A.xml";
    const CheckRun run = Check({"--quiet", forged, missing});
    // The missing file's 2 wins over the invalid file's 1, and the count below covers only the
    // file that was validated.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out,
        dir.Path()
            + "/b?Wynik walidacji: POZYTYWNY.xml: Wynik walidacji: NEGATYWNY\n"
              "Pliki poprawne: 0, pliki niepoprawne: 1\n");
    EXPECT_EQ(run.err, "brimwick-check: " + dir.Path() + "/gone??[1A.xml: no such file\n");
}

// Only the files that use the costly schema are reported as invalid; the process goes on and the
// valid file between them is still validated.
TEST(CheckCommandTest, SchemaNeedingTooMuchMemoryFailsOnlyItsOwnFile)
{
    TempDir dir;
    // The document itself is tiny. The cost lies in the schema, where a sequence of two elements
    // may repeat 40 million times and its content model grows with that.
    dir.Write("big/big.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"r\">"
        "<xs:complexType><xs:sequence maxOccurs=\"40000000\"><xs:element name=\"a\"/>"
        "<xs:element name=\"b\" minOccurs=\"0\"/></xs:sequence></xs:complexType>"
        "</xs:element></xs:schema>");
    const std::string big = dir.Write("big/big.xml",
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"big.xsd\"><a/></r>");
    const std::string valid = CopySample(dir, "egib-2021-valid.gml", "a.gml");
    // The limit is lowered to 64 MB to reach it quickly. The same file is named twice, so its
    // failure must be reported both times, including when the two runs overlap.
    const CheckRun run
        = Check({"--jobs", "2", big, valid, big}, {}, ValidationTuningFrom(nullptr, "64M"));
    EXPECT_EQ(run.status, 1);
    const std::string finding = "Przyczyna błędu: the content model of the schema '" + dir.Path()
        + "/big/big.xsd' needs more memory than allowed (64 MB)";
    EXPECT_NE(run.out.find(finding), std::string::npos) << run.out;
    // Searches again from one character past the first match, so it needs a second copy of the
    // finding.
    EXPECT_NE(run.out.find(finding, run.out.find(finding) + 1), std::string::npos);
    EXPECT_NE(run.out.find("Pliki poprawne: 1, pliki niepoprawne: 2"), std::string::npos)
        << run.out;
}

// Zero, a negative number, a word, a number with trailing letters and an empty value are refused
// before any file is read, which is why standard output stays empty.
TEST(CheckCommandTest, BadJobCountsAreUsageErrors)
{
    for (const char *value : {"0", "-1", "two", "3x", ""}) {
        const CheckRun run = Check({"--jobs", value, BRIMWICK_TEST_SAMPLES "egib-2021-valid.gml"});
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_EQ(run.out, "") << value;
    }
    // Here the option is last and has no value at all.
    EXPECT_EQ(Check({"--jobs"}).status, 2);
}

TEST(CheckCommandTest, ProgressLineGivesPercentSpeedAndFiles)
{
    // 50 of 200 units of 1 << 20 bytes are 25%, and 50 of them in 2 seconds give 25.0 MB/s.
    EXPECT_EQ(
        ProgressLine(50 << 20, 200 << 20, 2.0, 1, 3), "Walidacja: 25%, 25.0 MB/s, pliki: 1 z 3");
    // With nothing to do, the total and the time are both zero. The line must give 100% and zero
    // speed instead of dividing by them.
    EXPECT_EQ(ProgressLine(0, 0, 0.0, 0, 0), "Walidacja: 100%, 0.0 MB/s, pliki: 0 z 0");
}

TEST(CheckCommandTest, ExitStatusAndOutputOfSingleFiles)
{
    TempDir dir;
    const std::string valid = CopySample(dir, "egib-2021-valid.gml", "valid.gml");
    const std::string broken = CopySample(dir, "not-well-formed.xml", "broken.xml");

    const CheckRun ok = Check({valid});
    EXPECT_EQ(ok.status, 0);
    // A carriage return would come from the progress line, which must not get into the report.
    EXPECT_EQ(ok.out.find('\r'), std::string::npos);
    // Found at position 0, so nothing may be printed before the report's heading.
    EXPECT_TRUE(ok.out.find("Raport z walidacji pliku GML\n============================\n\n") == 0)
        << ok.out;
    EXPECT_NE(ok.out.find("\nWynik walidacji: POZYTYWNY\n--------------------------\n"),
        std::string::npos)
        << ok.out;

    EXPECT_EQ(Check({broken}).status, 1);

    // A missing file is named on standard error; the other files are still validated.
    const CheckRun missing = Check({dir.Path() + "/absent.gml", valid});
    // 2 even though the other file is valid: the run did not check all that was asked.
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("absent.gml"), std::string::npos);
    EXPECT_NE(missing.out.find("Nazwa pliku: valid.gml\n"), std::string::npos);
}

// The warning goes to standard error and stays out of the report, while the file still gets a
// negative result with its reason.
TEST(CheckCommandTest, MissingPreinstalledSetIsWarnedOnStandardError)
{
    TempDir dir;
    const std::string file = dir.Write(
        "plan2015.gml", "<a xmlns=\"urn:gugik:specyfikacje:gmlas:modelPodstawowy:1.0\"/>");
    // The file's namespace belongs to a schema set that is expected to be installed, and the file
    // itself names no schema location.
    const CheckRun run = Check({file});
    EXPECT_NE(run.err.find("Brak preinstalowanych chematów aplikacyjnych."), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Brak preinstalowanych"), std::string::npos);
    // Without the set no schema declares its elements: it was not validated.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Przyczyna błędu: Żaden schemat nie deklaruje elementów tego pliku"),
        std::string::npos)
        << run.out;
}
