// The formats of brimwick-check's results agree with its reports, and tools can read them.
#include "check_run.h"
#include "output_format.h"
#include "text.h"
#include "validation_run.h"

#include <QDateTime>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace {

// Common form to which the text reports, the JSON and the gnu lines are reduced, so that whole
// maps of findings can be compared at once. Severity and column stay out because the report parser
// below takes just the line and the reason from each block.
struct Finding
{
    std::string file;
    std::int64_t line;
    std::string reason;
    // Member-wise equality is what lets EXPECT_EQ compare the maps of vectors of findings; a field
    // added here takes part in each such comparison.
    bool operator==(const Finding &) const = default;
};

// Findings of each file as its text report lists them (line and reason of each block).
std::map<std::string, std::vector<Finding>> FindingsOfReports(
    const std::vector<std::string> &files, const std::string &reports)
{
    // The files must be given in the order of their reports, since each search goes on from where
    // the previous report ended. A name that is not found leaves start at npos, and substr then
    // throws std::out_of_range, so a lost report fails the test instead of passing as a file
    // without findings.
    std::map<std::string, std::vector<Finding>> found;
    // Group 1 is the line number and group 2 the reason. The source line between them is matched
    // but not captured, and may be empty.
    const std::regex block(
        "Numer wiersza: (\\d+)\nTekst źródłowy: \n[^\n]*\nPrzyczyna błędu: ([^\n]*)");
    std::size_t from = 0;
    for (const std::string &file : files) {
        // The report names the file without its folder, so the part after the last slash is
        // searched for; the newline at the end keeps a name from matching a longer one that starts
        // the same way.
        const std::string name = "Nazwa pliku: " + file.substr(file.rfind('/') + 1) + "\n";
        const std::size_t start = reports.find(name, from);
        // The first row of dashes after the name closes the report. Cutting there keeps the blocks
        // of the next file from being counted for this one.
        const std::size_t end = reports.find("--------------------------", start);
        const std::string report = reports.substr(start, end - start);
        // Indexing creates the entry even when no block matches, so a valid file appears in the
        // result with an empty list. The maps built from other formats need the same empty entry
        // to compare equal.
        std::vector<Finding> &list = found[file];
        for (std::sregex_iterator it(report.begin(), report.end(), block), last; it != last; ++it)
            list.push_back({file, std::stoll((*it)[1]), (*it)[2]});
        // Searching on from here ties each name to its own report and not to an earlier one.
        from = end;
    }
    return found;
}

// GoogleTest builds a new fixture for each test, so each one gets its own folder and its own
// copies, and files that a test adds are not seen by the others.
class OutputFormatTest : public ::testing::Test
{
protected:
    // Must stay declared before FFiles: members are initialized in order of declaration, and the
    // initializers of FFiles write into this folder.
    TempDir FDir;
    // The tests refer to these by index: 0 has two schema findings, 1 is not well-formed, 2 is the
    // one valid file, and 3 holds the raw character U+0001, which XML 1.0 forbids. A change of
    // order or number changes the expected totals, such as 1 valid and 3 invalid.
    const std::vector<std::string> FFiles = {
        CopySample(FDir, "egib-2021-errors.gml", "1-errors.gml"),
        CopySample(FDir, "not-well-formed.xml", "2-broken.xml"),
        CopySample(FDir, "egib-2021-valid.gml", "3-valid.gml"),
        FDir.Write("4-control.xml", "<a>x\x01y</a>\n"),
    };
    // Checks the four files in their fixed order in the given format, so that results can be
    // matched to FFiles by position.
    CheckRun Run(const std::string &format)
    {
        std::vector<std::string> args = {"--format", format};
        args.insert(args.end(), FFiles.begin(), FFiles.end());
        return Check(args);
    }
};

} // namespace

