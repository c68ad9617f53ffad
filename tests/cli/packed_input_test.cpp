// Documents that come packed in archives or on standard input are validated as files are.
#include "archive_writer.h"
#include "batch_check.h"
#include "check_run.h"
#include "check_targets.h"
#include "held_document.h"
#include "sample_collection.h"

#include <archive.h>
#include <archive_entry.h>

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadSample(const std::string &sample)
{
    std::ifstream in(std::string(BRIMWICK_TEST_SAMPLES) + sample, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using Member = testing_helpers::ArchivedFile;
using testing_helpers::WriteArchive;

// A document made from a sample by a few random changes: a character replaced, a line dropped
// or doubled. Most stay well formed and break the schema somewhere.
std::string Mutated(std::string text, std::mt19937 &random)
{
    const int changes = std::uniform_int_distribution<int>(0, 3)(random);
    for (int i = 0; i < changes; ++i) {
        std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
        at = text.rfind('\n', at);
        at = at == std::string::npos ? 0 : at + 1;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
        case 0:
            if (end > at)
                text[std::uniform_int_distribution<std::size_t>(at, end - 1)(random)]
                    = "x<9 "[i % 4];
            break;
        case 1:
            text.erase(at, end - at);
            break;
        default:
            text.insert(at, text.substr(at, end - at) + "\n");
        }
    }
    return text;
}

// What a report says of one file, apart from its name: verdict, status and every finding.
std::vector<std::string> Verdicts(const nlohmann::json &run)
{
    std::vector<std::string> said;
    for (const auto &file : run["files"]) {
        std::string text
            = file["status"].get<std::string>() + (file["valid"] ? " valid" : " invalid");
        for (const auto &finding : file["findings"])
            text += "\n" + std::to_string(finding["line"].get<long>()) + ":"
                + std::to_string(finding["column"].get<long>()) + " "
                + finding["severity"].get<std::string>() + " " + finding["kind"].get<std::string>()
                + " " + finding["reason"].get<std::string>() + " | "
                + finding["source"].get<std::string>();
        said.push_back(text);
    }
    return said;
}

std::vector<std::string> Paths(const nlohmann::json &run)
{
    std::vector<std::string> paths;
    for (const auto &file : run["files"])
        paths.push_back(file["path"]);
    return paths;
}

} // namespace

// Random documents give the same report as members of each kind of archive as they give as
// plain files; only the name differs.
TEST(PackedInput, MembersAreReportedAsTheSameBytesInAFile)
{
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempDir dir;
    const std::vector<std::string> samples
        = {ReadSample("egib-2021-errors.gml"), ReadSample("egib-2021-valid.gml")};
    std::vector<Member> members;
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "d" + std::to_string(i) + (i % 2 ? ".xml" : ".gml");
        members.push_back({"in/" + name, Mutated(samples[i % 2], random)});
        files.push_back(dir.Write("plain/" + name, members.back().bytes));
    }
    members.push_back({"in/readme.txt", "not checked"});
    std::vector<std::string> plainArgs = {"--format", "json", "--jobs", "2"};
    plainArgs.insert(plainArgs.end(), files.begin(), files.end());
    const CheckRun plain = Check(plainArgs);
    const nlohmann::json expected = nlohmann::json::parse(plain.out);

    struct Kind
    {
        const char *name;
        int (*format)(archive *);
        int (*filter)(archive *);
    };
    for (const Kind &kind : {Kind {"a.zip", archive_write_set_format_zip, nullptr},
             Kind {"a.tar.gz", archive_write_set_format_pax_restricted,
                 archive_write_add_filter_gzip},
             Kind {"a.7z", archive_write_set_format_7zip, nullptr}}) {
        SCOPED_TRACE(kind.name);
        const std::string archivePath = dir / kind.name;
        WriteArchive(archivePath, members, kind.format, kind.filter);
        const CheckRun packed = Check({"--format", "json", "--jobs", "2", archivePath});
        EXPECT_EQ(packed.status, plain.status) << packed.err;
        const nlohmann::json run = nlohmann::json::parse(packed.out);
        EXPECT_EQ(Verdicts(run), Verdicts(expected));
        std::vector<std::string> names;
        for (const std::string &file : files)
            names.push_back(archivePath + "!/in/" + file.substr(file.rfind('/') + 1));
        EXPECT_EQ(Paths(run), names);
    }

    // A single compressed document, found in a folder among other files.
    WriteArchive(dir / "gz/d0.gml.gz", {{"data", members[0].bytes}}, archive_write_set_format_raw,
        archive_write_add_filter_gzip);
    const CheckRun gz = Check({"--format", "json", dir / "gz"});
    const nlohmann::json gzRun = nlohmann::json::parse(gz.out);
    EXPECT_EQ(Paths(gzRun), std::vector<std::string> {dir / "gz/d0.gml.gz!/d0.gml"});
    EXPECT_EQ(Verdicts(gzRun), std::vector<std::string> {Verdicts(expected)[0]}) << gz.err;
}

