// Random collections give the same findings on one thread and in parts of several sizes.
#include "collection_generator.h"
#include "issue_lines.h"
#include "namespace_collection.h"
#include "test_helpers.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <string>

using testing_helpers::FromEnvironment;
using testing_helpers::TempDir;

namespace {

// A generated document's seed and changes, for a failure's message.
std::string Described(unsigned seed, const GeneratedCollection &doc)
{
    std::string out = "seed " + std::to_string(seed) + ": ";
    for (const std::string &change : doc.changes)
        out += change + "; ";
    return out;
}

// Validates the document in parts of one byte and of partBytes, on the options' threads, each
// expected to give the one-thread records one; gives how many went in parts.
unsigned InPartsAsOnOneThread(const std::string &path, ValidationOptions options,
    std::uint64_t partBytes, const std::string &one, const std::string &described)
{
    unsigned inParts = 0;
    for (const std::uint64_t bytes : {std::uint64_t {1}, partBytes}) {
        options.partBytes = bytes;
        const ValidationResult result = ValidateFile(path, options);
        inParts += result.onePiece == OnePieceReason::None;
        const std::string parts = IssueRecords(result);
        EXPECT_EQ(parts, one) << described << " in parts of " << bytes;
        if (parts != one)
            break;
    }
    return inParts;
}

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
        const std::string changes = Described(seed, doc);
        options.threads = static_cast<unsigned>(generator.Between(2, 4));
        inParts += InPartsAsOnOneThread(
            path, options, static_cast<std::uint64_t>(generator.Between(500, 20000)), one, changes);
        // A few findings listed at most: the first of them, on both roads.
        if (n % 5 == 0) {
            const std::size_t limit = static_cast<std::size_t>(generator.Between(1, 4));
            options.partBytes = 1;
            options.findingLimit = limit;
            const std::string expected = IssueRecords(ListedUnder(oneResult, limit));
            EXPECT_EQ(IssueRecords(ValidateFile(path, options)), expected)
                << changes << " at most " << limit << " in parts";
            options.threads = 1;
            EXPECT_EQ(IssueRecords(ValidateFile(path, options)), expected)
                << changes << " at most " << limit;
            options.findingLimit = 0;
            options.threads = 2;
        }
    }
    // The series holds documents that are validated in parts, not only ones kept whole.
    EXPECT_GT(inParts, 0u);
}

// Members told apart only by their namespaces, under prefixes bound on the root and rebound on
// the members: parts are cut only between members of one namespace, so that one out of order is
// found in parts as on one thread.
TEST(ParallelDifferential, MembersUnderReboundPrefixesGiveTheSameFindingsInParts)
{
    const unsigned cases = FromEnvironment("BRIMWICK_DIFFERENTIAL_CASES", 200);
    const unsigned firstSeed = FromEnvironment("BRIMWICK_DIFFERENTIAL_SEED", 1);
    TempDir dir;
    namespace_collection::WriteSchemas(dir);
    unsigned inParts = 0, invalid = 0;
    for (unsigned n = 0; n < cases; ++n) {
        const unsigned seed = firstSeed + n;
        namespace_collection::Generator generator(seed);
        const GeneratedCollection doc = generator.Next();
        const std::string path = dir.Write("doc.gml", doc.bytes);
        ValidationOptions options;
        const ValidationResult oneResult = ValidateFile(path, options);
        const std::string one = IssueRecords(oneResult);
        invalid += !oneResult.issues.empty();
        options.threads = static_cast<unsigned>(generator.Between(2, 4));
        inParts += InPartsAsOnOneThread(path, options,
            static_cast<std::uint64_t>(generator.Between(40, 400)), one, Described(seed, doc));
    }
    // Both verdicts, and documents that really went apart.
    EXPECT_GT(inParts, 0u);
    EXPECT_GT(invalid, 0u);
    EXPECT_LT(invalid, cases);
}

} // namespace
