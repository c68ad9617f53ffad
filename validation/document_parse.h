// One streaming parse of a document with its schemas, for the validations built on it.
#pragma once

#include "encoding_guard.h"
#include "root_scan.h"
#include "schema_location_watch.h"
#include "schema_resolver.h"
#include "validation_types.h"

#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/InputSource.hpp>

#include <functional>
#include <memory>
#include <string>

// How a parse ended: with the document's findings, or asking for another parse.
enum class ParseEnd {
    Done,
    // The cached grammars could not be trusted for this document (it asked for another
    // schema): it is to be validated again without them.
    WithoutCache,
    // A schema the root names could not be read: the document is to be validated again where
    // grammars turn up, as a document naming no schema, rather than every element of it
    // reported as undeclared.
    WhereGrammarsTurnUp,
};

// Parses source (seen by the parser as systemId, its root naming the schemas in root) and
// appends its issues to result; with a pool, its grammars stand in for the schemas the
// document names, and watch (which source's stream feeds) tells whether a schema location
// stands below the root; a decoding error ends the findings where guard (which source's
// stream passes its bytes through) found it. With always set, every element is validated (a
// document whose root names its schemas). afterParse, when given, sees the reader once the parse
// has ended. Throws ValidationCancelled.
ParseEnd Parse(XERCES_CPP_NAMESPACE::InputSource &source, const SchemaLocationWatch *watch,
    const EncodingGuard *guard, const std::string &systemId, const ValidationOptions &options,
    const RootSchemaLocations &root, bool always,
    const std::shared_ptr<XERCES_CPP_NAMESPACE::XMLGrammarPool> &pool, SchemaResolver &resolver,
    ValidationResult &result,
    const std::function<void(XERCES_CPP_NAMESPACE::SAX2XMLReaderImpl &)> &afterParse = {});
