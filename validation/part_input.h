// Feeds the parser one part of a document: its head, its bytes in the file, then its tail.
#pragma once

#include "document_parts.h"
#include "encoding_guard.h"
#include "schema_location_watch.h"
#include "validation_types.h"

#include <xercesc/sax/InputSource.hpp>

#include <string>

// A part's head, the file's bytes from begin to end (read at their offsets from fd, so that
// threads share one descriptor), then its tail; every byte goes by the watch and the guard.
// Cancel is seen from the second read on, as in the file's own stream; the bytes of the file
// are counted into options.bytesRead.
class PartInputSource : public XERCES_CPP_NAMESPACE::InputSource
{
public:
    PartInputSource(int fd, const DocumentPart &part, const ValidationOptions &options,
        const std::string &systemId, SchemaLocationWatch &watch, EncodingGuard &guard);
    XERCES_CPP_NAMESPACE::BinInputStream *makeStream() const override;

private:
    int FFd;
    const DocumentPart &FPart;
    const ValidationOptions &FOptions;
    SchemaLocationWatch &FWatch;
    EncodingGuard &FGuard;
};
