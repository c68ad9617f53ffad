// Fetches a schema document that has no installed copy from its remote address.
#include "schema_fetch.h"

#include <curl/curl.h>

namespace {

struct CurlEasy
{
    CURL *handle = curl_easy_init();
    ~CurlEasy()
    {
        if (handle)
            curl_easy_cleanup(handle);
    }
};

std::size_t AppendBody(char *data, std::size_t size, std::size_t count, void *target)
{
    auto *body = static_cast<std::string *>(target);
    constexpr std::size_t MaxSchemaSize = 64u << 20;
    if (body->size() + size * count > MaxSchemaSize)
        return 0;
    body->append(data, size * count);
    return size * count;
}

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
    CurlEasy curl;
    if (!curl.handle) {
        result.failure = "no network client";
        return result;
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl.handle, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(curl.handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl.handle, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl.handle, CURLOPT_WRITEDATA, &result.body);
    const CURLcode rc = curl_easy_perform(curl.handle);
    if (rc == CURLE_OK) {
        result.ok = true;
        return result;
    }
    result.body.clear();
    result.failure = *error ? error : curl_easy_strerror(rc);
    return result;
}
