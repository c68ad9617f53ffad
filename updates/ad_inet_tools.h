// Downloads a file from an address, through the download service or directly.
#pragma once

#include <chrono>
#include <functional>
#include <string>

// The program's one internet operation, DownloadUrlToFile, and the ways it downloads.
//
// Three ways, tried in this order: the download service through its cache, the download
// service into a temporary file, and the direct HTTP client. DownloadMode remembers the way
// in use for the rest of the process: a service way that reports success without producing
// its file is not used again.

// 0: service through its cache; 1: service into a temporary file; 2: direct client only.
// Starts at 0 and only rises.
extern int DownloadMode;

// Sent by the direct client with every request.
inline constexpr const char *DirectClientUserAgent
    = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 10.0; WOW64; Trident/7.0; .NET4.0C; "
      ".NET4.0E; .NET CLR 2.0.50727; .NET CLR 3.0.30729; .NET CLR 3.5.30729; Zoom 3.6.0)";

// A failed download service attempt that took this long is not followed by the direct
// client (unless the address is https).
inline constexpr std::chrono::seconds DirectClientFallbackLimit {2};

// The download service of the system: fetches addresses through a cache or into a file.
class TUrlDownloadService
{
public:
    virtual ~TUrlDownloadService() = default;
    // Drops any cached copy of url; there may be none.
    virtual void DeleteCacheEntry(const std::string &url) = 0;
    // Fetches url through the cache: true with cachedPath naming the cached copy.
    virtual bool DownloadToCacheFile(const std::string &url, std::string &cachedPath) = 0;
    // Fetches url into path: true once the body has been written there.
    virtual bool DownloadToFile(const std::string &url, const std::string &path) = 0;
};

// The direct HTTP client: GET with a given user agent, body in memory; raises an error for
// any failure or a status other than success.
class TDirectHttpClient
{
public:
    virtual ~TDirectHttpClient() = default;
    virtual std::string Get(const std::string &url, const std::string &userAgent) = 0;
};

// The download service on libcurl, with a cache of its own: one file per address in
// <internet cache>/Fernhale/Brimwick/downloads unless a cache folder is given.
class TCurlDownloadService : public TUrlDownloadService
{
public:
    explicit TCurlDownloadService(std::string cacheFolder = {}, std::string caFile = {});
    void DeleteCacheEntry(const std::string &url) override;
    bool DownloadToCacheFile(const std::string &url, std::string &cachedPath) override;
    bool DownloadToFile(const std::string &url, const std::string &path) override;
    std::string CacheFileFor(const std::string &url) const;

private:
    std::string FCacheFolder;
    std::string FCaFile;
};

// The direct client on libcurl. Both go through the shared HTTP client, which verifies
// certificates and host names against the system's trusted certificates (or caFile when
// given), requires TLS 1.2 or later and follows redirects between http and https only.
class TCurlHttpClient : public TDirectHttpClient
{
public:
    explicit TCurlHttpClient(std::string caFile = {});
    std::string Get(const std::string &url, const std::string &userAgent) override;

private:
    std::string FCaFile;
};

// What DownloadUrlToFile works with; the plain overload uses the libcurl ways and the
// steady clock.
struct TDownloadWays
{
    TUrlDownloadService &Service;
    TDirectHttpClient &Direct;
    std::function<std::chrono::steady_clock::time_point()> Now = std::chrono::steady_clock::now;
};

// True when the body found at url has been stored as fileName, which must not exist
// beforehand. Shows no message; failures give false, except an error while copying a
// downloaded file to fileName (for example because it exists), which is raised.
bool DownloadUrlToFile(const std::string &url, const std::string &fileName);
bool DownloadUrlToFile(const std::string &url, const std::string &fileName, TDownloadWays &ways);
