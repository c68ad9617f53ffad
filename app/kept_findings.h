// The findings of a run as the window keeps them: packed, their texts one after another and the
// few texts that repeat (files, kinds, element paths, feature types, expected values) once each.
#pragma once

#include "validation_run.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One finding's fields, read in place: valid while the findings it came from live.
struct TKeptFinding
{
    ValidationIssue::Severity severity = ValidationIssue::Severity::Error;
    std::int64_t line = 0;
    std::int64_t column = 0;
    std::int64_t lineOffset = -1;
    std::string_view systemId, reason, sourceText, feature, kind, parserReason, path, attribute,
        featureType, namespaceName, localId, versionId;
};

// A run's findings hold a record of about a hundred bytes each beside their texts, where a
// ValidationIssue takes several hundred before its texts, most of them held by the heap one by one.
class TKeptFindings
{
public:
    TKeptFindings();
    explicit TKeptFindings(const std::vector<ValidationIssue> &issues);

    void Add(const ValidationIssue &issue);
    // Gives back the room kept for findings still to come and the index of the texts kept once:
    // findings added later keep their own copies of those.
    void Shrink();

    std::size_t Count() const { return FRecords.size(); }
    bool Empty() const { return FRecords.empty(); }
    TKeptFinding operator[](std::size_t index) const;
    // The finding whole, as the run gave it.
    ValidationIssue Issue(std::size_t index) const;
    // The same into an issue whose texts' room is used again.
    void Fill(std::size_t index, ValidationIssue &into) const;

private:
    using TTextId = std::uint32_t;
    enum TText : std::uint8_t {
        SystemId,
        Reason,
        SourceText,
        Feature,
        Kind,
        ParserReason,
        Path,
        Attribute,
        FeatureType,
        NamespaceName,
        LocalId,
        VersionId,
        TextCount
    };
    struct TRecord
    {
        std::int64_t line;
        std::int64_t column;
        std::int64_t lineOffset;
        TTextId texts[TextCount];
        TTextId firstParameter; // the parameters' texts follow one another
        std::uint32_t parameterCount;
        std::uint32_t expected; // into FExpected, 0 for none
        ValidationIssue::Severity severity;
    };

    std::string_view Text(TTextId id) const;
    TTextId Append(std::string_view text);
    TTextId Shared(const std::string &text);

    std::vector<TRecord> FRecords;
    std::string FTexts;
    std::vector<std::uint64_t> FStarts; // of each text in FTexts, and the end of the last
    std::vector<std::shared_ptr<const ValidationIssue::Expected>> FExpected;
    // While findings are added: the texts kept once (only kinds of text that repeat go here)
    // and the expected values' descriptions.
    std::unordered_map<std::string, TTextId> FSharedIds;
    std::unordered_map<const ValidationIssue::Expected *, std::uint32_t> FExpectedIds;
};
