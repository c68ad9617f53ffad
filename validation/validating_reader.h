// The reader of every validating read: its parser features, and the codes of its messages.
#pragma once

#include "issue_collector.h"

#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

// Switches on schema validation with every check, and off the parser's own fetching of
// external entities (the schema resolver does that). A document whose root names a schema is
// validated throughout (identity constraints are checked only so); any other is validated
// where a grammar turns up, and otherwise only checked for being well formed.
void ApplyValidationFeatures(XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &reader, bool rootNamesSchema);

// A reader that tells a collector the domain and code of each message it reports, just before
// the collector, as its error handler, is given the message.
class ValidatingReader : public XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl
{
public:
    ValidatingReader(XERCES_CPP_NAMESPACE::MemoryManager *memory,
        XERCES_CPP_NAMESPACE::XMLGrammarPool *pool, IssueCollector &collector)
        : SAX2XMLReaderImpl(memory, pool)
        , FCollector(collector)
    {
    }

    void error(const unsigned int code, const XMLCh *const domain,
        const XERCES_CPP_NAMESPACE::XMLErrorReporter::ErrTypes type, const XMLCh *const text,
        const XMLCh *const systemId, const XMLCh *const publicId, const XMLFileLoc line,
        const XMLFileLoc column) override;

private:
    IssueCollector &FCollector;
};
