// Places each finding in the document as the parse goes: its element path, its attribute, and
// the feature that holds it with the feature's identifiers.
#pragma once

#include "finding_expected.h"
#include "validation_types.h"

#include <xercesc/internal/ElemStack.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

#include <string>
#include <vector>

// Follows, through the events a reader hands it, how deep the document stands, and keeps, of
// the feature member being read, only its gml:id, its element's name and its identifier: once
// those are read, the member's other elements cost a few comparisons. The names of the open
// elements are not kept: the scanner's stack of open elements holds them, one entry per depth
// that stays in place for the whole parse, and a finding's path is read from those entries when
// it is added. The feature's identifiers are given to the member's findings at the member's
// end, since the identifier may come after them.
class FindingPlaces
{
public:
    FindingPlaces(
        XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &reader, std::vector<ValidationIssue> &issues);
    FindingPlaces(const FindingPlaces &) = delete;
    FindingPlaces &operator=(const FindingPlaces &) = delete;

    // Sets the path (and, where the kind names one, the attribute) of issues[index], just added.
    void Place(std::size_t index);
    // Gives the member being read, if the parse stopped inside one, to its findings.
    void Finish();

    // The reader's element events (an empty element's end among them) and its text.
    void Started(const XERCES_CPP_NAMESPACE::XMLElementDecl &elemDecl, unsigned int uriId,
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr> &attributes,
        XMLSize_t attributeCount)
    {
        const std::size_t depth = ++FDepth;
        if (depth > FLevels.size() || !FLevels[depth - 1])
            NewLevel(depth);
        if (depth <= 3 || FWatching || !FPending.empty())
            Look(elemDecl, uriId, attributes, attributeCount);
    }
    void Ended()
    {
        if (FDepth <= 2 || FDepth == FMemberDepth || FDepth == FIdentifierDepth
            || (FCapture && FDepth == FCaptureDepth))
            EndWatched();
        if (FDepth > 0)
            --FDepth;
    }
    void Characters(const XMLCh *chars, XMLSize_t length)
    {
        if (FCapture)
            FCapture->append(chars, length);
    }

private:
    using Level = XERCES_CPP_NAMESPACE::ElemStack::StackElem;

    const XERCES_CPP_NAMESPACE::ElemStack *Stack();
    void NewLevel(std::size_t depth);
    bool IsGml(unsigned int uriId);
    // The path of the first depth open elements, below the root unless the root is all.
    std::string PathText(std::size_t depth) const;
    void Look(const XERCES_CPP_NAMESPACE::XMLElementDecl &elemDecl, unsigned int uriId,
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr> &attributes,
        XMLSize_t attributeCount);
    void StartMember(std::size_t depth);
    void StartedInMember(const XERCES_CPP_NAMESPACE::XMLElementDecl &elemDecl,
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr> &attributes,
        XMLSize_t attributeCount);
    void PlacePending(
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr> &attributes,
        XMLSize_t attributeCount);
    void EndWatched();
    void FillMember();
    void Expect(ValidationIssue &issue, const Level *level);

    XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &FReader;
    std::vector<ValidationIssue> &FIssues;
    const XERCES_CPP_NAMESPACE::ElemStack *FStack = nullptr;
    // The scanner's entry of each depth, from the root's, as the events first reached it.
    std::vector<const Level *> FLevels;
    std::size_t FDepth = 0; // open elements, as the events show them
    unsigned int FLastUri = ~0u; // the namespace last asked about, and whether it is GML's
    bool FLastUriGml = false;
    // Findings of a start tag whose element the events have not shown yet.
    std::vector<std::size_t> FPending;
    bool FInContainer = false; // inside gml:featureMembers
    std::size_t FMemberDepth = 0; // depth of the open feature member, 0 when none
    std::size_t FFeatureDepth = 0;
    std::size_t FMemberFirstIssue = 0;
    std::size_t FIdentifierDepth = 0; // of the feature's idIIP while it is open
    std::size_t FCaptureDepth = 0;
    // Whether the member's feature, gml:id or identifier is still to be read.
    bool FWatching = false;
    // The member's gml:id, element and identifier, kept as the parser gives them: they are
    // turned into UTF-8 only for a member that holds findings.
    std::u16string *FCapture = nullptr; // the identifier's part being read
    bool FFeatureSeen = false;
    std::u16string FFeatureId, FFeatureName;
    std::u16string FNamespaceName, FLocalId, FVersionId;
    ExpectedLookup FExpected;
};