// The bytes of a held document.
std::string HeldBytes(const HeldDocument &held)
{
    std::string bytes;
    char block[4096];
    for (ssize_t n; held.memory
         && (n = ::pread(held.memory->Get(), block, sizeof block, static_cast<off_t>(bytes.size())))
             > 0;)
        bytes.append(block, static_cast<std::size_t>(n));
    return bytes;
}

// An archive that can only be read from its start (a compressed tar) is read once for all its
// members, whatever the order threads ask for them in; a member asked for again is read anew.
TEST(PackedInput, AnArchiveIsReadOnceForAllItsMembers)
{
    TempDir dir;
    std::mt19937 random(7);
    std::vector<Member> members;
    for (int i = 0; i < 24; ++i) {
        std::string bytes = "<r>";
        bytes.append(std::uniform_int_distribution<std::size_t>(0, 70000)(random),
            static_cast<char>('a' + i % 26));
        members.push_back({"m" + std::to_string(i) + ".xml", bytes + "</r>"});
        if (i % 5 == 0)
            members.push_back({"skip" + std::to_string(i) + ".txt", "not a document"});
    }
    const std::string path = dir / "many.tar.gz";
    WriteArchive(
        path, members, archive_write_set_format_pax_restricted, archive_write_add_filter_gzip);
    const ArchiveListing listing = ListArchive(path);
    ASSERT_EQ(listing.members.size(), 24u) << listing.failure;
    const auto expectedBytes = [&](const ArchiveMember &member) {
        for (const Member &m : members) {
            if (m.name == member.name)
                return m.bytes;
        }
        return std::string();
    };

    ArchiveReader reader(path, listing.members);
    std::vector<std::string> held(listing.members.size());
    // Threads take the members in turn, as the terminal's workers do, and ask for them after a
    // random pause each: a member is often asked for before the one ahead of it.
    std::atomic<std::size_t> next {0};
    std::vector<std::jthread> threads;
    for (unsigned t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 pause(t);
            for (std::size_t i; (i = next.fetch_add(1)) < listing.members.size();) {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(pause)));
                held[i] = HeldBytes(reader.Hold(listing.members[i], 1 << 20));
            }
        });
    }
    threads.clear();
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], expectedBytes(listing.members[i])) << listing.members[i].name;
    EXPECT_EQ(reader.Opens(), 1u);
    EXPECT_EQ(
        HeldBytes(reader.Hold(listing.members[3], 1 << 20)), expectedBytes(listing.members[3]));
    EXPECT_EQ(reader.Opens(), 2u);

    // The terminal's batch reads it once too, with its files side by side.
    std::ostringstream out, err;
    bool folderNamed = false;
    const std::vector<CheckTarget> targets = FilesToCheck({path}, err, folderNamed);
    ASSERT_EQ(targets.size(), 24u) << err.str();
    BatchSettings settings;
    settings.schemasPath = BRIMWICK_TEST_SCHEMAS;
    settings.jobs = 3;
    settings.quiet = true;
    const BatchOutcome outcome = CheckBatch(targets, settings, out, err);
    EXPECT_EQ(outcome.valid + outcome.invalid, 24u) << err.str();
    ASSERT_TRUE(targets.front().reader);
    EXPECT_EQ(targets.front().reader->Opens(), 1u);
}

