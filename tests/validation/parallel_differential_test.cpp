// Random collections give the same findings on one thread and in parts of several sizes.
#include "collection_generator.h"
#include "issue_lines.h"
#include "test_helpers.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <string>

using testing_helpers::FromEnvironment;
using testing_helpers::TempDir;

namespace {

// BRIMWICK_DIFFERENTIAL_CASES sets how many documents (a few hundred by default, for CI's time),
// BRIMWICK_DIFFERENTIAL_SEED where the series starts; a failure names the seed and the changes.
TEST(ParallelDifferential, RandomCollectionsGiveTheSameFindingsInParts)
{
    const unsigned cases = FromEnvironment("BRIMWICK_DIFFERENTIAL_CASES", 200);
    const unsigned firstSeed = FromEnvironment("BRIMWICK_DIFFERENTIAL_SEED", 1);
    const std::string schemas = BRIMWICK_TEST_SCHEMAS;
    TempDir dir;
    unsigned inParts = 0;
    for (unsigned n = 0; n < cases; ++n) {
        const unsigned seed = firstSeed + n;
        CollectionGenerator generator(seed);
        const GeneratedCollection doc = generator.Next();
        const std::string path = dir.Write("doc.gml", doc.bytes);
        ValidationOptions options;
        options.schemasPath = schemas;
        options.documentSystemId = schemas + "MapaZas2021/doc.gml";
        const ValidationResult oneResult = ValidateFile(path, options);
        const std::string one = IssueRecords(oneResult);
        std::string changes;
        for (const std::string &change : doc.changes)
            changes += change + "; ";
        options.threads = static_cast<unsigned>(generator.Between(2, 4));
        for (const std::uint64_t partBytes :
            {std::uint64_t {1}, static_cast<std::uint64_t>(generator.Between(500, 20000))}) {
            options.partBytes = partBytes;
            const ValidationResult result = ValidateFile(path, options);
            inParts += result.onePiece == OnePieceReason::None;
            const std::string parts = IssueRecords(result);
            EXPECT_EQ(parts, one) << "seed " << seed << ", parts of " << partBytes << ": "
                                  << changes;
            if (parts != one)
                break;
        }
        // A few findings listed at most: the first of them, on both roads.
        if (n % 5 == 0) {
            const std::size_t limit = static_cast<std::size_t>(generator.Between(1, 4));
            options.partBytes = 1;
            options.findingLimit = limit;
            const std::string expected = IssueRecords(ListedUnder(oneResult, limit));
            EXPECT_EQ(IssueRecords(ValidateFile(path, options)), expected)
                << "seed " << seed << ", at most " << limit << " in parts: " << changes;
            options.threads = 1;
            EXPECT_EQ(IssueRecords(ValidateFile(path, options)), expected)
                << "seed " << seed << ", at most " << limit << ": " << changes;
            options.findingLimit = 0;
            options.threads = 2;
        }
    }
    // The series holds documents that are validated in parts, not only ones kept whole.
    EXPECT_GT(inParts, 0u);
}

} // namespace
