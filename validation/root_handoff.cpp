// Takes the per-element handlers off a reader once the document's root element has started.
#include "root_handoff.h"

namespace xc = XERCES_CPP_NAMESPACE;

RootHandoff::RootHandoff(xc::SAX2XMLReaderImpl &reader)
    : FReader(reader)
{
    FReader.installAdvDocHandler(this);
}

RootHandoff::~RootHandoff()
{
    if (FInstalled)
        FReader.removeAdvDocHandler(this);
}

void RootHandoff::startElement(const xc::XMLElementDecl &, const unsigned int, const XMLCh *const,
    const xc::RefVectorOf<xc::XMLAttr> &, const XMLSize_t, const bool, const bool)
{
    // The reader has already given the root to its content handler (and its end, when the
    // root is empty); the handlers come after it in its own order.
    FReader.setContentHandler(nullptr);
    FReader.removeAdvDocHandler(this);
    FInstalled = false;
}