// A member asked for before the one ahead of it waits for its turn; a cancel ends the wait and
// its turn, so that the members after it are not kept waiting for it.
TEST(PackedInput, ACancelEndsTheWaitForAMembersTurn)
{
    TempDir dir;
    std::vector<Member> members;
    for (int i = 0; i < 3; ++i)
        members.push_back({"m" + std::to_string(i) + ".xml", "<r>" + std::to_string(i) + "</r>"});
    const std::string path = dir / "set.tar.gz";
    WriteArchive(
        path, members, archive_write_set_format_pax_restricted, archive_write_add_filter_gzip);
    const ArchiveListing listing = ListArchive(path);
    ASSERT_EQ(listing.members.size(), 3u);
    ArchiveReader reader(path, listing.members);
    std::atomic<bool> cancel {false};
    auto waiting = std::async(
        std::launch::async, [&] { return reader.Hold(listing.members[1], 1 << 20, &cancel); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    cancel = true;
    const bool ended = waiting.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(ended);
    if (!ended) // its turn, so that the test ends
        reader.Hold(listing.members[0], 1 << 20);
    EXPECT_FALSE(waiting.get().memory);
    EXPECT_EQ(HeldBytes(reader.Hold(listing.members[0], 1 << 20)), "<r>0</r>");
    EXPECT_EQ(HeldBytes(reader.Hold(listing.members[2], 1 << 20)), "<r>2</r>");
    EXPECT_EQ(reader.Opens(), 1u);
}

// The shares of a sharded run split an archive's members among them; each share reads only
// its own members and none waits for a member another share checks.
TEST(PackedInput, SharesOfAnArchiveSplitItsMembers)
{
    TempDir dir;
    std::vector<Member> members;
    for (int i = 0; i < 9; ++i)
        members.push_back(
            {"m" + std::to_string(i) + ".xml", "<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>"});
    const std::string path = dir / "set.tar.gz";
    WriteArchive(
        path, members, archive_write_set_format_pax_restricted, archive_write_add_filter_gzip);
    std::size_t checked = 0;
    for (const char *share : {"1/3", "2/3", "3/3"}) {
        const CheckRun run = Check({"-q", "-j2", "--shard", share, path});
        EXPECT_EQ(run.status, 0) << share << "\n" << run.err;
        checked += static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n'));
        checked -= 1; // the count line
    }
    EXPECT_EQ(checked, members.size());
}

// The text report and the result line name a member; a folder of archives is not empty; an
// archive without documents is.
TEST(PackedInput, ReportsNameTheMemberInTheArchive)
{
    TempDir dir;
    WriteArchive(dir / "only/set.zip",
        {{"a/valid.gml", ReadSample("egib-2021-valid.gml")},
            {"a/errors.gml", ReadSample("egib-2021-errors.gml")}},
        archive_write_set_format_zip);
    const CheckRun quiet = Check({"-q", dir / "only"});
    EXPECT_EQ(quiet.status, 1) << quiet.err;
    EXPECT_EQ(quiet.out,
        dir / "only/set.zip!/a/valid.gml: Wynik walidacji: POZYTYWNY\n" + dir.Path()
            + "/only/set.zip!/a/errors.gml: Wynik walidacji: NEGATYWNY\n"
              "Pliki poprawne: 1, pliki niepoprawne: 1\n");
    const CheckRun text = Check({dir / "only/set.zip"});
    EXPECT_NE(text.out.find("Nazwa pliku: errors.gml\n"), std::string::npos) << text.out;
    const CheckRun gnu = Check({"--format", "gnu", dir / "only/set.zip"});
    EXPECT_NE(gnu.out.find(dir / "only/set.zip!/a/errors.gml:"), std::string::npos) << gnu.out;

    WriteArchive(dir / "none/other.zip", {{"readme.txt", "x"}}, archive_write_set_format_zip);
    const CheckRun none = Check({dir / "none"});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no file to check"), std::string::npos) << none.err;

    // A damaged archive is named with the reason, as an unreadable file is.
    dir.Write("bad/broken.zip", "PK\x03\x04 this is not a zip archive");
    const CheckRun broken = Check({"--format", "json", dir / "bad/broken.zip"});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("broken.zip: "), std::string::npos) << broken.err;
    EXPECT_EQ(nlohmann::json::parse(broken.out)["files"][0]["status"], "unreadable");
}

// A member that expands far past its packed size is stopped early and is a finding; so is one
// past the bound a document may take in memory.
TEST(PackedInput, ArchiveBombIsAFindingNotAFullMemory)
{
    TempDir dir;
    std::string bomb = "<a>";
    bomb.append(ExpansionCheckedFrom + (8 << 20), ' ');
    bomb += "</a>";
    WriteArchive(
        dir / "bomb.zip", {{"big.xml", bomb}, {"fine.xml", "<a/>"}}, archive_write_set_format_zip);
    bomb = {};
    const CheckRun run = Check({"--format", "json", dir / "bomb.zip"});
    EXPECT_EQ(run.status, 1) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json["files"].size(), 2u);
    EXPECT_EQ(json["files"][0]["valid"], false);
    ASSERT_EQ(json["files"][0]["findings"].size(), 1u);
    EXPECT_NE(json["files"][0]["findings"][0]["reason"].get<std::string>().find("bomba"),
        std::string::npos);
    // The next member is still validated (no schema: the parser's own finding only).
    EXPECT_EQ(json["files"][1]["status"], "completed");

    // With a bound below it, the member streams: the bomb still ends its findings, and the
    // next member is still validated.
    ValidationTuning tuning;
    tuning.heldBytes = 1 << 20;
    const CheckRun streamed = Check({"--format", "json", dir / "bomb.zip"}, {}, tuning);
    EXPECT_EQ(streamed.status, 1) << streamed.err;
    const nlohmann::json streamedJson = nlohmann::json::parse(streamed.out);
    ASSERT_EQ(streamedJson["files"].size(), 2u);
    EXPECT_EQ(streamedJson["files"][0]["valid"], false);
    ASSERT_FALSE(streamedJson["files"][0]["findings"].empty());
    EXPECT_NE(
        streamedJson["files"][0]["findings"].back()["reason"].get<std::string>().find("bomba"),
        std::string::npos);
    EXPECT_EQ(streamedJson["files"][1]["status"], "completed");

    // Held, a member stated to be past the bound keeps only its start in memory; the rest
    // streams, and stops at the bomb. A member within the bound is held whole.
    const ArchiveListing listing = ListArchive(dir / "bomb.zip");
    ASSERT_EQ(listing.members.size(), 2u);
    const HeldDocument held = HoldArchiveMember(dir / "bomb.zip", listing.members[0], 1 << 20);
    ASSERT_TRUE(held.memory && held.rest) << held.failure;
    EXPECT_FALSE(held.tooLarge);
    EXPECT_LE(HeldBytes(held).size(), LeastHeldBytes);
    std::vector<char> block(1 << 16);
    while (held.rest->Read(block.data(), block.size()) > 0) { }
    EXPECT_NE(held.rest->Stopped().find("bomba"), std::string::npos);
    EXPECT_LT(held.rest->Given(), ExpansionCheckedFrom + (1 << 20));
    const HeldDocument fits = HoldArchiveMember(dir / "bomb.zip", listing.members[1], 1 << 20);
    EXPECT_FALSE(fits.tooLarge) << fits.failure;
    EXPECT_TRUE(fits.memory);
    EXPECT_FALSE(fits.rest);
    EXPECT_EQ(HeldBytes(fits), "<a/>");
}

