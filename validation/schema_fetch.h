// Fetches a schema document that has no installed copy from its remote address.
#pragma once

#include <chrono>
#include <string>

struct SchemaFetchResult
{
    bool ok = false;
    std::string body; // the document, when ok
    std::string failure; // why it could not be fetched, when not ok
};

// Fetches the document at an http or https address, giving up at the deadline; a document
// over 64 MB is refused with a reason that names that limit.
SchemaFetchResult FetchSchemaDocument(
    const std::string &address, std::chrono::steady_clock::time_point deadline);
