// A document replaced or changed while it is validated: read as opened, or a finding says so.
#include "lang.h"
#include "sample_collection.h"
#include "test_helpers.h"
#include "text.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using testing_helpers::TempDir;

namespace {

std::string Issues(const ValidationResult &result)
{
    std::string all = "status " + std::to_string(static_cast<int>(result.status)) + "\n";
    for (const ValidationIssue &issue : result.issues)
        all += std::to_string(issue.line) + ":" + std::to_string(issue.column) + " " + issue.reason
            + " [" + issue.sourceText + "] at " + std::to_string(issue.lineOffset) + "\n";
    return all;
}

// Another version of the document: every line moved down, other errors.
std::string OtherVersion(const std::string &doc)
{
    std::string other = text::ReplaceAll(doc, "?>\r\n", "?>\r\n<!-- a -->\r\n<!-- b -->\r\n");
    return text::ReplaceAll(other, "<egb:idIIP>", "<egb:idIIP>\r\n");
}

const std::string ChangedReason = "Plik zmienił się w trakcie walidacji; wynik nie dotyczy "
                                  "żadnej jego wersji. Zwaliduj plik ponownie.";

// A file renamed over the document, or its link switched to another file, after it was opened:
// the scan, every part and every source text still come from the file opened, on one thread
// and in parts.
TEST(ChangingFile, ReplacedByNameIsReadAsOpened)
{
    const Sample sample;
    const std::string doc = sample.Collection(6);
    const std::string other = OtherVersion(doc);
    ASSERT_NE(doc, other);
    for (const bool link : {false, true}) {
        for (const unsigned threads : {1u, 3u}) {
            const std::string name
                = std::string(link ? "link" : "rename") + ", threads " + std::to_string(threads);
            TempDir dir;
            const std::string reference = dir.Write("reference.gml", doc);
            const std::string expected = Issues(ValidateFile(reference, SampleOptions(threads)));
            ASSERT_NE(expected.find("egb:"), std::string::npos) << name;

            const std::string path = dir / "doc.gml";
            if (link) {
                dir.Write("a.gml", doc);
                dir.Write("b.gml", other);
                std::filesystem::create_symlink("a.gml", path);
            } else {
                dir.Write("doc.gml", doc);
            }
            ValidationOptions options = SampleOptions(threads);
            options.afterOpen = [&] {
                if (link) {
                    std::filesystem::create_symlink("b.gml", dir / "new-link");
                    std::filesystem::rename(dir / "new-link", path);
                } else {
                    std::filesystem::rename(dir.Write("new.gml", other), path);
                }
            };
            EXPECT_EQ(Issues(ValidateFile(path, options)), expected) << name;
            // The name now leads to the other version, which is validated as itself.
            EXPECT_NE(Issues(ValidateFile(path, SampleOptions(threads))), expected) << name;
        }
    }
}

// A document truncated or overwritten in place after it was opened: its report ends with a
// finding that it changed, and the verdict is negative, also for a document valid before and
// after.
TEST(ChangingFile, ChangeInPlaceEndsTheReportWithAFinding)
{
    const Sample sample;
    const std::string invalid = sample.Collection(6);
    const std::string valid
        = ReadSampleFile(std::string(BRIMWICK_TEST_SAMPLES) + "egib-2021-valid.gml");
    struct Case
    {
        const char *name;
        const std::string &doc;
        std::function<void(const std::string &path)> change;
    };
    const auto overwrite = [](const std::string &path) {
        // Past the file system clock's tick, so that the change shows in its times.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0);
        file.write("<?xml version=\"1.0\"", 19); // the same bytes: only the stamp tells
    };
    const auto truncate = [](const std::string &path) {
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    };
    const std::vector<Case> cases = {
        {"valid, overwritten with the same bytes", valid, overwrite},
        {"invalid, overwritten with the same bytes", invalid, overwrite},
        {"invalid, truncated to half", invalid, truncate},
    };
    for (const Case &c : cases) {
        for (const unsigned threads : {1u, 3u}) {
            const std::string name = std::string(c.name) + ", threads " + std::to_string(threads);
            TempDir dir;
            const std::string path = dir.Write("doc.gml", c.doc);
            ValidationOptions options = SampleOptions(threads);
            options.afterOpen = [&] { c.change(path); };
            const ValidationResult result = ValidateFile(path, options);
            EXPECT_EQ(result.status, ValidationStatus::Completed) << name;
            ASSERT_FALSE(result.issues.empty()) << name;
            EXPECT_EQ(result.issues.back().reason, ChangedReason) << name;
            EXPECT_EQ(result.issues.back().severity, ValidationIssue::Severity::Fatal) << name;
            EXPECT_FALSE(result.Valid()) << name;
            // Unchanged since, the file is validated as it is, without the finding.
            const ValidationResult again = ValidateFile(path, SampleOptions(threads));
            EXPECT_TRUE(again.issues.empty() || again.issues.back().reason != ChangedReason)
                << name;
        }
    }
}

} // namespace