// A member whose name is not UTF-8 (an archive made on another system) is validated; its name
// is shown with the byte replaced, and JSON keeps the exact bytes.
TEST(PackedInput, MemberNamesThatAreNotUtf8)
{
    TempDir dir;
    const std::string name = "dzia\xb3ka.gml";
    WriteArchive(dir / "cp.tar", {{name, ReadSample("egib-2021-errors.gml")}},
        archive_write_set_format_ustar);
    const CheckRun run = Check({"--format", "json", dir / "cp.tar"});
    EXPECT_EQ(run.status, 1) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json["files"].size(), 1u);
    EXPECT_EQ(json["files"][0]["path"], dir / "cp.tar!/dzia\xef\xbf\xbdka.gml");
    EXPECT_EQ(QByteArray::fromBase64(
                  QByteArray::fromStdString(json["files"][0]["pathBytes"].get<std::string>()))
                  .toStdString(),
        dir / "cp.tar!/" + name);
    EXPECT_FALSE(json["files"][0]["findings"].empty());
    const CheckRun text = Check({dir / "cp.tar"});
    EXPECT_NE(text.out.find("Nazwa pliku: dzia\xef\xbf\xbdka.gml\n"), std::string::npos)
        << text.out;
}

// "-" reads the document from a pipe: the report is that of the file apart from its name,
// "-"; relative schema locations resolve from the current folder.
TEST(PackedInput, StandardInputThroughAPipe)
{
    TempDir dir;
    const std::string file = dir.Write("plain/errors.gml", ReadSample("egib-2021-errors.gml"));
    std::filesystem::create_directories(dir / "docs/Fernhale/Brimwick");
    std::filesystem::create_directory_symlink(
        BRIMWICK_TEST_SCHEMAS, dir / "docs/Fernhale/Brimwick/Schemas");
    dir.Write("here/s.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"r\" type=\"xs:int\"/></xs:schema>");
    dir.Write("here/doc.xml",
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"s.xsd\">x</r>\n");
    const auto shell = [&](const std::string &command) {
        std::string output;
        FILE *pipe = ::popen(command.c_str(), "r");
        char block[4096];
        for (std::size_t n; pipe && (n = std::fread(block, 1, sizeof block, pipe)) > 0;)
            output.append(block, n);
        const int status = pipe ? ::pclose(pipe) : -1;
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::regex_replace(output, std::regex("\nData: [^\n]*"), "\nData: -"));
    };
    const std::string program = std::string("BRIMWICK_COMMON_DOCUMENTS='") + (dir / "docs")
        + "' LC_ALL=C.UTF-8 " + BRIMWICK_CHECK_PROGRAM;

    for (const char *format : {"text", "json", "gnu"}) {
        SCOPED_TRACE(format);
        const std::string options = std::string(" -j1 --format ") + format + " ";
        const auto [status, piped] = shell("cat '" + file + "' | " + program + options + "-");
        const auto [fileStatus, named] = shell(program + options + "'" + file + "'");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(status, fileStatus);
        std::string expected = std::regex_replace(named, std::regex("\"seconds\":[0-9.e-]+"), "");
        // The title names the type by the file's extension, which "-" has not.
        expected = std::regex_replace(expected,
            std::regex("pliku GML\n(=+\n\nData: -\n)Nazwa pliku: errors.gml"),
            "pliku XML\n$1Nazwa pliku: -");
        const std::string quoted = std::string(format) == "json" ? "\"" : "";
        expected = std::regex_replace(expected, std::regex(quoted + file), quoted + "-");
        EXPECT_EQ(std::regex_replace(piped, std::regex("\"seconds\":[0-9.e-]+"), ""), expected);
    }

    const auto [status, relative]
        = shell("cd '" + dir / "here" + "' && " + program + " --format json - < doc.xml");
    EXPECT_EQ(status, 1);
    const nlohmann::json json = nlohmann::json::parse(relative);
    EXPECT_EQ(json["files"][0]["path"], "-");
    ASSERT_EQ(json["files"][0]["findings"].size(), 1u) << relative;
    // The schema beside the current folder was found: the value is checked against its type.
    EXPECT_EQ(json["files"][0]["findings"][0]["kind"], "XMLExcepts.VALUE_NotMatch_Pattern")
        << relative;
    EXPECT_EQ(json["files"][0]["findings"][0]["file"], "-");
}