TEST_F(OutputFormatTest, TextIsTheDefaultReportAndEveryFormatKeepsTheExitStatus)
{
    // Run without --format, this gives both the text and the exit status against which the named
    // formats are measured. The status is 1 because invalid files are among the four.
    const CheckRun plain = Check(FFiles);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(Run("text").out, plain.out);
    for (const char *format : {"gnu", "json", "junit"})
        EXPECT_EQ(Run(format).status, plain.status) << format;
    EXPECT_EQ(Check({"--format", "json", FFiles[2]}).status, 0);
    // A file that cannot be found raises the status to 2 although the other file is valid, and the
    // output must still be one complete JSON document.
    const CheckRun missing = Check({"--format", "json", FDir.Path() + "/absent.gml", FFiles[2]});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(nlohmann::json::accept(missing.out)) << missing.out;
    // Format names are matched with their case, and an empty name is refused like an unknown one;
    // each gives status 2.
    for (const char *bad : {"xml", "JSON", ""})
        EXPECT_EQ(Check({"--format", bad, FFiles[2]}).status, 2) << bad;
}

TEST_F(OutputFormatTest, JsonAndGnuListTheFindingsOfTheReports)
{
    // The text reports are the measure here: the JSON and the gnu output are both reduced to the
    // same map and compared with this one.
    const auto expected = FindingsOfReports(FFiles, Check(FFiles).out);
    // Pinning the known count shows that the reports were really parsed before they serve as the
    // measure for the other formats.
    ASSERT_EQ(expected.at(FFiles[0]).size(), 2u);

    const nlohmann::json run = nlohmann::json::parse(Run("json").out);
    EXPECT_EQ(run["schemasFolder"], BRIMWICK_TEST_SCHEMAS);
    EXPECT_EQ(run["valid"], 1);
    EXPECT_EQ(run["invalid"], 3);
    EXPECT_GE(run["seconds"].get<double>(), 0.0);
    ASSERT_EQ(run["files"].size(), FFiles.size());
    std::map<std::string, std::vector<Finding>> fromJson;
    for (std::size_t i = 0; i < FFiles.size(); ++i) {
        const auto &file = run["files"][i];
        EXPECT_EQ(file["path"], FFiles[i]);
        EXPECT_EQ(file["valid"], i == 2);
        EXPECT_EQ(file["status"], "completed");
        // Taken before the loop over the findings so that the valid file, which has none, still
        // gets its empty list, as in the expected map.
        std::vector<Finding> &list = fromJson[FFiles[i]];
        for (const auto &f : file["findings"]) {
            // The path comes from the finding itself and not from the loop, so a finding that
            // names another file breaks the comparison below.
            list.push_back({f["file"], f["line"], f["reason"]});
            EXPECT_GT(f["column"].get<int>(), 0);
        }
    }
    EXPECT_EQ(fromJson, expected);
    const auto &first = run["files"][0];
    EXPECT_EQ(first["schemaSet"], "MapaZas2021");
    EXPECT_EQ(first["findings"][0]["severity"], "error");
    // The source line is given with its indentation, not trimmed.
    EXPECT_EQ(first["findings"][0]["source"],
        "      <egb:startObiekt>2023-13-01T10:00:00</egb:startObiekt>");
    // Both errors lie in the second feature member, not the first nor the collection itself.
    for (const auto &f : first["findings"])
        EXPECT_EQ(f.value("feature", ""), "PL.PZGIK.1465.PG2");
    // The file with the control character has no feature members, so the key is left out rather
    // than written empty.
    EXPECT_FALSE(run["files"][3]["findings"][0].contains("feature"));
    std::ifstream sample(std::string(BRIMWICK_TEST_SAMPLES) + "egib-2021-errors.gml");
    std::string firstBad((std::istreambuf_iterator<char>(sample)), {});
    // Day 41 makes the first date of the first feature member invalid. The new text has the same
    // ten characters, so nothing else in the file moves.
    firstBad.replace(firstBad.find("2023-05-11"), 10, "2023-05-41");
    const nlohmann::json one = nlohmann::json::parse(
        Check({"--format", "json", FDir.Write("5-first.gml", firstBad)}).out);
    const auto &features = one["files"][0]["findings"];
    // One new finding in the first member and the two already in the second make 1 + 2 = 3. The
    // assertion comes first because the elements are then read by index.
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(features[0].value("feature", ""), "PL.PZGIK.1465.PG1");
    EXPECT_EQ(features[2].value("feature", ""), "PL.PZGIK.1465.PG2");
    EXPECT_EQ(run["files"][1]["findings"][0]["severity"], "fatal");
    // JSON may hold U+0001 only as an escape; parsing turns it back into the character, so the
    // source line must come out unchanged.
    EXPECT_EQ(run["files"][3]["findings"][0]["source"], "<a>x\x01y</a>");

    // gnu: FILE:LINE:COLUMN: SEVERITY: REASON per finding, then the file's result line.
    const std::regex finding("(/[^:]+):(\\d+):(\\d+): (error|fatal error|warning): (.*)");
    std::map<std::string, std::vector<Finding>> fromGnu;
    std::vector<std::string> results;
    std::istringstream lines(Run("gnu").out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // The whole line must match. A result line has no line and column numbers after the path,
        // so it falls through to the results, as would a finding written in an unexpected form,
        // which then breaks the comparison of results.
        if (std::regex_match(line, m, finding))
            fromGnu[m[1]].push_back({m[1], std::stoll(m[2]), m[5]});
        else
            results.push_back(line);
    }
    // The valid file has no finding line in the gnu output, so its empty entry is created here;
    // without it the map would have three keys against the four expected.
    fromGnu[FFiles[2]];
    EXPECT_EQ(fromGnu, expected);
    // One result line for each file, in the order of the arguments.
    EXPECT_EQ(results,
        (std::vector<std::string> {FFiles[0] + ": Wynik walidacji: NEGATYWNY",
            FFiles[1] + ": Wynik walidacji: NEGATYWNY", FFiles[2] + ": Wynik walidacji: POZYTYWNY",
            FFiles[3] + ": Wynik walidacji: NEGATYWNY"}));
}

