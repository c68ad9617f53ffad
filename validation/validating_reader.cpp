// The reader of every validating read: its parser features, and the codes of its messages.
#include "validating_reader.h"

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace xc = XERCES_CPP_NAMESPACE;

// Sets up the parser for validation and notes the code of each message before the parser reports
// it. Without a schema named by the root, dynamic validation checks a document only if it names a
// grammar itself; with one, validation is unconditional. A fatal error ends the parse.
void ApplyValidationFeatures(xc::SAX2XMLReaderImpl &reader, bool rootNamesSchema)
{
    reader.setFeature(xc::XMLUni::fgSAX2CoreNameSpaces, true);
    reader.setFeature(xc::XMLUni::fgSAX2CoreValidation, true);
    reader.setFeature(xc::XMLUni::fgXercesDynamic, !rootNamesSchema);
    reader.setFeature(xc::XMLUni::fgXercesSchema, true);
    reader.setFeature(xc::XMLUni::fgXercesSchemaFullChecking, true);
    reader.setFeature(xc::XMLUni::fgXercesHandleMultipleImports, true);
    reader.setFeature(xc::XMLUni::fgXercesIdentityConstraintChecking, true);
    reader.setFeature(xc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader.setFeature(xc::XMLUni::fgXercesContinueAfterFatalError, false);
}

void ValidatingReader::error(const unsigned int code, const XMLCh *const domain,
    const xc::XMLErrorReporter::ErrTypes type, const XMLCh *const text, const XMLCh *const systemId,
    const XMLCh *const publicId, const XMLFileLoc line, const XMLFileLoc column)
{
    // A message from neither domain compared below keeps this value.
    FindingDomain from = FindingDomain::Exception;
    if (xc::XMLString::equals(domain, xc::XMLUni::fgValidityDomain))
        from = FindingDomain::Validity;
    else if (xc::XMLString::equals(domain, xc::XMLUni::fgXMLErrDomain))
        from = FindingDomain::Xml;
    // Noted before the base class calls the error handler, whose SAX exception carries no code, so
    // the collector already has it by then.
    FCollector.NoteMessage(from, code);
    SAX2XMLReaderImpl::error(code, domain, type, text, systemId, publicId, line, column);
}
