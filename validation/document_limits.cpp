// Watches how deep a document's elements nest and how much text its entities expand to.
#include "document_limits.h"

#include "xerces_text.h"

#include <xercesc/framework/XMLEntityDecl.hpp>

namespace xc = XERCES_CPP_NAMESPACE;

// Both references are kept, so the reader and the collector must outlive this object; places may
// be null.
DocumentLimits::DocumentLimits(
    xc::SAX2XMLReaderImpl &reader, const IssueCollector &place, FindingPlaces *places)
    : FReader(reader)
    , FPlace(place)
    , FPlaces(places)
{
    FReader.installAdvDocHandler(this);
}

DocumentLimits::~DocumentLimits()
{
    // The reader holds a bare pointer: left installed, it would be called after this object is
    // gone.
    FReader.removeAdvDocHandler(this);
}

void DocumentLimits::startElement(const xc::XMLElementDecl &elemDecl, const unsigned int uriId,
    const XMLCh *const, const xc::RefVectorOf<xc::XMLAttr> &attributes,
    const XMLSize_t attributeCount, const bool, const bool)
{
    // Tested before counting: at depth 9999 the next element gives 10000 and passes, at 10000 it
    // gives 10001 and throws, with FDepth and the finding places untouched.
    if (FDepth + 1 > MaxElementDepth) {
        ElementDepthPassed passed;
        passed.at.severity = ValidationIssue::Severity::Fatal;
        FPlace.PlaceAtParser(passed.at);
        throw passed;
    }
    ++FDepth;
    if (FPlaces)
        FPlaces->Started(elemDecl, uriId, attributes, attributeCount);
}

void DocumentLimits::endElement(
    const xc::XMLElementDecl &, const unsigned int, const bool, const XMLCh *const)
{
    // Keeps the unsigned count from wrapping.
    if (FDepth > 0)
        --FDepth;
    if (FPlaces)
        FPlaces->Ended();
}

void DocumentLimits::docCharacters(const XMLCh *const chars, const XMLSize_t length, const bool)
{
    if (FPlaces)
        FPlaces->Characters(chars, length);
}

void DocumentLimits::startEntityReference(const xc::XMLEntityDecl &entity)
{
    // An internal entity's text; an external one is never read.
    FExpandedBytes += entity.getValueLen() * sizeof(XMLCh);
    // Ranked by the length of one replacement text; on a tie the earlier entity stays. A longer
    // entity takes over at its first use, so counting from zero misses none.
    if (FLargest != &entity && (!FLargest || entity.getValueLen() > FLargest->getValueLen())) {
        FLargest = &entity;
        FLargestEntity = U8(entity.getName());
        FLargestEntityUses = 0;
    }
    if (FLargest == &entity)
        ++FLargestEntityUses;
}
