// The rules that decide whether a document is validated in parts or in one piece.
#pragma once

#include "document_split.h"
#include "one_piece_reason.h"

#include <cstdint>
#include <optional>
#include <string>

// What the merge of the parts found, as far as it went (it stops at the first that holds).
struct MergeFacts
{
    bool otherGrammars = false; // a part was not parsed to its end with the shared grammars alone
    bool identifiersUnread = false;
    bool unresolvedReference = false;
    bool findingsUnlisted = false; // a part counted findings past the listed ones
    bool identifierInTwoParts = false;
    bool findingElsewhere = false;
    bool findingInClosingTags = false;
    bool findingOfRootContent = false;
    bool headFindingsDiffer = false;
};

// What is known of a document on its way to parts, gathered step by step; a rule whose facts
// are not known yet holds.
struct PartsFacts
{
    bool streamed = false; // the document goes on past its file, read once
    unsigned threads = 1;
    bool rootNamesSchema = false;
    struct File
    {
        bool regular = false; // a regular file, open, and not empty
        std::uint64_t size = 0;
        std::uint64_t partBytes = 0;
    };
    std::optional<File> file;
    const DocumentLayout *layout = nullptr; // as far as the scan has come
    bool scanEnded = false;
    std::optional<bool> prologRead;
    std::optional<bool> grammarsCached;
    std::optional<std::string> contentModelRuleBroken; // "" when every rule holds
    bool findingsPastLimit = false; // the parts together found more findings than are listed
    bool partFailed = false;
    std::optional<MergeFacts> merge;
};

// The first rule the facts break, in the order below; None while all hold.
OnePieceReason OnePieceRule(const PartsFacts &facts);
