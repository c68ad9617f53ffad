#include "ad_inet_tools.h"

#include "file_path.h"
#include "shfolders.h"
#include "text.h"
#include "utils.h"

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

int DownloadMode = 0;

namespace {

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct CurlListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

using TBodySink = std::function<bool(const char *data, std::size_t size)>;

std::size_t WriteToSink(char *data, std::size_t size, std::size_t count, void *sink)
{
    const std::size_t bytes = size * count;
    return (*static_cast<TBodySink *>(sink))(data, bytes) ? bytes : 0;
}

// Fetches url with GET and hands the body to sink; raises std::runtime_error for any
// failure of the transfer, the sink or the TLS checks, and for a status other than 2xx.
void CurlFetch(
    const std::string &url, const std::string &userAgent, const std::string &caFile, TBodySink sink)
{
    CurlHandle curl(curl_easy_init());
    if (!curl)
        throw std::runtime_error("libcurl could not be initialised");
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
    // The window waits for the answer: a dead server must not hold it for long.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
    // A server that takes the connection and then says nothing must not hold it either.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        throw std::runtime_error(url + ": " + (*errorText ? errorText : curl_easy_strerror(rc)));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        throw std::runtime_error(url + ": HTTP status " + std::to_string(status));
}

// Fetches url into path; a failed fetch leaves no file there.
bool FetchToFile(const std::string &url, const std::string &path, const std::string &caFile)
{
    try {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        CurlFetch(url, DirectClientUserAgent, caFile, [&](const char *data, std::size_t size) {
            return static_cast<bool>(out.write(data, static_cast<std::streamsize>(size)));
        });
        out.close();
        if (out)
            return true;
    } catch (const std::exception &) {
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return false;
}

void RemoveFile(const std::string &path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// Removes a downloaded intermediate file however the step that uses it ends.
class TRemoveOnExit
{
public:
    explicit TRemoveOnExit(std::string path)
        : FPath(std::move(path))
    {
    }
    ~TRemoveOnExit() { RemoveFile(FPath); }
    TRemoveOnExit(const TRemoveOnExit &) = delete;
    TRemoveOnExit &operator=(const TRemoveOnExit &) = delete;

private:
    std::string FPath;
};

// Copies without overwriting; raises std::filesystem::filesystem_error when that fails.
void CopyNoOverwrite(const std::string &from, const std::string &to)
{
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::none);
}

// <temporary folder>/XXXXXXXX.XXX with random letters and digits.
std::string RandomTempName()
{
    static constexpr char Chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    auto randomText = [](int length) {
        std::string s;
        for (int i = 0; i < length; ++i)
            s += Chars[RandomInt(static_cast<int>(sizeof Chars - 1))];
        return s;
    };
    return TempFolder() + randomText(8) + "." + randomText(3);
}

bool DirectDownload(const std::string &url, const std::string &fileName, TDownloadWays &ways)
{
    try {
        return WriteFileAtomically(fileName, ways.Direct.Get(url, DirectClientUserAgent));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

TCurlDownloadService::TCurlDownloadService(std::string cacheFolder, std::string caFile)
    : FCacheFolder(std::move(cacheFolder))
    , FCaFile(std::move(caFile))
{
    if (FCacheFolder.empty())
        FCacheFolder = GetSpecialFolder(CSIDL_INTERNET_CACHE) + "/Fernhale/Brimwick/downloads";
}

std::string TCurlDownloadService::CacheFileFor(const std::string &url) const
{
    // FNV-1a: a stable name for the address across runs.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return FCacheFolder + "/" + name;
}

void TCurlDownloadService::DeleteCacheEntry(const std::string &url)
{
    RemoveFile(CacheFileFor(url));
}

bool TCurlDownloadService::DownloadToCacheFile(const std::string &url, std::string &cachedPath)
{
    std::error_code ec;
    std::filesystem::create_directories(FCacheFolder, ec);
    const std::string path = CacheFileFor(url);
    // The entry appears only when complete.
    const std::string partial = path + ".part";
    if (!FetchToFile(url, partial, FCaFile))
        return false;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        RemoveFile(partial);
        return false;
    }
    cachedPath = path;
    return true;
}

bool TCurlDownloadService::DownloadToFile(const std::string &url, const std::string &path)
{
    return FetchToFile(url, path, FCaFile);
}

TCurlHttpClient::TCurlHttpClient(std::string caFile)
    : FCaFile(std::move(caFile))
{
}

std::string TCurlHttpClient::Get(const std::string &url, const std::string &userAgent)
{
    std::string body;
    CurlFetch(url, userAgent, FCaFile, [&](const char *data, std::size_t size) {
        body.append(data, size);
        return true;
    });
    return body;
}

bool DownloadUrlToFile(const std::string &url, const std::string &fileName)
{
    TCurlDownloadService service;
    TCurlHttpClient direct;
    TDownloadWays ways {service, direct};
    return DownloadUrlToFile(url, fileName, ways);
}

bool DownloadUrlToFile(const std::string &url, const std::string &fileName, TDownloadWays &ways)
{
    bool downloaded = false;
    auto start = ways.Now();
    if (DownloadMode == 0) {
        ways.Service.DeleteCacheEntry(url);
        std::string cached;
        if (ways.Service.DownloadToCacheFile(url, cached)) {
            if (filepath::FileExists(cached)) {
                const TRemoveOnExit removeCached(cached);
                CopyNoOverwrite(cached, fileName);
                downloaded = true;
            } else {
                DownloadMode = 1;
            }
            ways.Service.DeleteCacheEntry(url);
        }
    }
    if (DownloadMode == 1 && !downloaded) {
        start = ways.Now();
        const std::string temp = RandomTempName();
        const TRemoveOnExit removeTemp(temp);
        ways.Service.DeleteCacheEntry(url);
        if (ways.Service.DownloadToFile(url, temp)) {
            if (filepath::FileExists(temp)) {
                CopyNoOverwrite(temp, fileName);
                downloaded = true;
                ways.Service.DeleteCacheEntry(url);
            } else {
                DownloadMode = 2;
            }
        }
    }
    if (DownloadMode == 2)
        return DirectDownload(url, fileName, ways);
    if (downloaded)
        return true;
    if (text::StartsWith(url, "https:/"))
        return DirectDownload(url, fileName, ways);
    if (ways.Now() - start >= DirectClientFallbackLimit)
        return false;
    return DirectDownload(url, fileName, ways);
}