// A document that names no schema location is validated against the installed set of its
// namespace on every road (a file, a member of an archive, standard input): the findings of the
// same document naming it, and every format says which schemas stood in. One whose elements no
// schema declares is found wanting on every road and in every format.
TEST(PackedInput, DocumentsThatNameNoSchema)
{
    TempDir dir;
    const std::string errors = ReadSample("egib-2021-errors.gml");
    const std::string unnamed
        = std::regex_replace(errors, std::regex(" xsi:schemaLocation=\"[^\"]*\""), "");
    ASSERT_EQ(unnamed.find("schemaLocation"), std::string::npos);
    const std::string bare = "<?xml version=\"1.0\"?>\n<raport>\n  <a>tekst</a>\n</raport>\n";
    const std::string named = dir.Write("named/errors.gml", errors);
    const std::string plain = dir.Write("plain/errors.gml", unnamed);
    const std::string plainBare = dir.Write("plain/bare.xml", bare);
    const std::string zip = dir / "packed/set.zip";
    WriteArchive(zip, {{"errors.gml", unnamed}, {"bare.xml", bare}}, archive_write_set_format_zip);
    const std::string alone = dir / "alone/errors.zip";
    WriteArchive(alone, {{"errors.gml", unnamed}}, archive_write_set_format_zip);
    const std::string schemasLine
        = "Plik nie wskazuje swoich schematów; sprawdzono go zainstalowanymi schematami jego "
          "przestrzeni nazw: MapaZas2021/EGIB.XSD";
    const std::string noSchema
        = "Żaden schemat nie deklaruje elementów tego pliku: nie sprawdzono go ze schematem.";

    // The text report: the schemas line stands as a paragraph after the parser's line; the rest
    // is the report of the file that names its schemas.
    const CheckRun namedRun = Check({named});
    EXPECT_EQ(namedRun.out.find("Plik nie wskazuje"), std::string::npos) << namedRun.out;
    const std::string parserLine = "Użyty parser XML: MSXML (Microsoft)\n\n";
    for (const std::string &path : {plain, alone}) {
        SCOPED_TRACE(path);
        const CheckRun run = Check({path});
        EXPECT_EQ(run.status, 1);
        std::string report = run.out;
        const std::size_t at = report.find(parserLine + schemasLine + "\n\n");
        ASSERT_NE(at, std::string::npos) << report;
        report.erase(at + parserLine.size(), schemasLine.size() + 2);
        EXPECT_EQ(report, namedRun.out);
    }
    const CheckRun bareRun = Check({plainBare});
    EXPECT_EQ(bareRun.status, 1);
    EXPECT_NE(bareRun.out.find("Numer wiersza: 2\nTekst źródłowy: \n<raport>\nPrzyczyna błędu: "
                  + noSchema + "\n\n\n\nWynik walidacji: NEGATYWNY\n"),
        std::string::npos)
        << bareRun.out;
    EXPECT_EQ(bareRun.out.find("Plik nie wskazuje"), std::string::npos);

    for (const std::vector<std::string> &targets :
        {std::vector<std::string> {plain, plainBare}, std::vector<std::string> {zip}}) {
        SCOPED_TRACE(targets.front());
        const auto run = [&](const char *format) {
            std::vector<std::string> args = {"--format", format};
            args.insert(args.end(), targets.begin(), targets.end());
            return Check(args);
        };
        const CheckRun json = run("json");
        EXPECT_EQ(json.status, 1);
        const nlohmann::json files = nlohmann::json::parse(json.out)["files"];
        ASSERT_EQ(files.size(), 2u) << json.out;
        // An archive lists its members in its own order.
        const nlohmann::json &unnamedFile
            = files[0]["path"].get<std::string>().ends_with("errors.gml") ? files[0] : files[1];
        const nlohmann::json &bareFile = &unnamedFile == &files[0] ? files[1] : files[0];
        EXPECT_EQ(unnamedFile["installedSchemas"],
            nlohmann::json::array({std::string(BRIMWICK_TEST_SCHEMAS) + "MapaZas2021/EGIB.XSD"}));
        EXPECT_EQ(unnamedFile["findings"].size(), 2u);
        EXPECT_EQ(bareFile["valid"], false);
        EXPECT_EQ(bareFile["installedSchemas"], nlohmann::json::array());
        ASSERT_EQ(bareFile["findings"].size(), 1u);
        EXPECT_EQ(bareFile["findings"][0]["reason"], noSchema);
        EXPECT_EQ(bareFile["findings"][0]["line"], 2);

        const CheckRun gnu = run("gnu");
        EXPECT_EQ(gnu.status, 1);
        EXPECT_NE(gnu.out.find("errors.gml: note: " + schemasLine + "\n"), std::string::npos)
            << gnu.out;
        EXPECT_NE(gnu.out.find("bare.xml:2:9: error: " + noSchema + "\n"), std::string::npos)
            << gnu.out;
        EXPECT_NE(gnu.out.find("bare.xml: Wynik walidacji: NEGATYWNY"), std::string::npos);

        const CheckRun junit = run("junit");
        EXPECT_EQ(junit.status, 1);
        EXPECT_NE(junit.out.find("failures=\"2\""), std::string::npos) << junit.out;
        EXPECT_NE(junit.out.find("<system-out>" + schemasLine), std::string::npos) << junit.out;
        EXPECT_NE(junit.out.find(noSchema), std::string::npos) << junit.out;

        const CheckRun summary = run("summary");
        EXPECT_EQ(summary.status, 1);
        EXPECT_NE(summary.out.find("errors.gml: Wynik walidacji: NEGATYWNY\n  " + schemasLine),
            std::string::npos)
            << summary.out;
        EXPECT_NE(
            summary.out.find("bare.xml: Wynik walidacji: NEGATYWNY\n  Liczba błędów: 1\n  1 × "
                + noSchema + " (wiersze: 2)"),
            std::string::npos)
            << summary.out;
    }

    // Standard input, through the program itself.
    std::filesystem::create_directories(dir / "docs/Fernhale/Brimwick");
    std::filesystem::create_directory_symlink(
        BRIMWICK_TEST_SCHEMAS, dir / "docs/Fernhale/Brimwick/Schemas");
    const std::string program = std::string("BRIMWICK_COMMON_DOCUMENTS='") + (dir / "docs")
        + "' LC_ALL=C.UTF-8 " + BRIMWICK_CHECK_PROGRAM + " -j1 ";
    const auto piped = [&](const std::string &path, const std::string &options) {
        std::string output;
        FILE *pipe = ::popen(("cat '" + path + "' | " + program + options + " -").c_str(), "r");
        char block[4096];
        for (std::size_t n; pipe && (n = std::fread(block, 1, sizeof block, pipe)) > 0;)
            output.append(block, n);
        const int status = pipe ? ::pclose(pipe) : -1;
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
    };
    const auto [status, text] = piped(plain, "");
    EXPECT_EQ(status, 1);
    EXPECT_NE(
        text.find(parserLine + schemasLine + "\n\nZnaleziono błędy składniowe."), std::string::npos)
        << text;
    EXPECT_NE(text.find("Numer wiersza: 41\n"), std::string::npos) << text;
    const auto [bareStatus, bareJson] = piped(plainBare, "--format json");
    EXPECT_EQ(bareStatus, 1);
    const nlohmann::json stdinFile = nlohmann::json::parse(bareJson)["files"][0];
    EXPECT_EQ(stdinFile["valid"], false);
    ASSERT_EQ(stdinFile["findings"].size(), 1u) << bareJson;
    EXPECT_EQ(stdinFile["findings"][0]["reason"], noSchema);
}

