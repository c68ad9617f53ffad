// Downloads a file from an address, through the download service or directly.
#include "ad_inet_tools.h"

#include "debug_log.h"
#include "file_descriptor.h"
#include "file_io.h"
#include "file_path.h"
#include "http_client.h"
#include "shfolders.h"
#include "temp_folder.h"
#include "text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

int DownloadMode = 0;

namespace {

// Fetches url with GET and hands the body to sink; raises std::runtime_error for any
// failure of the transfer, the sink or the TLS checks, and for a status other than 2xx.
void FetchBody(const std::string &url, const std::string &userAgent, const std::string &caFile,
    const HttpBodySink &sink)
{
    HttpRequest request;
    request.url = url;
    request.userAgent = userAgent;
    request.caFile = caFile;
    // The window waits for the answer: a dead server must not hold it for long.
    request.connectTimeout = std::chrono::seconds(5);
    // A server that takes the connection and then says nothing must not hold it either.
    request.totalTimeout = std::chrono::seconds(10);
    request.lowSpeedBytes = 1;
    request.lowSpeedTime = std::chrono::seconds(30);
    const HttpResult result = HttpGet(request, sink);
    if (!result.ok)
        throw std::runtime_error(url + ": " + result.error);
}

// Fetches url into a new file at path, created exclusively with mode 0600: a file or a
// symbolic link already there is never written through. A failed fetch leaves no file there.
bool FetchToFile(const std::string &url, const std::string &path, const std::string &caFile)
{
    bool written = false;
    {
        const FileDescriptor out(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.Get() < 0)
            return false;
        try {
            FetchBody(url, DirectClientUserAgent, caFile, [&](const char *data, std::size_t size) {
                return WriteAll(out.Get(), data, size);
            });
            written = ::fsync(out.Get()) == 0;
        } catch (const std::exception &) {
            // The partial file is removed below and the download reported as failed.
            DebugLogCaught("Download failed", url);
        }
    }
    if (!written) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return written;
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

bool DirectDownload(const std::string &url, const std::string &fileName, TDownloadWays &ways)
{
    try {
        return WriteFileAtomically(fileName, ways.Direct.Get(url, DirectClientUserAgent));
    } catch (const std::exception &) {
        // The caller tries the next way, or reports no connection.
        DebugLogCaught("Download failed", url);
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
    // The entry appears only when complete; a part left by an interrupted run goes first.
    const std::string partial = path + ".part";
    RemoveFile(partial);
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
    FetchBody(url, userAgent, FCaFile, [&](const char *data, std::size_t size) {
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
        // A folder of its own: no other user can have put a link where the file will be.
        const TTempFolder folder;
        const std::string temp = folder.FilePath("download");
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
