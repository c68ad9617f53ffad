// A reader's document events, each ignored, for handlers that want only a few of them.
#pragma once

#include <xercesc/framework/XMLDocumentHandler.hpp>

// Gives each document event an empty body, so that a handler derived from it is a complete class
// while overriding only the events it needs; DocumentLimits takes four of them. Nothing is stored
// or passed on here, so an override need not call the base. The override marks make the compiler
// reject a signature that drifts from the Xerces interface.
class DocumentEvents : public XERCES_CPP_NAMESPACE::XMLDocumentHandler
{
public:
    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl &, const unsigned int,
        const XMLCh *const,
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr> &, const XMLSize_t,
        const bool, const bool) override
    {
    }
    void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl &, const unsigned int, const bool,
        const XMLCh *const) override
    {
    }
    void docCharacters(const XMLCh *const, const XMLSize_t, const bool) override { }
    void docComment(const XMLCh *const) override { }
    void docPI(const XMLCh *const, const XMLCh *const) override { }
    void endDocument() override { }
    void endEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl &) override { }
    void ignorableWhitespace(const XMLCh *const, const XMLSize_t, const bool) override { }
    void resetDocument() override { }
    void startDocument() override { }
    void startEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl &) override { }
    void XMLDecl(
        const XMLCh *const, const XMLCh *const, const XMLCh *const, const XMLCh *const) override
    {
    }
};