TEST_F(OutputFormatTest, JunitHasATestCaseForEachFileAndAFailureForEachInvalidOne)
{
    const std::string out = Run("junit").out;
    QXmlStreamReader xml(QString::fromStdString(out));
    std::vector<std::string> cases;
    std::string failures;
    // The reader also reports its end when it meets an error, so the loop stops on a malformed
    // document, and hasError has to be asked afterwards.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"testcase")
            cases.push_back(xml.attributes().value("name").toString().toStdString());
        // A failure lies inside its test case, so the last name collected is the file it belongs
        // to. By default readElementText reports an error on child elements, so the failure must
        // hold text alone.
        if (xml.isStartElement() && xml.name() == u"failure")
            failures += cases.back() + ": " + xml.readElementText().toStdString() + "\n";
    }
    // This covers the control character too: written raw into the document, U+0001 would make the
    // reader fail here.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << out;
    EXPECT_EQ(cases, FFiles);
    for (const auto &[file, findings] : FindingsOfReports(FFiles, Check(FFiles).out)) {
        for (const Finding &f : findings)
            EXPECT_NE(failures.find(f.reason), std::string::npos) << f.reason;
    }
    // Each failure was stored as the path, a colon and its text, so the path with its colon is
    // found just for files that have a failure.
    EXPECT_EQ(failures.find(FFiles[2] + ":"), std::string::npos);
    EXPECT_NE(failures.find(FFiles[3] + ":"), std::string::npos);
}

