// Places each finding in the document as the parse goes.
#include "finding_places.h"

#include "finding_kinds.h"
#include "parser_internals.h"
#include "text.h"
#include "xerces_text.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>

#include <optional>
#include <string_view>

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

std::u16string_view View(const XMLCh *text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

std::string U8(std::u16string_view text)
{
    return text::Utf16ToUtf8(text);
}

// The qualified name of an element as the file writes it.
void AppendName(std::u16string &to, const std::u16string &prefix, const XMLCh *local)
{
    if (!prefix.empty()) {
        to += prefix;
        to += u':';
    }
    to += View(local);
}

} // namespace

FindingPlaces::FindingPlaces(xc::SAX2XMLReaderImpl &reader, std::vector<ValidationIssue> &issues)
    : FReader(reader)
    , FIssues(issues)
{
    FReader.installAdvDocHandler(this);
}

FindingPlaces::~FindingPlaces()
{
    FReader.removeAdvDocHandler(this);
}

const xc::ElemStack *FindingPlaces::Stack()
{
    if (!FStack) {
        if (xc::XMLScanner *scanner = ScannerOf(FReader))
            FStack = &ElementStackOf(*scanner);
    }
    return FStack;
}

bool FindingPlaces::IsGml(unsigned int uriId)
{
    // A namespace keeps its number for the whole parse.
    if (uriId != FLastUri) {
        FLastUri = uriId;
        FLastUriGml = View(FReader.getURIText(uriId)).starts_with(u"http://www.opengis.net/gml");
    }
    return FLastUriGml;
}

const std::u16string *FindingPlaces::Intern(const XMLCh *prefix)
{
    const std::u16string_view text = View(prefix);
    for (const std::u16string *recent : FRecentPrefixes) {
        if (recent && *recent == text)
            return recent;
    }
    const std::u16string *interned = &*FPrefixes.emplace(text).first;
    FRecentPrefixes[FNextRecent] = interned;
    FNextRecent = (FNextRecent + 1) % FRecentPrefixes.size();
    return interned;
}

std::string FindingPlaces::PathText() const
{
    // The path starts below the root, unless the root is all there is.
    std::u16string path;
    for (std::size_t i = FOpen.size() <= 1 ? 0 : 1; i < FOpen.size(); ++i) {
        if (!path.empty())
            path += u'/';
        AppendName(path, *FOpen[i].prefix, FOpen[i].decl->getBaseName());
    }
    return U8(path);
}

void FindingPlaces::Place(std::size_t index)
{
    ValidationIssue &issue = FIssues[index];
    issue.path = PathText();
    // Where the scanner has opened an element the events have not shown yet, the finding is
    // of that element's start tag. An element whose level the scanner has already closed again
    // is an empty one, being checked for its content.
    const xc::ElemStack *stack = Stack();
    if (!stack || stack->isEmpty())
        return;
    const xc::ElemStack::StackElem *top = stack->topElement();
    const bool current = !FOpen.empty()
        && (FOpen.back().level == top
            || (FOpen.size() >= 2 && FOpen[FOpen.size() - 2].level == top));
    if (!current) {
        FPending.push_back(index);
        if (!issue.kind.starts_with("XMLExcepts."))
            Expect(issue, top);
        return;
    }
    Expect(issue, FOpen.back().level);
}

void FindingPlaces::Expect(ValidationIssue &issue, const xc::ElemStack::StackElem *level)
{
    if (!level || !level->fThisElement)
        return;
    const std::string_view kind = issue.kind;
    if (kind.starts_with("XMLExcepts.VALUE_") || kind.starts_with("XMLExcepts.DateTime_")
        || kind.starts_with("XMLExcepts.XMLNUM_")) {
        issue.expected = FExpected.ForValue(level->fThisElement, issue.attribute);
    } else if (kind == "XMLValid.ElementNotValidForContent"
        || kind == "XMLValid.EmptyNotValidForContent" || kind == "XMLValid.NotEnoughElemsForCM") {
        xc::XMLScanner *scanner = ScannerOf(FReader);
        if (!scanner)
            return;
        issue.expected = FExpected.ForContent(level->fThisElement, level->fChildren,
            level->fChildCount, *scanner, [this](unsigned int uri) -> std::optional<std::string> {
                for (auto open = FOpen.rbegin(); open != FOpen.rend(); ++open) {
                    if (open->uri == uri)
                        return U8(*open->prefix);
                }
                return std::nullopt;
            });
    }
}

