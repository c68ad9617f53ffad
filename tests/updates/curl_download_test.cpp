/*
 * Checks downloads over HTTP and HTTPS against a local test server. The same files are fetched
 * through three layers: TCurlHttpClient returns the body and throws on failure, while
 * TCurlDownloadService and DownloadUrlToFile write to disk and report failure by returning false.
 * After a download the tests also look at what is left in the target, cache and temporary folders.
 * The global DownloadMode is shared, so the fixture sets it to 0 before and after a test.
 */
#include "ad_inet_tools.h"
#include "test_helpers.h"
#include "test_server.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testing_helpers;

namespace {

class Curl : public testing::Test
{
protected:
    Curl()
    {
        // The members are ready before this body runs, so Root can already be used here.
        DownloadMode = 0;
        WriteFile(Root + "/info.txt", "2024\r\nhttps://example.org/\r\n");
    }
    ~Curl() override { DownloadMode = 0; }

    // Files in a folder, recursively.
    std::size_t FilesUnder(const std::string &folder) const
    {
        std::size_t n = 0;
        std::error_code ec;
        // With the error code, a folder that does not exist gives an empty walk and a count of 0
        // instead of an exception.
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, ec))
            n += entry.is_regular_file() ? 1 : 0;
        return n;
    }

    // Must stay before Root, which is built from it.
    IsolatedUser Dir;
    const std::string Root = Dir / "www";
};

TEST_F(Curl, DirectClientGetsBodyWithTheUserAgent)
{
    TestServer server({Root});
    TCurlHttpClient client;
    EXPECT_EQ(client.Get(server.BaseUrl() + "/info.txt", "x"), "2024\r\nhttps://example.org/\r\n");
    // The server answers this path with the user agent it was sent, so the body shows what went
    // over the wire.
    EXPECT_EQ(client.Get(server.BaseUrl() + "/agent", DirectClientUserAgent),
        "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 10.0; WOW64; Trident/7.0; .NET4.0C; "
        ".NET4.0E; .NET CLR 2.0.50727; .NET CLR 3.0.30729; .NET CLR 3.5.30729; Zoom 3.6.0)");
}

TEST_F(Curl, DirectClientRaisesForErrorStatusAndDeadServer)
{
    TestServer server({Root});
    TCurlHttpClient client;
    // A missing file, an error status and a server that does not answer must all end in an
    // exception, so an error page is not taken for a body.
    for (const std::string &url : {server.BaseUrl() + "/missing.txt",
             server.BaseUrl() + "/error/info.txt", DeadServerUrl() + "/x"})
        EXPECT_THROW(client.Get(url, DirectClientUserAgent), std::runtime_error) << url;
}

TEST_F(Curl, HttpsNeedsATrustedCertificate)
{
    TestServer server({Root, 0, true});
    const std::string url = server.BaseUrl() + "/info.txt";
    // This client is given the server's own certificate file, which shows that the server works
    // and that the refusals below come from the certificate.
    TCurlHttpClient trusting(server.CertificateFile());
    EXPECT_EQ(trusting.Get(url, DirectClientUserAgent), "2024\r\nhttps://example.org/\r\n");

    TCurlHttpClient system;
    EXPECT_THROW(system.Get(url, DirectClientUserAgent), std::runtime_error);
    std::string cached;
    // The service and the function are given no certificate file, so they must refuse as well, and
    // no target may be left behind.
    EXPECT_FALSE(TCurlDownloadService().DownloadToCacheFile(url, cached));
    EXPECT_FALSE(DownloadUrlToFile(url, Dir / "target"));
    EXPECT_FALSE(Exists(Dir / "target"));
}

TEST_F(Curl, ServiceCachesUnderTheCacheFolder)
{
    TestServer server({Root});
    TCurlDownloadService service;
    const std::string url = server.BaseUrl() + "/info.txt";
    std::string cached;
    // Asserted because the checks below use the path that this call fills in.
    ASSERT_TRUE(service.DownloadToCacheFile(url, cached));
    EXPECT_EQ(cached.rfind(Dir / "cache/Fernhale/Brimwick/downloads/", 0), 0u) << cached;
    EXPECT_EQ(ReadFile(cached), "2024\r\nhttps://example.org/\r\n");
    // The entry is found by its URL; the caller does not pass the path.
    service.DeleteCacheEntry(url);
    EXPECT_FALSE(Exists(cached));

    EXPECT_FALSE(service.DownloadToCacheFile(server.BaseUrl() + "/missing.txt", cached));
    EXPECT_FALSE(service.DownloadToFile(server.BaseUrl() + "/missing.txt", Dir / "x"));
    EXPECT_FALSE(Exists(Dir / "x"));
    // Covers both the entry deleted above and the failed downloads, which must not leave partial
    // files.
    EXPECT_EQ(FilesUnder(Dir / "cache"), 0u);
}

TEST_F(Curl, ServiceNeverWritesThroughWhatLiesAtItsTarget)
{
    TestServer server({Root});
    TCurlDownloadService service;
    const std::string url = server.BaseUrl() + "/info.txt";
    WriteFile(Dir / "victim", "keep");
    std::filesystem::create_symlink(Dir / "victim", Dir / "link");
    WriteFile(Dir / "planted", "old");
    // Whatever already has the target's name makes the download fail, be it a link or a plain
    // file. The old contents are compared afterwards because a false result alone would not show
    // that nothing was written.
    EXPECT_FALSE(service.DownloadToFile(url, Dir / "link"));
    EXPECT_FALSE(service.DownloadToFile(url, Dir / "planted"));
    EXPECT_EQ(ReadFile(Dir / "victim"), "keep");
    EXPECT_EQ(ReadFile(Dir / "planted"), "old");

    // The same URL works with an unused name, so the refusals above were due to the targets.
    ASSERT_TRUE(service.DownloadToFile(url, Dir / "fresh"));
    EXPECT_EQ(ReadFile(Dir / "fresh"), "2024\r\nhttps://example.org/\r\n");
    // Exactly 0600: the group and others get no access to the file.
    EXPECT_EQ(std::filesystem::status(Dir / "fresh").permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(Curl, DownloadLeavesOnlyTheTarget)
{
    TestServer server({Root});
    ASSERT_TRUE(DownloadUrlToFile(server.BaseUrl() + "/info.txt", Dir / "target"));
    EXPECT_EQ(ReadFile(Dir / "target"), "2024\r\nhttps://example.org/\r\n");
    // The body may pass through other folders on its way, but no copy may stay there.
    EXPECT_EQ(FilesUnder(Dir / "cache"), 0u);
    EXPECT_EQ(FilesUnder(Dir / "tmp"), 0u);
    EXPECT_EQ(DownloadMode, 0);
}

TEST_F(Curl, SlowAnswerStillArrives)
{
    // The second value delays the answer to the /slow/ path, and the download must wait for it.
    TestServer server({Root, 2.5});
    EXPECT_TRUE(DownloadUrlToFile(server.BaseUrl() + "/slow/info.txt", Dir / "target"));
    EXPECT_EQ(ReadFile(Dir / "target"), "2024\r\nhttps://example.org/\r\n");
}

TEST_F(Curl, MissingFileAndDeadServerFail)
{
    TestServer server({Root});
    EXPECT_FALSE(DownloadUrlToFile(server.BaseUrl() + "/missing.txt", Dir / "target"));
    // Here no answer comes at all, unlike the error status above; both must give false and create
    // no target.
    EXPECT_FALSE(DownloadUrlToFile(DeadServerUrl() + "/info.txt", Dir / "target"));
    EXPECT_FALSE(Exists(Dir / "target"));
}

} // namespace