// Every file named appears in the documents for tools, also one that could not be read, with
// a status that says why; JUnit gives the totals and the time and place of each suite.
TEST_F(OutputFormatTest, ToolFormatsListFilesThatCouldNotBeChecked)
{
    const std::string absent = FDir.Path() + "/absent.gml";
    const std::string fifo = FDir.Path() + "/fifo.xml";
    // A named pipe exists but is not a regular file. Opening one for reading normally blocks until
    // a writer comes, so the command must turn it down without waiting on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> args = {absent, FFiles[0], fifo, FFiles[2]};

    // The format stands at index 1, which is overwritten further down to run the same arguments as
    // junit and as summary.
    std::vector<std::string> withFormat = {"--format", "json"};
    withFormat.insert(withFormat.end(), args.begin(), args.end());
    const CheckRun json = Check(withFormat);
    EXPECT_EQ(json.status, 2);
    const nlohmann::json run = nlohmann::json::parse(json.out);
    ASSERT_EQ(run["files"].size(), 4u);
    std::vector<std::string> statuses;
    for (const auto &file : run["files"])
        statuses.push_back(file["status"]);
    EXPECT_EQ(
        statuses, (std::vector<std::string> {"missing", "completed", "unreadable", "completed"}));
    EXPECT_EQ(run["files"][0]["path"], absent);
    EXPECT_EQ(run["files"][0]["reason"], "no such file");
    EXPECT_EQ(run["files"][2]["reason"], "not a regular file");
    EXPECT_EQ(run["files"][2]["valid"], false);
    EXPECT_EQ(run["valid"], 1);
    EXPECT_EQ(run["invalid"], 1);
    // Each file falls under one total: 1 valid, 1 invalid and 2 failed make the 4 named. The
    // failed ones set the status to 2, ahead of the 1 that an invalid file alone would give.
    EXPECT_EQ(run["failed"], 2);

    withFormat[1] = "junit";
    const CheckRun junit = Check(withFormat);
    EXPECT_EQ(junit.status, 2);
    QXmlStreamReader xml(QString::fromStdString(junit.out));
    std::map<std::string, std::string> totals;
    std::vector<std::string> outcomes; // per test case: ok, failure or error with its type
    std::size_t suitesWithTimes = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"testsuites") {
            for (const char *name : {"tests", "failures", "errors"})
                totals[name] = attributes.value(name).toString().toStdString();
            EXPECT_TRUE(attributes.hasAttribute("time"));
        } else if (xml.name() == u"testsuite") {
            const QString stamp = attributes.value("timestamp").toString();
            // The condition adds 1 when all three parts hold and 0 otherwise. A missing timestamp
            // reads as an empty string, which is no valid date, so such a suite is not counted.
            suitesWithTimes += QDateTime::fromString(stamp, Qt::ISODate).isValid()
                && !attributes.value("hostname").isEmpty() && attributes.hasAttribute("time");
        } else if (xml.name() == u"testcase") {
            // Taken as passed until a failure or error element inside the same test case replaces
            // the entry.
            outcomes.push_back("ok");
        } else if (xml.name() == u"failure" || xml.name() == u"error") {
            // Relies on the element following its testcase; the entry then reads, for example,
            // "error missing" or "failure invalid".
            outcomes.back() = xml.name().toString().toStdString() + " "
                + attributes.value("type").toString().toStdString();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << junit.out;
    EXPECT_EQ(totals,
        (std::map<std::string, std::string> {{"tests", "4"}, {"failures", "1"}, {"errors", "2"}}));
    EXPECT_EQ(outcomes,
        (std::vector<std::string> {"error missing", "failure invalid", "error unreadable", "ok"}));
    // Each of the four files has its own suite, and also the two that could not be read carry a
    // time, a timestamp and a host name.
    EXPECT_EQ(suitesWithTimes, 4u);

    // The summary, for people, leaves the two to the error stream, as the reports do.
    withFormat[1] = "summary";
    const CheckRun summary = Check(withFormat);
    EXPECT_EQ(summary.status, 2);
    EXPECT_EQ(summary.out.find("absent.gml"), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find(FFiles[2] + ": "), std::string::npos) << summary.out;
    EXPECT_NE(summary.err.find("absent.gml: no such file"), std::string::npos) << summary.err;
}

