// Places each finding in the document as the parse goes.
#include "finding_places.h"

#include "finding_kinds.h"
#include "parser_internals.h"
#include "text.h"
#include "xerces_text.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/util/XMLString.hpp>

#include <optional>
#include <string_view>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// The view points into the parser's own buffer, so it holds only as long as that text does; a null
// pointer gives an empty view.
std::u16string_view View(const XMLCh *text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

std::string U8(std::u16string_view text)
{
    return text::Utf16ToUtf8(text);
}

// The qualified name, as the file writes it, of the element an entry of the scanner's stack
// holds: the scanner keeps it there for a document with schemas, and under a DTD the
// declaration's own name is it.
std::u16string_view LevelName(const xc::ElemStack::StackElem *level)
{
    if (!level)
        return {};
    // An empty schema name counts as absent, so the declaration's name is used then.
    if (level->fSchemaElemName && *level->fSchemaElemName)
        return View(level->fSchemaElemName);
    return level->fThisElement ? View(level->fThisElement->getFullName()) : std::u16string_view();
}

// "gml:Point" gives "gml"; a name without a colon gives an empty prefix.
std::u16string_view LevelPrefix(const xc::ElemStack::StackElem *level)
{
    const std::u16string_view name = LevelName(level);
    const std::size_t colon = name.find(u':');
    return colon == std::u16string_view::npos ? std::u16string_view() : name.substr(0, colon);
}

} // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> ChildPlaces::At(
    std::size_t index, std::size_t count) const
{
    if (FLost || FPlaces.size() != count || index >= count)
        return std::nullopt;
    std::int64_t line = 0;
    for (std::size_t i = 0; i <= index; ++i)
        line += static_cast<std::int64_t>(FPlaces[i] >> 32);
    return std::pair {line, static_cast<std::int64_t>(FPlaces[index] & Most)};
}

FindingPlaces::FindingPlaces(xc::SAX2XMLReaderImpl &reader, std::vector<ValidationIssue> &issues)
    : FReader(reader)
    , FIssues(issues)
{
}

// Looks the stack up on first need and keeps it, taking the reader manager along with it. The
// result stays null while the reader has no scanner, so callers must check it.
const xc::ElemStack *FindingPlaces::Stack()
{
    if (!FStack) {
        if (xc::XMLScanner *scanner = ScannerOf(FReader)) {
            FStack = &ElementStackOf(*scanner);
            FReaderMgr = scanner->getReaderMgr();
        }
    }
    return FStack;
}

bool FindingPlaces::IsGml(unsigned int uriId)
{
    // A namespace keeps its number for the whole parse.
    if (uriId != FLastUri) {
        FLastUri = uriId;
        // The prefix match takes in the namespaces that carry a version after this stem.
        FLastUriGml = View(FReader.getURIText(uriId)).starts_with(u"http://www.opengis.net/gml");
    }
    return FLastUriGml;
}

std::string FindingPlaces::RootName() const
{
    return FLevels.empty() ? std::string() : U8(LevelName(FLevels.front()));
}

// The root is left out of the path unless it is all there is: levels a, b, c give "b/c" at depth 3
// and "a" at depth 1. Depth 0 gives an empty text. The depth must not exceed the number of levels
// held.
std::string FindingPlaces::PathText(std::size_t depth) const
{
    std::u16string path;
    for (std::size_t i = depth <= 1 ? 0 : 1; i < depth; ++i) {
        if (!path.empty())
            path += u'/';
        path += LevelName(FLevels[i]);
    }
    return U8(path);
}

void FindingPlaces::Place(std::size_t index)
{
    ValidationIssue &issue = FIssues[index];
    // This path is provisional: PlacePending replaces it if the finding turns out to belong to the
    // next start tag, and PlaceAtRefusedChild lengthens it.
    issue.path = PathText(FDepth);
    // Where the scanner has opened an element the events have not shown yet, the finding is
    // of that element's start tag. An element whose level the scanner has already closed again
    // is being checked for its content: the root's, once the stack is empty.
    const xc::ElemStack *stack = Stack();
    if (!stack || (stack->isEmpty() && FDepth != 1))
        return;
    const Level *top = stack->isEmpty() ? nullptr : stack->topElement();
    // The finding is of the current element if the scanner's top is that element, or its parent
    // once the element's own level is closed, or nothing once the root is closed.
    const bool current = FDepth >= 1
        && (FLevels[FDepth - 1] == top || (FDepth >= 2 && FLevels[FDepth - 2] == top)
            || (FDepth == 1 && !top));
    if (!current) {
        FPending.push_back(index);
        // An exception kind is left to PlacePending, which calls Expect once it has matched the
        // value to an attribute.
        if (!issue.kind.starts_with("XMLExcepts."))
            Expect(issue, top);
        return;
    }
    const Level *level = FLevels[FDepth - 1];
    if (const std::optional<std::size_t> refused = Expect(issue, level))
        PlaceAtRefusedChild(issue, *level, *refused);
}

