// The program's one HTTP client: GET over http or https with one set of safety rules.
#include "http_client.h"

#include <curl/curl.h>

#include <memory>

namespace {

// libcurl's process-wide set-up, made before the first request and undone at exit.
class CurlGlobal
{
public:
    // The outcome is kept because the destructor must undo only a set-up that succeeded.
    CurlGlobal()
        : FOk(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
    {
    }
    ~CurlGlobal()
    {
        if (FOk)
            curl_global_cleanup();
    }
    CurlGlobal(const CurlGlobal &) = delete;
    CurlGlobal &operator=(const CurlGlobal &) = delete;
    bool Ok() const { return FOk; }

private:
    bool FOk;
};

bool CurlReady()
{
    // A local static is built once, on the first call, even when several threads arrive together.
    // A failed set-up is remembered too: later requests fail at once without another try.
    static const CurlGlobal global;
    return global.Ok();
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// The state of one HttpGet call, which libcurl hands back to WriteBody as its target pointer. The
// sink is only referred to, so it must live until the transfer ends.
struct Transfer
{
    const HttpBodySink &sink;
    std::uint64_t maxBodyBytes;
    std::uint64_t received = 0;
    bool tooLarge = false;
};

// libcurl calls this for each block of the body. Returning a count other than the block's size
// makes it abandon the transfer, which is how both the size limit and the sink stop it.
std::size_t WriteBody(char *data, std::size_t size, std::size_t count, void *target)
{
    auto &transfer = *static_cast<Transfer *>(target);
    const std::size_t bytes = size * count;
    // The check comes before the sink sees the block. With a limit of 1000 and 900 bytes received,
    // a block of 100 passes, while one of 200 is refused whole and the sink has had 900.
    if (transfer.maxBodyBytes != 0 && transfer.received + bytes > transfer.maxBodyBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.received += bytes;
    // No exception may pass through libcurl's C frames: a sink that throws stops the transfer.
    try {
        return transfer.sink(data, bytes) ? bytes : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

HttpResult HttpGet(const HttpRequest &request, const HttpBodySink &sink)
{
    HttpResult result;
    if (!CurlReady()) {
        result.error = "the network library could not be initialised";
        return result;
    }
    CurlHandle curl(curl_easy_init());
    if (!curl) {
        result.error = "the network library could not be initialised";
        return result;
    }
    Transfer transfer {sink, request.maxBodyBytes};
    // Starts empty, so that an empty text after a failure means libcurl left no message of its
    // own.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    if (!request.userAgent.empty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, request.maxRedirects);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, request.caFile.c_str());
    if (request.connectTimeout.count() > 0)
        curl_easy_setopt(
            c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    if (request.totalTimeout.count() > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    if (request.lowSpeedBytes > 0 && request.lowSpeedTime.count() > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, request.lowSpeedBytes);
        curl_easy_setopt(
            c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.lowSpeedTime.count()));
    }
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process when
    // requests run in several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Makes a status of 400 or above fail the transfer, so that an error page is not handed to the
    // sink as the body.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    const CURLcode rc = curl_easy_perform(c);
    // Tested before the result code, since libcurl reports this stop merely as a write error.
    if (transfer.tooLarge) {
        result.bodyTooLarge = true;
        result.error = "the body is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
        return result;
    }
    if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
        // Also an address, or a redirect, to another scheme than http or https.
        result.error = "only http and https addresses are fetched";
        return result;
    }
    if (rc != CURLE_OK) {
        // A transfer stopped by the sink, by returning false or by throwing, also ends here.
        result.error = *errorText ? errorText : curl_easy_strerror(rc);
        return result;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Catches what the fail-on-error option lets through, such as 304. The sink may already have
    // received a body by then, so its data counts only when ok is true.
    if (status < 200 || status > 299) {
        result.error = "HTTP status " + std::to_string(status);
        return result;
    }
    result.ok = true;
    return result;
}