// The summary gives each kind of finding once, the most frequent first (not the first met): its
// count, the feature types it touches, its reason without the varying values, and its first
// three lines, with "…" where there are more.
TEST_F(OutputFormatTest, SummaryCountsEachKindMostFrequentFirst)
{
    std::ifstream in(std::string(BRIMWICK_TEST_SAMPLES) + "egib-2021-errors.gml", std::ios::binary);
    const std::string sample {std::istreambuf_iterator<char>(in), {}};
    // The text from here to the closing tag of the collection holds both feature members; it is
    // repeated below, while the header before it and the closing tag are written once.
    const std::size_t first = sample.find("  <gml:featureMember>");
    const std::size_t last = sample.find("</gml:FeatureCollection>");
    // Changes the first occurrence alone, which lies in the first member of the pair. Text that is
    // not there makes replace throw, so a changed sample cannot silently weaken the test.
    const auto replaceFirst = [](std::string &in, const std::string &from, const std::string &to) {
        in.replace(in.find(from), from.size(), to);
    };
    std::string doc = sample.substr(0, first);
    for (int i = 0; i < 3; ++i) {
        std::string pair = sample.substr(first, last - first);
        // The copy number is added to the identifiers to keep them distinct: PG1 becomes PG10,
        // PG11 and PG12 in the three copies. Repeated identifiers could bring findings of their
        // own into the counts.
        pair = text::ReplaceAll(pair, "1465.PG1", "1465.PG1" + std::to_string(i));
        pair = text::ReplaceAll(pair, "1465.PG2", "1465.PG2" + std::to_string(i));
        // The first finding met is a value off its list (4 in all); the months are wrong more
        // often (5), and one element stands where it may not (two findings, met in that order).
        if (i == 0)
            replaceFirst(pair, "<egb:rodzajStabilizacji>1<", "<egb:rodzajStabilizacji>7<");
        else
            replaceFirst(pair, "2023-05-11", "2023-13-11");
        if (i == 2)
            replaceFirst(pair, "<egb:idPunktu>", "<egb:bogus/><egb:idPunktu>");
        doc += pair;
    }
    const std::string file = FDir.Write("many.gml", doc + sample.substr(last));
    const CheckRun run = Check({"--format", "summary", file});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
        file
            + ": Wynik walidacji: NEGATYWNY\n"
              "  Liczba błędów: 11\n"
              "  5 × [egb:EGB_PunktGraniczny] Element egb:startObiekt: w dacie „…” miesiąc musi "
              "być liczbą od 1 do 12. (wiersze: 32, 53, 74, …)\n"
              "  4 × [egb:EGB_PunktGraniczny] Element egb:rodzajStabilizacji: wartość „…” nie "
              "należy do dozwolonych wartości typu EGB_KodStabilizacjiType (1, 2, 3, 4, 5, 6). "
              "(wiersze: 20, 41, 83, …)\n"
              "  1 × [egb:EGB_PunktGraniczny] Element egb:bogus nie jest zadeklarowany w "
              "schemacie. (wiersze: 102)\n"
              "  1 × [egb:EGB_PunktGraniczny] Element egb:EGB_PunktGraniczny: element egb:bogus "
              "nie jest dozwolony w tym miejscu; dozwolone są tu: egb:idPunktu. (wiersze: 102)\n");
}

// A finding that makes the verdict negative is never called a warning, and names show as the
// reports show them.
TEST_F(OutputFormatTest, SeverityAgreesWithTheVerdictAndNamesAreShownSafely)
{
    // The import points to a schema that does not exist beside this one, while the document itself
    // is just the declared root element, so the findings come from the schema's side.
    FDir.Write("imp/main.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:import namespace=\"urn:gone\" schemaLocation=\"gone.xsd\"/>"
        "<xs:element name=\"r\"/></xs:schema>");
    const std::string file = FDir.Write("imp/a\tb.xml",
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"main.xsd\"/>");
    // The tab in the file name is expected as a question mark in the output.
    const std::string shown = FDir.Path() + "/imp/a?b.xml";

    const CheckRun gnu = Check({"--format", "gnu", file});
    EXPECT_EQ(gnu.status, 1);
    EXPECT_EQ(gnu.out.find("warning:"), std::string::npos) << gnu.out;
    EXPECT_NE(gnu.out.find(": error: "), std::string::npos) << gnu.out;
    EXPECT_EQ(gnu.out.find('\t'), std::string::npos) << gnu.out;
    EXPECT_NE(gnu.out.find(shown + ": Wynik walidacji: NEGATYWNY\n"), std::string::npos) << gnu.out;

    const nlohmann::json run = nlohmann::json::parse(Check({"--format", "json", file}).out);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(run["files"][0]["findings"].empty());
    for (const auto &finding : run["files"][0]["findings"])
        EXPECT_NE(finding["severity"], "warning") << finding.dump();
}

