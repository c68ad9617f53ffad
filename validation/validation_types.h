// What a validation is given and what it gives: its options, its findings and its result.
#pragma once

#include "document_rest.h"
#include "one_piece_reason.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PackedSchemas;

struct ValidationIssue
{
    enum class Severity { Warning, Error, Fatal };
    Severity severity = Severity::Error;
    std::int64_t line = 0;
    std::int64_t column = 0;
    std::string systemId; // file the issue is in, as the parser names it
    std::string reason; // the parser's message
    std::string sourceText; // text of the line, cut around the column when long
    // gml:id of the feature of a feature collection that holds the issue; filled in only
    // when asked for, and empty where there is none.
    std::string feature;
    // File offset of the first byte of the issue's line, found with its source text, so that
    // a viewer can go straight there; -1 when not known.
    std::int64_t lineOffset = -1;

    // Kind of the finding, stable across languages and parser versions ("" when unknown):
    // the parser's message domain and code, e.g. "XMLValid.NotEnumValue".
    std::string kind;
    // The values the parser put into its text, in the order of its message template.
    std::vector<std::string> parameters;
    // The parser's own text; `reason` holds the text composed in the interface language.
    std::string parserReason;
    // Element path from the root to the element where the issue arose, with the file's
    // prefixes ("gml:featureMember/egb:EGB_PunktGraniczny/egb:rodzajStabilizacji").
    std::string path;
    std::string attribute; // qualified name of the attribute the issue names, if any
    // The object: `feature` is its gml:id; its element; its identifier where the data model
    // gives one (idIIP / BT_Identyfikator).
    std::string featureType;
    struct ObjectId
    {
        std::string namespaceName; // przestrzenNazw
        std::string localId; // lokalnyId
        std::string versionId; // wersjaId
        bool operator==(const ObjectId &) const = default;
    } objectId;
    // What the grammar allowed where a value or the content was wrong.
    struct Expected
    {
        std::string typeName;
        std::vector<std::string> enumeration; // at most the first 20
        std::size_t enumerationCount = 0; // all of the type's values
        std::string pattern;
        std::string limits; // length or range limits, as "minInclusive=0; maxLength=10"
        std::vector<std::string> allowedElements; // for a content-model error
        // The child the content model refused, as the file writes it; empty when the content
        // ended too soon.
        std::string refusedElement;
        // The most basic built-in type the type derives from that has a pattern of its own
        // ("integer"), and that pattern: a value that misses it is not of that type at all.
        std::string builtInType;
        std::string builtInPattern;
        // The fewest elements the content model needs before the refused child to take it (the
        // required elements left out before it), in their order; empty when none would do.
        std::vector<std::string> missingElements;
        bool operator==(const Expected &) const = default;
    };
    // One description, read once, is shared by the findings it stands for (those of one type in
    // one parse): a file may hold many thousands of one mistake. Null where nothing was read.
    std::shared_ptr<const Expected> expected;
    // The description above, or an empty one.
    const Expected &Allowed() const
    {
        static const Expected none;
        return expected ? *expected : none;
    }
};

struct ValidationOptions
{
    // Path under which the parser sees the document, so that relative schema locations
    // resolve there; empty means the file's own path.
    std::string documentSystemId;
    // Folder of the installed schemas, holding "catalog.xml"; may be empty.
    std::string schemasPath;
    // Time allowed in all for fetching schemas that have no installed copy.
    int remoteTimeoutSeconds = 20;
    // Fetch schemas that have no installed copy; without, each is a finding that says why.
    bool allowNetwork = true;
    // Set from another thread to stop the validation.
    const std::atomic<bool> *cancel = nullptr;
    // Bytes of the document read so far; updated while the parser works.
    std::atomic<std::uint64_t> *bytesRead = nullptr;
    // Reuse schemas compiled earlier in this process for the same schema files (same paths,
    // sizes and modification times); the verdict and the report are the same either way.
    bool useGrammarCache = true;
    // Bytes the parser may take for this validation; 0 for DefaultParserMemoryLimit().
    std::size_t parserMemoryLimit = 0;
    // Threads that may validate parts of this one document side by side; the result is the
    // same with any number.
    unsigned threads = 1;
    // Size of those parts in bytes; 0 chooses from the file's size and the threads.
    std::uint64_t partBytes = 0;
    // Called once the document is open and before any of it is read (tests replace or change
    // the file there: what is read is the file that was opened, and a change is noticed).
    std::function<void()> afterOpen;
    // Errors and warnings listed at most; past them the parser's findings are only counted (a
    // fatal error, which ends the reading, is still listed). 0 for MaxListedFindings.
    std::size_t findingLimit = 0;
    // The document goes on past the end of its file with these bytes (one too large to be held
    // in memory whole): it is then validated in one piece as they stream by, and read once.
    DocumentRest *documentRest = nullptr;
    // Set by the validation itself for the parses of one document's parts: their findings
    // counted together, so that the parts stop once they pass the limit (the document is then
    // validated in one piece, which lists the first ones).
    std::atomic<std::size_t> *partFindings = nullptr;
    // Schemas packed in the archive the document is a member of: its relative schema locations
    // resolve among them first.
    std::shared_ptr<const PackedSchemas> packedSchemas;
};

// Findings of one file listed at most (ValidationOptions::findingLimit): each costs 1.5-2 KB, so
// that a file of endless errors keeps memory bounded and its report readable.
constexpr std::size_t MaxListedFindings = 1'000'000;

enum class ValidationStatus { Completed, ParserUnavailable, FileNotLoaded, Cancelled };

struct ValidationResult
{
    ValidationStatus status = ValidationStatus::Completed;
    std::vector<ValidationIssue> issues; // in the parser's order
    // Why the document was validated in one piece; None when it was validated in parts.
    OnePieceReason onePiece = OnePieceReason::OneThread;
    // Findings past the limit of those listed, counted but not kept.
    std::size_t unlistedIssues = 0;
    // The installed schemas (local paths) the document was validated against though its root
    // named no schema; empty when it named its own, or no installed schema is of its namespaces.
    std::vector<std::string> installedSchemas;
    bool Valid() const
    {
        return status == ValidationStatus::Completed && issues.empty() && unlistedIssues == 0;
    }
};

// Thrown through the parser when a validation is cancelled.
struct ValidationCancelled
{
};
