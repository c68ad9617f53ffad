// Fetches a schema document that has no installed copy from its remote address.
#include "schema_fetch.h"

#include "http_client.h"

namespace {

// A schema document larger than this is refused: no schema of the installed sets comes near.
constexpr std::uint64_t MaxSchemaMegabytes = 64;

} // namespace

SchemaFetchResult FetchSchemaDocument(
    const std::string &address, std::chrono::steady_clock::time_point deadline)
{
    SchemaFetchResult result;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        result.failure = "the time allowed for fetching schemas has run out";
        return result;
    }
    HttpRequest request;
    request.url = address;
    request.maxRedirects = 5;
    request.totalTimeout = left;
    request.maxBodyBytes = MaxSchemaMegabytes << 20;
    const HttpResult fetched = HttpGet(request, [&result](const char *data, std::size_t size) {
        result.body.append(data, size);
        return true;
    });
    if (fetched.ok) {
        result.ok = true;
        return result;
    }
    result.body.clear();
    result.body.shrink_to_fit();
    result.failure = fetched.bodyTooLarge ? "the schema document is larger than the limit of "
            + std::to_string(MaxSchemaMegabytes) + " MB"
                                          : fetched.error;
    return result;
}