void FindingPlaces::StartMember(std::size_t depth)
{
    FMemberDepth = depth;
    FMemberFirstIssue = FPending.empty() ? FIssues.size() : FPending.front();
    FFeatureDepth = FInContainer ? depth : 0;
    FIdentifierDepth = 0;
    FCapture = nullptr;
    FFeatureId.clear();
    FFeature = {};
    FNamespaceName.clear();
    FLocalId.clear();
    FVersionId.clear();
}

void FindingPlaces::FillMember()
{
    if (FMemberFirstIssue < FIssues.size()) {
        const std::string feature = U8(FFeatureId);
        std::u16string name;
        if (FFeature.decl)
            AppendName(name, *FFeature.prefix, FFeature.decl->getBaseName());
        const std::string featureType = U8(name);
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
}

void FindingPlaces::Finish()
{
    if (FMemberDepth > 0)
        FillMember();
}

void FindingPlaces::startElement(const xc::XMLElementDecl &elemDecl, const unsigned int uriId,
    const XMLCh *const prefix, const xc::RefVectorOf<xc::XMLAttr> &attributes,
    const XMLSize_t attributeCount, const bool, const bool)
{
    const xc::ElemStack *stack = Stack();
    FOpen.push_back({&elemDecl, Intern(prefix), uriId,
        stack && !stack->isEmpty() ? stack->topElement() : nullptr});
    const std::size_t depth = FOpen.size();
    // The local name is looked at only where a member, its feature or its identifier may start.
    std::u16string_view local;
    if (depth == 2 || FIdentifierDepth > 0 || (FFeatureDepth > 0 && depth == FFeatureDepth + 1))
        local = View(elemDecl.getBaseName());

    if (depth == 2 && IsGml(uriId)) {
        if (local == u"featureMember" || local == u"member")
            StartMember(depth);
        else if (local == u"featureMembers")
            FInContainer = true;
    } else if (depth == 3 && FInContainer) {
        StartMember(depth);
    }
    if (!FPending.empty()) {
        const std::string path = PathText();
        for (const std::size_t index : FPending) {
            ValidationIssue &issue = FIssues[index];
            issue.path = path;
            // A value of a start tag that the parser does not name is the attribute's value.
            if (issue.attribute.empty() && issue.kind.starts_with("XMLExcepts.")
                && !issue.parameters.empty()) {
                for (XMLSize_t a = 0; a < attributeCount; ++a) {
                    const xc::XMLAttr &attribute = *attributes.elementAt(a);
                    if (::U8(attribute.getValue()) == issue.parameters.front()) {
                        issue.attribute = ::U8(attribute.getQName());
                        break;
                    }
                }
                if (!issue.attribute.empty())
                    Expect(issue, FOpen.back().level);
            }
        }
        FPending.clear();
    }
    if (FMemberDepth == 0)
        return;
    if (FFeatureDepth == 0 && depth == FMemberDepth + 1)
        FFeatureDepth = depth;
    if (depth == FFeatureDepth && !FFeature.decl)
        FFeature = FOpen.back();
    if (FFeatureId.empty()) {
        for (XMLSize_t a = 0; a < attributeCount; ++a) {
            const xc::XMLAttr &attribute = *attributes.elementAt(a);
            if (View(attribute.getName()) == u"id" && IsGml(attribute.getURIId())) {
                FFeatureId = View(attribute.getValue());
                break;
            }
        }
    }
    if (FFeatureDepth > 0 && depth == FFeatureDepth + 1 && local == u"idIIP" && FLocalId.empty())
        FIdentifierDepth = depth;
    if (FIdentifierDepth > 0 && depth > FIdentifierDepth) {
        std::u16string *part = local == u"lokalnyId" ? &FLocalId
            : local == u"przestrzenNazw"             ? &FNamespaceName
            : local == u"wersjaId"                   ? &FVersionId
                                                     : nullptr;
        if (part && part->empty()) {
            FCapture = part;
            FCaptureDepth = depth;
        }
    }
}

void FindingPlaces::endElement(
    const xc::XMLElementDecl &, const unsigned int, const bool, const XMLCh *const)
{
    const std::size_t depth = FOpen.size();
    if (FCapture && depth == FCaptureDepth)
        FCapture = nullptr;
    if (depth == FIdentifierDepth)
        FIdentifierDepth = 0;
    if (depth == FMemberDepth)
        FillMember();
    if (depth == 2)
        FInContainer = false;
    if (FOpen.empty())
        return;
    FOpen.pop_back();
}

void FindingPlaces::docCharacters(const XMLCh *const chars, const XMLSize_t length, const bool)
{
    if (FCapture)
        FCapture->append(chars, length);
}
