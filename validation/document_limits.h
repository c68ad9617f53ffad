// Watches how deep a document's elements nest and how much text its entities expand to.
#pragma once

#include "document_events.h"
#include "finding_places.h"
#include "issue_collector.h"

#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

#include <cstdint>
#include <string>

// Deepest nesting of elements validated: no real document comes near it, and the parser's
// time grows with the square of the depth.
inline constexpr std::uint64_t MaxElementDepth = 10000;

// Thrown through the parser at the start tag that nests past MaxElementDepth, placed there.
struct ElementDepthPassed
{
    ValidationIssue at;
};

// Installed on a reader for one parse: throws ElementDepthPassed at the start tag one level
// deeper than MaxElementDepth, and keeps count of the text that entity references expand to,
// so that memory they take is blamed on them. It hands the elements and the text on to the
// finding places, if given: the reader then calls one handler for both, not one each.
class DocumentLimits : public DocumentEvents
{
public:
    // Install it before any handler that takes itself off the reader during a parse (which
    // would make the reader skip the next handler's call once).
    DocumentLimits(XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &reader, const IssueCollector &place,
        FindingPlaces *places = nullptr);
    ~DocumentLimits() override;
    DocumentLimits(const DocumentLimits &) = delete;
    DocumentLimits &operator=(const DocumentLimits &) = delete;

    // Bytes (as the parser holds them) of the text that entity references have expanded to.
    std::uint64_t ExpandedBytes() const { return FExpandedBytes; }
    // The entity whose references expanded to the most text, and how often it was used.
    const std::string &LargestEntity() const { return FLargestEntity; }
    std::uint64_t LargestEntityUses() const { return FLargestEntityUses; }

    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl &, const unsigned int,
        const XMLCh *const,
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr> &, const XMLSize_t,
        const bool, const bool) override;
    // Comes for an empty element too, just after its start.
    void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl &, const unsigned int, const bool,
        const XMLCh *const) override;
    void docCharacters(const XMLCh *const chars, const XMLSize_t length, const bool) override;
    void startEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl &entity) override;

private:
    XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &FReader;
    const IssueCollector &FPlace;
    FindingPlaces *FPlaces;
    std::uint64_t FDepth = 0;
    std::uint64_t FExpandedBytes = 0;
    const XERCES_CPP_NAMESPACE::XMLEntityDecl *FLargest = nullptr;
    std::string FLargestEntity;
    std::uint64_t FLargestEntityUses = 0;
};
