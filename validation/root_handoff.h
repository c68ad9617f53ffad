// Ends the parser's per-element events for the rest of a document once its root has started.
#pragma once

#include "document_events.h"

#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

// Installed on a reader beside its content handler (which sees the document's start and its
// root element), takes the content handler and itself off the reader once the root element
// has been handed to them: the parse goes on without SAX events, their attribute lists never
// gathered for a handler. Progress and cancel come from the document's byte stream.
class RootHandoff : public DocumentEvents
{
public:
    explicit RootHandoff(XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &reader);
    ~RootHandoff() override;
    RootHandoff(const RootHandoff &) = delete;
    RootHandoff &operator=(const RootHandoff &) = delete;

    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl &, const unsigned int,
        const XMLCh *const,
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr> &, const XMLSize_t,
        const bool, const bool) override;

private:
    XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &FReader;
    bool FInstalled = true;
};
