// The rules that decide whether a document is validated in parts or in one piece.
#include "parts_rules.h"

#include <string_view>

namespace {

// The collection whose content model is known: members repeat without bound, so a part's own
// members stand where the whole file's stand.
constexpr std::string_view GmlNamespace = "http://www.opengis.net/gml/3.2";
constexpr std::string_view CollectionName = "FeatureCollection";

// The longest prolog (the bytes before the root's content) that parts repeat: every part parses
// it again, so a long one (a large comment before the root, say) would cost each part as much.
constexpr std::uint64_t MaxPrologBytes = 64u << 10;

// Local part of a qualified name.
std::string_view LocalName(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

OnePieceReason ScanRefusal(SplitRefusal refusal)
{
    switch (refusal) {
    case SplitRefusal::None:
    case SplitRefusal::Stopped: // by a rule below, which gives the reason
        return OnePieceReason::None;
    case SplitRefusal::Unreadable:
        return OnePieceReason::Unreadable;
    case SplitRefusal::Encoding:
        return OnePieceReason::Encoding;
    case SplitRefusal::XmlVersion:
        return OnePieceReason::XmlVersion;
    case SplitRefusal::DocumentType:
        return OnePieceReason::DocumentType;
    case SplitRefusal::EntityReference:
        return OnePieceReason::EntityReference;
    case SplitRefusal::RootText:
        return OnePieceReason::RootText;
    case SplitRefusal::NotCollection:
        return OnePieceReason::NoMembers;
    case SplitRefusal::InstanceType:
        return OnePieceReason::InstanceType;
    case SplitRefusal::NamespaceReference:
        return OnePieceReason::NamespaceReference;
    case SplitRefusal::Malformed:
        return OnePieceReason::Malformed;
    }
    return OnePieceReason::Malformed;
}

} // namespace

OnePieceReason OnePieceRule(const PartsFacts &facts)
{
    using R = OnePieceReason;
    // Parts are read at their offsets, more than once: a document that streams by is read once.
    if (facts.streamed)
        return R::Streamed;
    // Parts need threads to go to, and grammars compiled once for all of them.
    if (facts.threads <= 1)
        return R::OneThread;
    if (!facts.rootNamesSchema)
        return R::NoSchemaNamed;
    // Parts are read at their offsets from one regular file, at least two of them.
    if (const auto &file = facts.file) {
        if (!file->regular)
            return R::NotRegularFile;
        if (file->size < 2 * file->partBytes)
            return R::SmallFile;
    }
    if (const DocumentLayout *layout = facts.layout) {
        // The scan reads only what every part reproduces exactly.
        if (const R refused = ScanRefusal(layout->refusal); refused != R::None)
            return refused;
        // A collection whose members repeat without bound, each part repeating a short prolog.
        if (!layout->rootName.empty()
            && (layout->rootNamespace != GmlNamespace
                || LocalName(layout->rootName) != CollectionName))
            return R::NotFeatureCollection;
        if (layout->rootContent.offset > MaxPrologBytes)
            return R::LongProlog;
    }
    if (facts.prologRead == false)
        return R::PrologUnreadable;
    if (facts.grammarsCached == false)
        return R::NoCachedGrammars;
    if (facts.contentModelRuleBroken && !facts.contentModelRuleBroken->empty())
        return R::RootContentModel;
    if (facts.scanEnded && facts.layout) {
        if (facts.layout->boundaries.empty())
            return R::NoBoundary;
        if (facts.file && facts.layout->size != facts.file->size)
            return R::FileChanged;
    }
    // The single parse lists the first findings; the parts would each hold lists of their own.
    if (facts.findingsPastLimit)
        return R::FindingsUnlisted;
    if (facts.partFailed)
        return R::PartFailed;
    // Every part's result stands for the file's only when nothing in it crosses parts.
    if (const auto &merge = facts.merge) {
        if (merge->otherGrammars)
            return R::OtherGrammars;
        if (merge->identifiersUnread)
            return R::IdentifiersUnread;
        if (merge->unresolvedReference)
            return R::ReferenceAcrossParts;
        if (merge->findingsUnlisted)
            return R::FindingsUnlisted;
        // The single parse reports the later of two equal identifiers.
        if (merge->identifierInTwoParts)
            return R::IdentifierInTwoParts;
        if (merge->findingElsewhere)
            return R::FindingElsewhere;
        if (merge->findingInClosingTags)
            return R::FindingInClosingTags;
        // Past the root's end tag: its content and the document's references, seen whole only
        // by a single parse.
        if (merge->findingOfRootContent)
            return R::FindingOfRootContent;
        // Every part repeats the first one's prolog and root start tag, with the same findings.
        if (merge->headFindingsDiffer)
            return R::HeadFindingsDiffer;
    }
    return R::None;
}
