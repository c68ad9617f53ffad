// The program's one HTTP client: GET over http or https with one set of safety rules.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// One GET request. Every request is limited to http and https, also on redirects, and
// verifies certificates and host names under TLS 1.2 or later; the fields set the rest.
struct HttpRequest
{
    std::string url;
    std::string userAgent; // none when empty
    std::string caFile; // trusted certificates; the system's when empty
    long maxRedirects = 10;
    std::chrono::milliseconds connectTimeout {0}; // libcurl's own when zero
    std::chrono::milliseconds totalTimeout {0}; // none when zero
    // The transfer stops when less than lowSpeedBytes a second arrive for lowSpeedTime.
    long lowSpeedBytes = 0;
    std::chrono::seconds lowSpeedTime {0};
    std::uint64_t maxBodyBytes = 0; // no limit when zero
};

struct HttpResult
{
    bool ok = false; // the whole body arrived with a success status
    bool bodyTooLarge = false; // stopped because the body passed maxBodyBytes
    std::string error; // why it failed, when not ok
};

// Takes the body a block at a time; returns false to stop the transfer.
using HttpBodySink = std::function<bool(const char *data, std::size_t size)>;

// Fetches request.url and hands its body to sink. Never raises; thread-safe.
HttpResult HttpGet(const HttpRequest &request, const HttpBodySink &sink);
