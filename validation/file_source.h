// Local files and unreadable places as the parser's input sources.
#pragma once

#include "document_rest.h"
#include "encoding_guard.h"
#include "schema_location_watch.h"
#include "streamed_lines.h"
#include "validation_types.h"

#include <xercesc/sax/InputSource.hpp>

#include <string>

// A local file seen by the parser under a system identifier of our choice. With options, its
// stream counts the bytes read into options->bytesRead and throws ValidationCancelled once
// options->cancel is set, from its second read on (the parser would lose track of what it
// holds when its first read throws). With regularOnly, anything but a regular file is not
// opened, and opening never waits (on a FIFO). With watch, every byte read goes by it; with
// guard, the bytes reach the parser through it.
class FileInputSource : public XERCES_CPP_NAMESPACE::InputSource
{
public:
    FileInputSource(std::string path, const std::string &systemId,
        const ValidationOptions *options = nullptr, bool regularOnly = false,
        SchemaLocationWatch *watch = nullptr, EncodingGuard *guard = nullptr);
    // The regular file open as fd, read from its start at its offsets (so that others may read
    // it too) and left open: whatever happens to its name meanwhile, these are its bytes. With
    // rest, the document goes on past the file's end with its bytes, read once: the source can
    // be read again only while none of them has been read; lines sees every byte read.
    FileInputSource(int fd, const std::string &systemId, const ValidationOptions *options = nullptr,
        SchemaLocationWatch *watch = nullptr, EncodingGuard *guard = nullptr,
        DocumentRest *rest = nullptr, StreamedSourceLines *lines = nullptr);
    XERCES_CPP_NAMESPACE::BinInputStream *makeStream() const override;

private:
    std::string FPath;
    const ValidationOptions *FOptions;
    bool FRegularOnly;
    SchemaLocationWatch *FWatch;
    int FFd = -1; // a file opened by the caller, when FPath is empty
    EncodingGuard *FGuard;
    DocumentRest *FRest = nullptr;
    StreamedSourceLines *FLines = nullptr;
};

// A source that cannot be opened, for a schema whose fetch has already failed.
class UnavailableInputSource : public XERCES_CPP_NAMESPACE::InputSource
{
public:
    explicit UnavailableInputSource(const std::string &systemId);
    XERCES_CPP_NAMESPACE::BinInputStream *makeStream() const override { return nullptr; }
};