void FindingPlaces::PlaceAtRefusedChild(
    ValidationIssue &issue, const Level &level, std::size_t refused)
{
    // The parser reports the fault at the end of the element whose content it checks; it stands
    // at the child that content model refused, which is where the path then leads.
    issue.path += '/';
    issue.path += issue.Allowed().refusedElement;
    // Without a known place for the child, the line and column already in the finding stay.
    if (const auto place = FChildren[FDepth - 1].At(refused, level.fChildCount)) {
        issue.line = place->first;
        issue.column = place->second;
    }
}

// Fills in what the schema or DTD would have allowed, for the value and content kinds only. The
// index of a refused child is returned only for ElementNotValidForContent; the other kinds stay at
// the element itself.
std::optional<std::size_t> FindingPlaces::Expect(ValidationIssue &issue, const Level *level)
{
    if (!level || !level->fThisElement)
        return std::nullopt;
    const std::string_view kind = issue.kind;
    if (kind.starts_with("XMLExcepts.VALUE_") || kind.starts_with("XMLExcepts.DateTime_")
        || kind.starts_with("XMLExcepts.XMLNUM_")) {
        issue.expected = FExpected.ForValue(level->fThisElement, issue.attribute);
    } else if (kind == "XMLValid.ElementNotValidForContent"
        || kind == "XMLValid.EmptyNotValidForContent" || kind == "XMLValid.NotEnoughElemsForCM") {
        xc::XMLScanner *scanner = ScannerOf(FReader);
        if (!scanner)
            return std::nullopt;
        // The child count stands for "no child refused", which the test after the call relies on.
        std::size_t refused = level->fChildCount;
        issue.expected = FExpected.ForContent(
            level->fThisElement, level->fChildren, level->fChildCount, *scanner,
            [this](unsigned int uri) -> std::optional<std::string> {
                // Searches from the innermost open element outwards for one in the namespace and
                // reuses its prefix. An empty string means the element is written without a
                // prefix, whereas nullopt means no open element uses the namespace.
                for (std::size_t i = FDepth; i-- > 0;) {
                    const Level *open = FLevels[i];
                    if (open && open->fThisElement && open->fThisElement->getURI() == uri)
                        return U8(LevelPrefix(open));
                }
                return std::nullopt;
            },
            &refused);
        if (kind == "XMLValid.ElementNotValidForContent" && refused < level->fChildCount
            && issue.expected && !issue.expected->refusedElement.empty())
            return refused;
    }
    return std::nullopt;
}

void FindingPlaces::StartMember(std::size_t depth)
{
    FMemberDepth = depth;
    // Pending findings belong to the start tag that opens this member, so its range begins with
    // them: with 7 findings of which 5 and 6 are pending, it starts at 5, and with none pending at
    // 7.
    FMemberFirstIssue = FPending.empty() ? FIssues.size() : FPending.front();
    // Inside a container the member element is itself the feature. Otherwise 0 leaves it to
    // StartedInMember to take the level below.
    FFeatureDepth = FInContainer ? depth : 0;
    FIdentifierDepth = 0;
    FCapture = nullptr;
    FWatching = true;
    FFeatureSeen = false;
    FFeatureId.clear();
    FFeatureName.clear();
    FNamespaceName.clear();
    FLocalId.clear();
    FVersionId.clear();
}

// The identifiers may be read after the findings were made, so they are written to the member's
// whole range when it ends. Setting FMemberDepth to 0 keeps Finish from filling it a second time.
void FindingPlaces::FillMember()
{
    if (FMemberFirstIssue < FIssues.size()) {
        const std::string feature = U8(FFeatureId);
        const std::string featureType = U8(FFeatureName);
        const ValidationIssue::ObjectId objectId {U8(FNamespaceName), U8(FLocalId), U8(FVersionId)};
        for (std::size_t i = FMemberFirstIssue; i < FIssues.size(); ++i) {
            ValidationIssue &issue = FIssues[i];
            issue.feature = feature;
            issue.featureType = featureType;
            issue.objectId = objectId;
        }
    }
    FMemberDepth = 0;
    FFeatureDepth = 0;
    FIdentifierDepth = 0;
    FCapture = nullptr;
    FWatching = false;
}

// A parse that stops inside a member still gives its findings whatever was read of the
// identifiers.
void FindingPlaces::Finish()
{
    if (FMemberDepth > 0)
        FillMember();
}

void FindingPlaces::NewLevel(std::size_t depth)
{
    // The scanner keeps its entry of a depth for the whole parse: it is looked up once.
    const xc::ElemStack *stack = Stack();
    const Level *top = stack && !stack->isEmpty() ? stack->topElement() : nullptr;
    // Depths must arrive one at a time, as push_back puts the entry at depth - 1 only then.
    if (depth > FLevels.size()) {
        FLevels.push_back(top);
    } else {
        FLevels[depth - 1] = top;
    }
    if (FChildren.size() < depth)
        FChildren.resize(depth);
}