// A file whose name is not UTF-8 (from an archive made on another system: Latin-1 and CP852
// bytes for "ł") is opened by its bytes and validated; every format shows the name with the bad
// byte replaced and stays UTF-8, and JSON also keeps the exact bytes.
TEST_F(OutputFormatTest, NamesThatAreNotUtf8AreValidatedAndShownReplaced)
{
    const std::string latin1 = CopySample(FDir, "egib-2021-valid.gml", "dzia\xb3ka.gml");
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // joined, "\xea" and the "d" of "dy" would be read as one escape, \xead.
    const std::string cp852 = CopySample(FDir, "egib-2021-errors.gml",
        "dzia\x88ka-b\xb3\xea"
        "dy.gml");
    const std::string shownLatin1 = FDir.Path() + "/dzia\xef\xbf\xbdka.gml";
    // Each of the three bad bytes becomes its own U+FFFD (EF BF BD in UTF-8), also the two that
    // stand side by side.
    const std::string shownCp852 = FDir.Path()
        + "/dzia\xef\xbf\xbdka-b\xef\xbf\xbd\xef\xbf\xbd"
          "dy.gml";

    const CheckRun quiet = Check({"-q", latin1});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out,
        shownLatin1 + ": Wynik walidacji: POZYTYWNY\nPliki poprawne: 1, pliki niepoprawne: 0\n");
    for (const char *format : {"text", "gnu", "json", "junit", "summary"}) {
        const CheckRun run = Check({"--format", format, latin1, cp852});
        EXPECT_EQ(run.status, 1) << format << run.err;
        // Converting to QString replaces bytes that are not valid UTF-8, so the text survives the
        // round trip unchanged only if it was valid UTF-8 throughout.
        EXPECT_TRUE(QString::fromStdString(run.out).toStdString() == run.out) << format;
        // Just the part after the folder is searched for, so the raw name is caught also where a
        // format shows it without the folder's path.
        EXPECT_EQ(run.out.find(latin1.substr(FDir.Path().size())), std::string::npos) << format;
        EXPECT_EQ(run.out.find(cp852.substr(FDir.Path().size())), std::string::npos) << format;
        // The text report gives the bare file name after its label, while the other formats give
        // the full path.
        const std::string base
            = std::string(format) == "text" ? "Nazwa pliku: " : FDir.Path() + "/";
        EXPECT_NE(run.out.find(base + "dzia\xef\xbf\xbdka.gml"), std::string::npos)
            << format << "\n"
            << run.out;
        // The second file is invalid: its findings name it too.
        const std::string findingAt = shownCp852 + ":";
        // These two formats write the path, a colon and the position in front of a finding, so the
        // shown name must be there as well as in the result of the file.
        if (std::string(format) == "gnu" || std::string(format) == "junit") {
            EXPECT_NE(run.out.find(findingAt), std::string::npos) << format << "\n" << run.out;
        }
    }

    const nlohmann::json run
        = nlohmann::json::parse(Check({"--format", "json", latin1, cp852}).out);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto &entry = run["files"][i];
        EXPECT_EQ(entry["status"], "completed");
        EXPECT_EQ(entry["path"], i == 0 ? shownLatin1 : shownCp852);
        // The field is Base64, so the JSON stays UTF-8 while the decoded bytes give back the exact
        // name, which the replaced path no longer can.
        const QByteArray bytes = QByteArray::fromBase64(
            QByteArray::fromStdString(entry["pathBytes"].get<std::string>()));
        EXPECT_EQ(bytes.toStdString(), i == 0 ? latin1 : cp852);
    }
    EXPECT_EQ(run["files"][0]["valid"], true);
    EXPECT_EQ(run["files"][1]["valid"], false);
    EXPECT_FALSE(run["files"][1]["findings"].empty());
    // A name that is UTF-8 needs no second field.
    const nlohmann::json plain = nlohmann::json::parse(Check({"--format", "json", FFiles[2]}).out);
    EXPECT_FALSE(plain["files"][0].contains("pathBytes"));
}

