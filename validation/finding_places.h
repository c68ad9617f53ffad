// Places each finding in the document as the parse goes: its element path, its attribute, and
// the feature that holds it with the feature's identifiers.
#pragma once

#include "finding_expected.h"
#include "validation_types.h"

#include <xercesc/internal/ElemStack.hpp>
#include <xercesc/internal/ReaderMgr.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Where the children of one open element start, in their order, as the parser reports a start
// tag's findings (just after its '>'). Each costs 8 bytes, as the scanner's own list of an
// element's children does: the step from the line of the child before, and the column. A step
// or column too large for that, or more children than MostChildren (a root of millions of
// members), leaves the places unknown.
class ChildPlaces
{
public:
    static constexpr std::size_t MostChildren = std::size_t(1) << 20;

    void Clear()
    {
        FPlaces.clear();
        FLine = 0;
        FLost = false;
    }
    void Add(std::int64_t line, std::int64_t column)
    {
        if (FLost)
            return;
        const std::int64_t step = line - FLine;
        if (step < 0 || step > Most || column < 0 || column > Most
            || FPlaces.size() >= MostChildren) {
            FLost = true;
            std::vector<std::uint64_t>().swap(FPlaces);
            return;
        }
        FLine = line;
        FPlaces.push_back(
            (static_cast<std::uint64_t>(step) << 32) | static_cast<std::uint32_t>(column & Most));
    }
    // The line and column of child index of count children, unless not known.
    std::optional<std::pair<std::int64_t, std::int64_t>> At(
        std::size_t index, std::size_t count) const;

private:
    static constexpr std::int64_t Most = 0xFFFFFFFF;
    std::vector<std::uint64_t> FPlaces;
    std::int64_t FLine = 0; // of the last child added
    bool FLost = false;
};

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
    // Where the root's start tag ended, once the root has started.
    const std::optional<std::pair<std::int64_t, std::int64_t>> &RootStart() const
    {
        return FRootStart;
    }
    // The root's name, as the file writes it; empty before the root.
    std::string RootName() const;
    // Whether a grammar declared any element the parse has met.
    bool AnyDeclared() const { return FAnyDeclared; }

    // The reader's element events (an empty element's end among them) and its text.
    void Started(const XERCES_CPP_NAMESPACE::XMLElementDecl &elemDecl, unsigned int uriId,
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr> &attributes,
        XMLSize_t attributeCount)
    {
        const std::size_t depth = ++FDepth;
        if (depth > FLevels.size() || !FLevels[depth - 1])
            NewLevel(depth);
        FChildren[depth - 1].Clear();
        if (FReaderMgr) {
            XERCES_CPP_NAMESPACE::ReaderMgr::LastExtEntityInfo at;
            FReaderMgr->getLastExtEntityInfo(at);
            const auto line = static_cast<std::int64_t>(at.lineNumber);
            const auto column = static_cast<std::int64_t>(at.colNumber);
            if (depth >= 2)
                FChildren[depth - 2].Add(line, column);
            else if (!FRootStart)
                FRootStart.emplace(line, column);
        }
        if (!FAnyDeclared)
            FAnyDeclared = elemDecl.isDeclared();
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
    // Fills in what the grammar allowed; gives the index of the child the content model
    // refused, if the issue names one.
    std::optional<std::size_t> Expect(ValidationIssue &issue, const Level *level);
    void PlaceAtRefusedChild(ValidationIssue &issue, const Level &level, std::size_t refused);

    XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &FReader;
    std::vector<ValidationIssue> &FIssues;
    const XERCES_CPP_NAMESPACE::ElemStack *FStack = nullptr;
    // Where the scanner stands in the document, as it places its own findings.
    const XERCES_CPP_NAMESPACE::ReaderMgr *FReaderMgr = nullptr;
    // The scanner's entry of each depth, from the root's, as the events first reached it.
    std::vector<const Level *> FLevels;
    // Where the children of the element open at each depth started: a content model's fault
    // is found at the element's end, and stands at the child that broke it.
    std::vector<ChildPlaces> FChildren;
    std::optional<std::pair<std::int64_t, std::int64_t>> FRootStart;
    bool FAnyDeclared = false;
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