// The order matters: StartMember reads FPending before PlacePending clears it, and it sets
// FWatching, which lets StartedInMember see the member's own start tag.
void FindingPlaces::Look(const xc::XMLElementDecl &elemDecl, unsigned int uriId,
    const xc::RefVectorOf<xc::XMLAttr> &attributes, XMLSize_t attributeCount)
{
    const std::size_t depth = FDepth;
    // The local name is looked at only where a member, its feature or its identifier may start.
    if (depth == 2 && IsGml(uriId)) {
        const XMLCh *local = elemDecl.getBaseName();
        if (xc::XMLString::equals(local, u"featureMember")
            || xc::XMLString::equals(local, u"member"))
            StartMember(depth);
        else if (xc::XMLString::equals(local, u"featureMembers"))
            FInContainer = true;
    } else if (depth == 3 && FInContainer) {
        // Each direct child of a container is a member of its own.
        StartMember(depth);
    }
    if (!FPending.empty())
        PlacePending(attributes, attributeCount);
    if (FWatching)
        StartedInMember(elemDecl, attributes, attributeCount);
}

void FindingPlaces::PlacePending(
    const xc::RefVectorOf<xc::XMLAttr> &attributes, XMLSize_t attributeCount)
{
    const std::string path = PathText(FDepth);
    for (const std::size_t index : FPending) {
        ValidationIssue &issue = FIssues[index];
        issue.path = path;
        // A value of a start tag that the parser does not name is the attribute's value.
        if (issue.attribute.empty() && issue.kind.starts_with("XMLExcepts.")
            && !issue.parameters.empty()) {
            for (XMLSize_t a = 0; a < attributeCount; ++a) {
                const xc::XMLAttr &attribute = *attributes.elementAt(a);
                // The first attribute whose value equals the finding's first parameter is taken.
                if (::U8(attribute.getValue()) == issue.parameters.front()) {
                    issue.attribute = ::U8(attribute.getQName());
                    break;
                }
            }
            // Expect looks the value up by attribute name, so it can run only now.
            if (!issue.attribute.empty())
                Expect(issue, FLevels[FDepth - 1]);
        }
    }
    FPending.clear();
}

void FindingPlaces::StartedInMember(const xc::XMLElementDecl &elemDecl,
    const xc::RefVectorOf<xc::XMLAttr> &attributes, XMLSize_t attributeCount)
{
    const std::size_t depth = FDepth;
    // Outside a container the feature is the element directly below the member.
    if (FFeatureDepth == 0 && depth == FMemberDepth + 1)
        FFeatureDepth = depth;
    if (depth == FFeatureDepth && !FFeatureSeen) {
        FFeatureSeen = true;
        FFeatureName = LevelName(FLevels[depth - 1]);
    }
    // The first non-empty gml id met from the member's start tag onwards is kept.
    if (FFeatureId.empty()) {
        for (XMLSize_t a = 0; a < attributeCount; ++a) {
            const xc::XMLAttr &attribute = *attributes.elementAt(a);
            if (xc::XMLString::equals(attribute.getName(), u"id") && IsGml(attribute.getURIId())) {
                FFeatureId = View(attribute.getValue());
                break;
            }
        }
    }
    // Only an idIIP directly below the feature counts, and only until a local id has been read.
    if (FFeatureDepth > 0 && depth == FFeatureDepth + 1 && FLocalId.empty()
        && xc::XMLString::equals(elemDecl.getBaseName(), u"idIIP"))
        FIdentifierDepth = depth;
    if (FIdentifierDepth > 0 && depth > FIdentifierDepth) {
        const XMLCh *local = elemDecl.getBaseName();
        std::u16string *part = xc::XMLString::equals(local, u"lokalnyId") ? &FLocalId
            : xc::XMLString::equals(local, u"przestrzenNazw")             ? &FNamespaceName
            : xc::XMLString::equals(local, u"wersjaId")                   ? &FVersionId
                                                                          : nullptr;
        // A part that already has text is not captured again, so the first non-empty value stands.
        if (part && part->empty()) {
            FCapture = part;
            FCaptureDepth = depth;
        }
    }
}

// FDepth must still be the depth of the element that is ending, as every test here compares
// against it.
void FindingPlaces::EndWatched()
{
    const std::size_t depth = FDepth;
    if (FCapture && depth == FCaptureDepth)
        FCapture = nullptr;
    if (depth == FIdentifierDepth) {
        FIdentifierDepth = 0;
        // The member's other elements need not be looked at once all is read.
        FWatching = !FFeatureSeen || FFeatureId.empty() || FLocalId.empty();
    }
    if (depth == FMemberDepth)
        FillMember();
    // Closing a depth 2 element ends any container, so later depth 3 elements are not taken for
    // members.
    if (depth == 2)
        FInContainer = false;
}