// A member past the bound a document may take in memory, and standard input past it, are
// validated as they stream by, never held whole: the reports are those of the same bytes in a
// file (in parts, there), and the members after a streamed one are still read.
TEST(PackedInput, DocumentsPastTheBoundAreValidatedAsTheyStream)
{
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    // About 12 MB, with faults all through it: past the stretch the source lines are walked
    // behind the parser.
    std::string big = CollectionWithRandomFaults(Sample(), 5000, seed);
    // A repeated attribute ends the reading; without it the whole document streams by.
    for (std::size_t at; (at = big.find(" foo=\"1\" foo=\"1\"")) != std::string::npos;)
        big.erase(at, 8);
    const std::string plainPath = dir.Write("plain/big.gml", big);
    ValidationTuning tuning;
    tuning.heldBytes = 1 << 20;
    const CheckRun plainText = Check({"-j2", plainPath});
    const CheckRun plainJson = Check({"-j2", "--format", "json", plainPath});
    const nlohmann::json plain = nlohmann::json::parse(plainJson.out);
    ASSERT_EQ(plainJson.status, 1) << plainJson.err;

    // Alone in a zip: the text report is the file's, byte for byte.
    WriteArchive(dir / "one.zip", {{"in/big.gml", big}}, archive_write_set_format_zip);
    const CheckRun text = Check({"-j2", "--verbose", dir / "one.zip"}, {}, tuning);
    EXPECT_EQ(text.status, 1) << text.err;
    EXPECT_EQ(text.out, plainText.out);
    EXPECT_NE(
        text.err.find("big.gml: validated in one piece: read as it streams by"), std::string::npos)
        << text.err;

    // In a compressed tar, which is read forward only, before another member.
    const std::string small = ReadSample("egib-2021-valid.gml");
    WriteArchive(dir / "two.tar.gz", {{"big.gml", big}, {"small.gml", small}},
        archive_write_set_format_pax_restricted, archive_write_add_filter_gzip);
    const CheckRun packed = Check({"-j2", "--format", "json", dir / "two.tar.gz"}, {}, tuning);
    EXPECT_EQ(packed.status, 1) << packed.err;
    const nlohmann::json run = nlohmann::json::parse(packed.out);
    EXPECT_EQ(Paths(run),
        (std::vector<std::string> {dir / "two.tar.gz!/big.gml", dir / "two.tar.gz!/small.gml"}));
    const std::vector<std::string> verdicts = Verdicts(run);
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0], Verdicts(plain)[0]);
    EXPECT_EQ(verdicts[1], "completed valid");

    // Standard input, through a pipe.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::size_t written = 0;
    std::jthread writer([&] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        while (written < big.size()) {
            const ssize_t n = ::write(pipeEnds[1], big.data() + written, big.size() - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        ::close(pipeEnds[1]);
    });
    CheckSettings settings;
    settings.tuning = tuning;
    settings.schemasPath = BRIMWICK_TEST_SCHEMAS;
    settings.languageName = "Polski";
    settings.inputFd = pipeEnds[0];
    std::ostringstream out, err;
    EXPECT_EQ(CheckFiles({"--format", "json", "-"}, settings, out, err), 1) << err.str();
    // Whatever the program left unread, the writer ends on the closed pipe.
    ::close(pipeEnds[0]);
    writer.join();
    EXPECT_EQ(written, big.size()); // the document was read to its end
    const nlohmann::json piped = nlohmann::json::parse(out.str());
    EXPECT_EQ(Paths(piped), std::vector<std::string> {"-"});
    EXPECT_EQ(Verdicts(piped), Verdicts(plain));
}
