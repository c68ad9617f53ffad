// Watches how deep a document's elements nest and how much text its entities expand to.
#include "document_limits.h"

#include "xerces_text.h"

#include <xercesc/framework/XMLEntityDecl.hpp>

namespace xc = XERCES_CPP_NAMESPACE;

DocumentLimits::DocumentLimits(xc::SAX2XMLReaderImpl &reader, const IssueCollector &place)
    : FReader(reader)
    , FPlace(place)
{
    FReader.installAdvDocHandler(this);
}

DocumentLimits::~DocumentLimits()
{
    FReader.removeAdvDocHandler(this);
}

void DocumentLimits::startElement(const xc::XMLElementDecl &, const unsigned int,
    const XMLCh *const, const xc::RefVectorOf<xc::XMLAttr> &, const XMLSize_t, const bool isEmpty,
    const bool)
{
    if (FDepth + 1 > MaxElementDepth) {
        ElementDepthPassed passed;
        passed.at.severity = ValidationIssue::Severity::Fatal;
        FPlace.PlaceAtParser(passed.at);
        throw passed;
    }
    if (!isEmpty)
        ++FDepth;
}

void DocumentLimits::endElement(
    const xc::XMLElementDecl &, const unsigned int, const bool, const XMLCh *const)
{
    if (FDepth > 0)
        --FDepth;
}

void DocumentLimits::startEntityReference(const xc::XMLEntityDecl &entity)
{
    // An internal entity's text; an external one is never read.
    FExpandedBytes += entity.getValueLen() * sizeof(XMLCh);
    if (FLargest != &entity && (!FLargest || entity.getValueLen() > FLargest->getValueLen())) {
        FLargest = &entity;
        FLargestEntity = U8(entity.getName());
        FLargestEntityUses = 0;
    }
    if (FLargest == &entity)
        ++FLargestEntityUses;
}
