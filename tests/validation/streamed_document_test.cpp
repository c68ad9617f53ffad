// A document validated as it streams by, read once, gives the findings it gives as a file.
#include "collection_generator.h"
#include "document_rest.h"
#include "issue_lines.h"
#include "test_helpers.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>

using testing_helpers::FromEnvironment;
using testing_helpers::TempDir;

namespace {

// The bytes given, read in blocks of random sizes; bomb, once that many bytes are read, stops
// the reading as an archive bomb does.
std::shared_ptr<DocumentRest> RestOf(std::string bytes, unsigned seed, std::uint64_t bomb = 0)
{
    auto data = std::make_shared<const std::string>(std::move(bytes));
    auto at = std::make_shared<std::size_t>(0);
    auto random = std::make_shared<std::mt19937>(seed);
    return std::make_shared<DocumentRest>(
        std::string(), 0,
        [data, at, random](char *block, std::size_t size, std::string &) -> std::int64_t {
            const std::size_t n = std::min({size, data->size() - *at,
                std::uniform_int_distribution<std::size_t>(1, 70000)(*random)});
            std::memcpy(block, data->data() + *at, n);
            *at += n;
            return static_cast<std::int64_t>(n);
        },
        [bomb](std::uint64_t read) {
            return bomb && read >= bomb ? std::string("bomb") : std::string();
        });
}

ValidationOptions Options()
{
    ValidationOptions options;
    options.schemasPath = BRIMWICK_TEST_SCHEMAS;
    options.documentSystemId = std::string(BRIMWICK_TEST_SCHEMAS) + "MapaZas2021/doc.gml";
    return options;
}

// Random collections (values and elements wrong, bytes not in the encoding, line ends of every
// kind, documents cut short) held from a random place on and streamed past it give the findings,
// source texts and line offsets that the whole file gives. Each streamed one compiles its
// schemas anew, so the series is short unless BRIMWICK_DIFFERENTIAL_CASES asks for more;
// BRIMWICK_DIFFERENTIAL_SEED sets where it starts.
TEST(StreamedDocument, RandomCollectionsGiveTheFindingsOfTheFile)
{
    const unsigned cases = FromEnvironment("BRIMWICK_DIFFERENTIAL_CASES", 16);
    const unsigned firstSeed = FromEnvironment("BRIMWICK_DIFFERENTIAL_SEED", 1);
    TempDir dir;
    for (unsigned seed = firstSeed; seed < firstSeed + cases; ++seed) {
        CollectionGenerator generator(seed);
        const GeneratedCollection doc = generator.Next();
        ValidationOptions options = Options();
        const std::string expected
            = IssueRecords(ValidateFile(dir.Write("doc.gml", doc.bytes), options));
        // The held start always holds the root's start tag, as the bound makes sure.
        const auto held = std::min(doc.bytes.size(),
            static_cast<std::size_t>(
                generator.Between(4096, static_cast<int>(doc.bytes.size()) + 4096)));
        const std::shared_ptr<DocumentRest> rest = RestOf(doc.bytes.substr(held), seed);
        options.documentRest = rest.get();
        options.threads = 2;
        const ValidationResult streamed
            = ValidateFile(dir.Write("held.gml", doc.bytes.substr(0, held)), options);
        std::string changes;
        for (const std::string &change : doc.changes)
            changes += change + "; ";
        EXPECT_EQ(IssueRecords(streamed), expected)
            << "seed " << seed << ", held " << held << " of " << doc.bytes.size() << ": "
            << changes;
        EXPECT_EQ(streamed.onePiece, OnePieceReason::Streamed);
    }
}

// Where the rest expands like an archive bomb, the reading stops there: the findings before
// stand, and a fatal one at the parser's place says why.
TEST(StreamedDocument, ABombEndsTheFindings)
{
    TempDir dir;
    const Sample sample;
    const std::string doc = sample.Collection(400);
    ValidationOptions options = Options();
    const std::string held = doc.substr(0, 8192);
    const std::shared_ptr<DocumentRest> rest = RestOf(doc.substr(held.size()), 1, 300000);
    options.documentRest = rest.get();
    const ValidationResult result = ValidateFile(dir.Write("held.gml", held), options);
    ASSERT_GE(result.issues.size(), 2u);
    const ValidationIssue &last = result.issues.back();
    EXPECT_EQ(last.severity, ValidationIssue::Severity::Fatal);
    EXPECT_EQ(last.reason, "bomb");
    EXPECT_GT(last.line, 1);
    // Nothing past the bomb was read, and the findings before it are the file's first ones.
    EXPECT_LT(rest->Given(), 300000u);
    const ValidationResult whole = ValidateFile(dir.Write("doc.gml", doc), Options());
    ASSERT_GT(whole.issues.size(), result.issues.size());
    for (std::size_t i = 0; i + 1 < result.issues.size(); ++i) {
        EXPECT_EQ(result.issues[i].line, whole.issues[i].line);
        EXPECT_EQ(result.issues[i].reason, whole.issues[i].reason);
        EXPECT_EQ(result.issues[i].sourceText, whole.issues[i].sourceText);
    }
}

} // namespace
