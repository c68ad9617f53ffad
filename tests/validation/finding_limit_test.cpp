// Past the findings listed at most, the rest are counted: the same on one thread and in parts.
#include "issue_lines.h"
#include "parallel_validation.h"
#include "report.h"
#include "root_scan.h"
#include "sample_collection.h"
#include "test_helpers.h"
#include "validator.h"

#include <gtest/gtest.h>

using testing_helpers::TempDir;

namespace {

const std::string Schemas = BRIMWICK_TEST_SCHEMAS;

// The first findings up to the limit are listed and the others counted; a fatal error that ends
// the reading is listed past the limit. Parts that together pass the limit give way to one
// parse, so the list is the same on every road.
TEST(FindingLimit, ListsTheFirstFindingsAndCountsTheRest)
{
    const Sample sample;
    TempDir dir;
    const std::string whole = sample.Collection(6); // two errors in each pair of members
    const std::string cut = whole.substr(0, whole.rfind("</gml:FeatureCollection>"));
    for (const bool fatalEnd : {false, true}) {
        const std::string path = dir.Write("doc.gml", fatalEnd ? cut : whole);
        ValidationOptions options;
        options.schemasPath = Schemas;
        options.documentSystemId = Schemas + "MapaZas2021/doc.gml";
        const ValidationResult full = ValidateFile(path, options);
        ASSERT_EQ(full.issues.size(), fatalEnd ? 13u : 12u);
        ASSERT_EQ(full.issues.back().severity == ValidationIssue::Severity::Fatal, fatalEnd);
        struct Road
        {
            unsigned threads;
            std::uint64_t partBytes;
        };
        for (const std::size_t limit : {1u, 5u, 12u, 13u}) {
            const ValidationResult expected = ListedUnder(full, limit);
            EXPECT_EQ(expected.unlistedIssues, limit < 12 ? 12 - limit : 0);
            options.findingLimit = limit;
            for (const Road road : {Road {1, 0}, Road {3, 1}, Road {2, 4000}}) {
                options.threads = road.threads;
                options.partBytes = road.partBytes;
                const ValidationResult listed = ValidateFile(path, options);
                EXPECT_EQ(IssueRecords(listed), IssueRecords(expected))
                    << "limit " << limit << ", " << road.threads << " threads"
                    << (fatalEnd ? ", cut short" : "");
                EXPECT_FALSE(listed.Valid());
            }
            // Under the limit the parts stand; past it the document is parsed in one piece.
            ValidationResult parts;
            options.threads = 3;
            options.partBytes = 1;
            const OnePieceReason reason = ValidateInParts(path, options.documentSystemId, options,
                ScanRoot(path, options.documentSystemId), parts);
            if (fatalEnd)
                EXPECT_NE(reason, OnePieceReason::None) << "limit " << limit;
            else
                EXPECT_EQ(
                    reason, limit >= 12 ? OnePieceReason::None : OnePieceReason::FindingsUnlisted)
                    << "limit " << limit;
        }
    }
}

// The report counts every finding and says, after the list, how many are not in it.
TEST(FindingLimit, ReportCountsTheUnlistedFindings)
{
    ValidationResult result;
    result.issues.resize(2);
    result.issues[0].line = 3;
    result.issues[1].line = 9;
    result.unlistedIssues = 998;
    const std::string findings = BuildFindings(result);
    EXPECT_NE(findings.find("Liczba błędów: 1000\r\n"), std::string::npos) << findings;
    EXPECT_TRUE(findings.ends_with("Numer wiersza: 9\r\nTekst źródłowy: \r\n\r\nPrzyczyna błędu: "
                                   "\r\n\r\nDalszych błędów nie wymieniono: 998 (lista kończy "
                                   "się na 2).\r\n\r\n"))
        << findings;
    result.issues.clear();
    result.unlistedIssues = 4;
    EXPECT_FALSE(result.Valid());
    EXPECT_NE(BuildFindings(result).find("Liczba błędów: 4\r\n"), std::string::npos);
}

} // namespace