// The terminal writes a report a block at a time as its findings are composed: the text is the
// window's report, with LF line ends, also where it runs over several blocks.
TEST(ReportStreamTest, TerminalWritesTheWindowsReport)
{
    TempDir dir;
    dir.Write("many.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
<xs:element name="root"><xs:complexType><xs:sequence>
<xs:element name="a" type="xs:int" maxOccurs="unbounded"/></xs:sequence></xs:complexType>
</xs:element></xs:schema>)");
    std::string many = "<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:noNamespaceSchemaLocation=\"many.xsd\">\r\n";
    // None of the 9000 values is an xs:int, so each element is an error. Every third line is plain
    // ASCII ending in LF and the others hold a two-byte letter and end in CRLF, which mixes line
    // ends and character widths across the report.
    for (int i = 0; i < 9000; ++i)
        many += i % 3 ? "<a>źle</a>\r\n" : "<a>x</a>\n";
    many += "</root>\r\n";
    const std::vector<std::string> files
        = {dir.Write("many.xml", many), CopySample(dir, "egib-2021-errors.gml", "errors.gml"),
            CopySample(dir, "egib-2021-valid.gml", "valid.gml")};
    for (const std::string &file : files) {
        // Produces the report directly, with the same schemas folder and language as Check sets,
        // so the two texts may differ only in their line ends and date.
        const RunOutcome window
            = RunValidation(PlanValidation(file, BRIMWICK_TEST_SCHEMAS, "Polski"));
        // The date line is masked exactly as Check masks it; the two patterns must stay alike or
        // the comparison fails on the date.
        const std::string expected
            = std::regex_replace(text::ReplaceAll(window.report, "\r\n", "\n"),
                std::regex("\nData: [^\n]*"), "\nData: -");
        // Compared whole, shown where they part (a diff of megabytes would take too long).
        const std::string out = Check({file}).out;
        // Stops at the end of the shorter text, so when the two agree this is the length of the
        // expected report, and the extra newline of the command lies beyond it.
        const std::size_t at
            = std::mismatch(out.begin(), out.end(), expected.begin(), expected.end()).first
            - out.begin();
        // The command ends the report with one newline more than the window's text has.
        EXPECT_TRUE(out == expected + "\n")
            << file << " differs at byte " << at << ": \"" << out.substr(at, 60) << "\" against \""
            << expected.substr(std::min(at, expected.size()), 60) << "\"";
    }
    // The opening line, 9000 elements and the closing line give 9002 line ends, which confirms
    // that the large input was really built.
    EXPECT_GT(std::count(many.begin(), many.end(), '\n'), 9000);
}

// Findings past the listed ones are counted by every format.
TEST(ReportStreamTest, FormatsCountTheUnlistedFindings)
{
    // Filled by hand rather than by a validation, so the counts are known: 1 listed finding and 41
    // unlisted, 42 in all.
    ValidationResult result;
    result.issues.resize(1);
    result.issues[0].line = 7;
    result.issues[0].reason = "r";
    result.unlistedIssues = 41;
    CheckedFile file;
    file.path = file.documentSystemId = "/d/a.gml";
    // Points to the local result, which therefore has to outlive the calls of the writers below.
    file.result = &result;
    const std::string note = "Dalszych błędów nie wymieniono: 41 (lista kończy się na 1).";
    struct Case
    {
        OutputFormat format;
        // Pieces that must each occur somewhere in the output; the rest of the document is left
        // open.
        std::vector<std::string> parts;
    };
    // Json and Gnu give the unlisted 41 beside the listed finding, while Summary and Junit also
    // state the total of 42. No column was set on the finding, and the gnu line is expected
    // without one.
    const Case cases[] = {
        {OutputFormat::Json, {"\"unlistedFindings\":41}"}},
        {OutputFormat::Gnu, {"/d/a.gml:7: error: r\n/d/a.gml: note: " + note + "\n"}},
        {OutputFormat::Summary, {"Liczba błędów: 42\n", "  " + note + "\n"}},
        {OutputFormat::Junit, {"message=\"42 finding(s)\"", note}},
    };
    for (const Case &c : cases) {
        std::ostringstream out;
        const auto writer = MakeResultWriter(c.format, "/s/", out);
        writer->File(file);
        // The output is looked at only after End, since the JSON is parsed below and must be a
        // complete document by then.
        writer->End(0, 1, 0, 0.5);
        for (const std::string &part : c.parts)
            EXPECT_NE(out.str().find(part), std::string::npos) << part << "\n" << out.str();
        if (c.format == OutputFormat::Json) {
            // The unlisted findings show up as a number alone; the array must not be padded to
            // match it.
            EXPECT_EQ(nlohmann::json::parse(out.str())["files"][0]["findings"].size(), 1u);
        }
    }
}
