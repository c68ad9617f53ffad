// Places each finding in the document as the parse goes: its element path, its attribute, and
// the feature that holds it with the feature's identifiers.
#pragma once

#include "document_events.h"

#include "finding_expected.h"
#include "validation_types.h"

#include <xercesc/internal/ElemStack.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

// Installed on a reader for the whole parse, follows the open elements with the reader's own
// events (no SAX attribute lists are built for it) and keeps, of the feature member being read,
// only its gml:id, its element and its identifier. A finding is placed when it is added; the
// feature's identifiers are given to the member's findings at the member's end, since the
// identifier may come after them.
class FindingPlaces : public DocumentEvents
{
public:
    FindingPlaces(
        XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &reader, std::vector<ValidationIssue> &issues);
    ~FindingPlaces() override;
    FindingPlaces(const FindingPlaces &) = delete;
    FindingPlaces &operator=(const FindingPlaces &) = delete;

    // Sets the path (and, where the kind names one, the attribute) of issues[index], just added.
    void Place(std::size_t index);
    // Gives the member being read, if the parse stopped inside one, to its findings.
    void Finish();

    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl &elemDecl,
        const unsigned int uriId, const XMLCh *const prefix,
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr> &attributes,
        const XMLSize_t attributeCount, const bool isEmpty, const bool isRoot) override;
    void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl &elemDecl, const unsigned int uriId,
        const bool isRoot, const XMLCh *const prefix) override;
    void docCharacters(const XMLCh *const chars, const XMLSize_t length, const bool cdata) override;

private:
    struct Open
    {
        const XERCES_CPP_NAMESPACE::XMLElementDecl *decl; // its local name is the decl's
        const std::u16string *prefix; // as the file writes it, interned; empty for none
        unsigned int uri;
        const XERCES_CPP_NAMESPACE::ElemStack::StackElem *level; // the scanner's entry of it
    };

    const XERCES_CPP_NAMESPACE::ElemStack *Stack();
    bool IsGml(unsigned int uriId);
    const std::u16string *Intern(const XMLCh *prefix);
    std::string PathText() const;
    void StartMember(std::size_t depth);
    void FillMember();
    void Expect(ValidationIssue &issue, const XERCES_CPP_NAMESPACE::ElemStack::StackElem *level);

    XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &FReader;
    std::vector<ValidationIssue> &FIssues;
    const XERCES_CPP_NAMESPACE::ElemStack *FStack = nullptr;
    // The open elements, from the root: their names are put together only for a finding.
    std::vector<Open> FOpen;
    unsigned int FLastUri = ~0u; // the namespace last asked about, and whether it is GML's
    bool FLastUriGml = false;
    // Every prefix met, each kept once; the few met last are looked up first.
    std::unordered_set<std::u16string> FPrefixes;
    std::array<const std::u16string *, 4> FRecentPrefixes {};
    std::size_t FNextRecent = 0;
    // Findings of a start tag whose element the events have not shown yet.
    std::vector<std::size_t> FPending;
    bool FInContainer = false; // inside gml:featureMembers
    std::size_t FMemberDepth = 0; // depth of the open feature member, 0 when none
    std::size_t FFeatureDepth = 0;
    std::size_t FMemberFirstIssue = 0;
    std::size_t FIdentifierDepth = 0; // of the feature's idIIP while it is open
    std::size_t FCaptureDepth = 0;
    // The member's gml:id, element and identifier, kept as the parser gives them: they are
    // turned into UTF-8 only for a member that holds findings.
    std::u16string *FCapture = nullptr; // the identifier's part being read
    std::u16string FFeatureId;
    Open FFeature {}; // the feature's element; its decl null until it is met
    std::u16string FNamespaceName, FLocalId, FVersionId;
    ExpectedLookup FExpected;
};
