// The parser features of every validating read, in one place.
#include "validating_reader.h"

#include <xercesc/util/XMLUni.hpp>

namespace xc = XERCES_CPP_NAMESPACE;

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
