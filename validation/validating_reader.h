// The parser features of every validating read, in one place.
#pragma once

#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

// Switches on schema validation with every check, and off the parser's own fetching of
// external entities (the schema resolver does that). A document whose root names a schema is
// validated throughout (identity constraints are checked only so); any other is validated
// where a grammar turns up, and otherwise only checked for being well formed.
void ApplyValidationFeatures(XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &reader, bool rootNamesSchema);
