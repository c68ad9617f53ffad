// The findings of a run as the window keeps them, packed.
#include "kept_findings.h"

#include <limits>
#include <stdexcept>

// Turns each ValidationIssue into a fixed-size record of text numbers, the characters of all texts
// joined in one string. Add stores the texts, through Shared where they repeat and Append for most
// others; operator[], Issue and Fill read a record back through Text. FStarts holds one entry more
// than there are texts, so a text ends where the next begins. Entry 0 of both tables is taken from
// the start, for the empty text and the null expected value, so a zero in a record means none.
TKeptFindings::TKeptFindings()
    : FStarts {0, 0} // text 0 is the empty text
    , FExpected {nullptr}
{
}

TKeptFindings::TKeptFindings(const std::vector<ValidationIssue> &issues)
    : TKeptFindings()
{
    // Counts first, so that the large buffers are not regrown finding by finding. The 5 stands for
    // the texts Add passes to Append; with two parameters an issue counts 7. Shared texts are left
    // out, so the buffers may still grow for them.
    std::size_t bytes = 0, texts = 0;
    for (const ValidationIssue &issue : issues) {
        bytes += issue.reason.size() + issue.sourceText.size() + issue.feature.size()
            + issue.parserReason.size() + issue.objectId.localId.size();
        texts += 5 + issue.parameters.size();
        for (const std::string &parameter : issue.parameters)
            bytes += parameter.size();
    }
    FRecords.reserve(issues.size());
    FTexts.reserve(bytes);
    FStarts.reserve(FStarts.size() + texts);
    for (const ValidationIssue &issue : issues)
        Add(issue);
    Shrink();
}

// With "ab" and "cde" added, FStarts is {0, 0, 2, 5}: text 2 starts at 2 and is 5 - 2 = 3 long.
// The view points into FTexts, which a later Add may move.
std::string_view TKeptFindings::Text(TTextId id) const
{
    return std::string_view(FTexts).substr(FStarts[id], FStarts[id + 1] - FStarts[id]);
}

TKeptFindings::TTextId TKeptFindings::Append(std::string_view text)
{
    if (text.empty())
        return 0;
    if (FStarts.size() - 1 >= std::numeric_limits<TTextId>::max())
        throw std::length_error("too many texts of findings");
    FTexts.append(text);
    FStarts.push_back(FTexts.size());
    // The last entry is the end of the new text, so its number is two below the size: {0, 0}
    // becomes {0, 0, 2} for "ab", which is text 1.
    return static_cast<TTextId>(FStarts.size() - 2);
}

TKeptFindings::TTextId TKeptFindings::Shared(const std::string &text)
{
    if (text.empty())
        return 0;
    const auto found = FSharedIds.find(text);
    if (found != FSharedIds.end())
        return found->second;
    const TTextId id = Append(text);
    FSharedIds.emplace(text, id);
    return id;
}

void TKeptFindings::Add(const ValidationIssue &issue)
{
    // Zeroed, so that expected stays 0 when the issue has none.
    TRecord record {};
    record.line = issue.line;
    record.column = issue.column;
    record.lineOffset = issue.lineOffset;
    record.severity = issue.severity;
    // Files, kinds, paths, attributes, feature types and the identifiers' namespaces and
    // versions are few and repeated; the rest is mostly the finding's own.
    record.texts[SystemId] = Shared(issue.systemId);
    record.texts[Kind] = Shared(issue.kind);
    record.texts[Path] = Shared(issue.path);
    record.texts[Attribute] = Shared(issue.attribute);
    record.texts[FeatureType] = Shared(issue.featureType);
    record.texts[NamespaceName] = Shared(issue.objectId.namespaceName);
    record.texts[VersionId] = Shared(issue.objectId.versionId);
    record.texts[Reason] = Append(issue.reason);
    record.texts[SourceText] = Append(issue.sourceText);
    record.texts[Feature] = Append(issue.feature);
    record.texts[ParserReason] = Append(issue.parserReason);
    record.texts[LocalId] = Append(issue.objectId.localId);
    // The parameters' texts stand one after another, an empty one too.
    record.firstParameter = static_cast<TTextId>(FStarts.size() - 1);
    record.parameterCount = static_cast<std::uint32_t>(issue.parameters.size());
    // Not through Append, which gives an empty text no entry of its own and would break the run:
    // "a", "", "b" from 7 on must be texts 7, 8 and 9.
    for (const std::string &parameter : issue.parameters) {
        FTexts.append(parameter);
        FStarts.push_back(FTexts.size());
    }
    // Told apart by address, not content; the pointer kept in FExpected stops that address from
    // being reused.
    if (issue.expected) {
        const auto [at, added] = FExpectedIds.try_emplace(
            issue.expected.get(), static_cast<std::uint32_t>(FExpected.size()));
        if (added)
            FExpected.push_back(issue.expected);
        record.expected = at->second;
    }
    // Last, so that an exception above leaves no half-filled finding in the count.
    FRecords.push_back(record);
}

void TKeptFindings::Shrink()
{
    FRecords.shrink_to_fit();
    FTexts.shrink_to_fit();
    FStarts.shrink_to_fit();
    FExpected.shrink_to_fit();
    FSharedIds = {};
    FExpectedIds = {};
}

// The index is not checked and must be below Count(). Parameters and expected values are not in
// the result; Fill gives those.
TKeptFinding TKeptFindings::operator[](std::size_t index) const
{
    const TRecord &record = FRecords[index];
    TKeptFinding finding;
    finding.severity = record.severity;
    finding.line = record.line;
    finding.column = record.column;
    finding.lineOffset = record.lineOffset;
    finding.systemId = Text(record.texts[SystemId]);
    finding.reason = Text(record.texts[Reason]);
    finding.sourceText = Text(record.texts[SourceText]);
    finding.feature = Text(record.texts[Feature]);
    finding.kind = Text(record.texts[Kind]);
    finding.parserReason = Text(record.texts[ParserReason]);
    finding.path = Text(record.texts[Path]);
    finding.attribute = Text(record.texts[Attribute]);
    finding.featureType = Text(record.texts[FeatureType]);
    finding.namespaceName = Text(record.texts[NamespaceName]);
    finding.localId = Text(record.texts[LocalId]);
    finding.versionId = Text(record.texts[VersionId]);
    return finding;
}

ValidationIssue TKeptFindings::Issue(std::size_t index) const
{
    ValidationIssue issue;
    Fill(index, issue);
    return issue;
}

void TKeptFindings::Fill(std::size_t index, ValidationIssue &into) const
{
    const TRecord &record = FRecords[index];
    const TKeptFinding finding = (*this)[index];
    into.severity = finding.severity;
    into.line = finding.line;
    into.column = finding.column;
    into.lineOffset = finding.lineOffset;
    into.systemId = finding.systemId;
    into.reason = finding.reason;
    into.sourceText = finding.sourceText;
    into.feature = finding.feature;
    into.kind = finding.kind;
    into.parserReason = finding.parserReason;
    into.path = finding.path;
    into.attribute = finding.attribute;
    into.featureType = finding.featureType;
    into.objectId.namespaceName = finding.namespaceName;
    into.objectId.localId = finding.localId;
    into.objectId.versionId = finding.versionId;
    // Also drops parameters left over from a finding read into the same issue before.
    into.parameters.resize(record.parameterCount);
    for (std::uint32_t i = 0; i < record.parameterCount; ++i)
        into.parameters[i] = Text(record.firstParameter + i);
    // Entry 0 is null, which clears an earlier finding's expected value.
    into.expected = FExpected[record.expected];
}
