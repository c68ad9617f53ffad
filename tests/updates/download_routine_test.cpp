/*
 * Checks how DownloadUrlToFile chooses between three ways of fetching a URL: the service's cache,
 * the service's file download and a direct HTTP client. The service and the client are scripted
 * fakes that record their use, and an attempt by the service moves a fake clock instead of taking
 * real time. The global DownloadMode carries the starting way from one call to the next, so the
 * fixture resets it around each test. A table covers modes and timing; separate tests cover
 * remembered modes, repeated failures and an existing target.
 */
#include "ad_inet_tools.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

using namespace testing_helpers;

namespace {

// Succeed returns true and writes the file. SucceedWithoutFile returns true but writes nothing, so
// code that relies on the return value alone is caught out.
enum class Outcome { Fail, Succeed, SucceedWithoutFile };

// The download service as a script: what each way does, and how long each attempt takes
// on the test's clock. Records which ways were used.
class FakeService : public TUrlDownloadService
{
public:
    FakeService(std::chrono::steady_clock::time_point &clock, std::string cacheFolder)
        : FClock(clock)
        , FCacheFolder(std::move(cacheFolder))
    {
    }

    void DeleteCacheEntry(const std::string &url) override { Entries.erase(url); }

    bool DownloadToCacheFile(const std::string &url, std::string &cachedPath) override
    {
        Used += "cache,";
        // FClock refers to the fixture's Now, so a Cost of 2 makes the attempt look two seconds
        // long without any waiting.
        FClock += Cost;
        cachedPath = FCacheFolder + "/entry";
        if (Cache == Outcome::Succeed) {
            WriteFile(cachedPath, "body of " + url);
            Entries.insert(url);
        }
        return Cache != Outcome::Fail;
    }

    bool DownloadToFile(const std::string &url, const std::string &path) override
    {
        Used += "file,";
        FClock += Cost;
        TempFile = path;
        struct stat folder
        {
        };
        // The mode is taken during the call because the folder is gone by the time a test can
        // look. lstat does not follow a link, and a failed call gives 0, which the 0700 check
        // rejects.
        TempFolderMode = ::lstat(std::filesystem::path(path).parent_path().c_str(), &folder) == 0
            ? folder.st_mode & 07777
            : 0;
        if (File == Outcome::Succeed)
            WriteFile(path, "body of " + url);
        return File != Outcome::Fail;
    }

    Outcome Cache = Outcome::Fail;
    Outcome File = Outcome::Fail;
    std::chrono::seconds Cost {0};
    std::string Used;
    std::set<std::string> Entries;
    std::string TempFile;
    unsigned TempFolderMode = 0;

private:
    std::chrono::steady_clock::time_point &FClock;
    std::string FCacheFolder;
};

class FakeDirect : public TDirectHttpClient
{
public:
    std::string Get(const std::string &url, const std::string &userAgent) override
    {
        Used += "direct,";
        Agent = userAgent;
        if (Fails)
            throw std::runtime_error("refused");
        return "direct body of " + url;
    }

    bool Fails = false;
    std::string Used;
    std::string Agent;
};

class Download : public testing::Test
{
protected:
    Download()
    {
        DownloadMode = 0;
        std::filesystem::create_directories(Dir / "tmp");
    }
    ~Download() override { DownloadMode = 0; }

    bool Run(const std::string &url)
    {
        Service.Used.clear();
        Direct.Used.clear();
        return DownloadUrlToFile(url, Target, Ways);
    }
    // Service ways come before the direct one whatever the real order was, so the string proves
    // order only between cache and file.
    std::string Used() const { return Service.Used + Direct.Used; }

    TempDir Dir;
    ScopedEnv Tmp {"TMPDIR", Dir / "tmp"};
    // Must stay above Service, which is given a reference to it; members are built in the order
    // declared here.
    std::chrono::steady_clock::time_point Now {};
    FakeService Service {Now, Dir / "cache"};
    FakeDirect Direct;
    TDownloadWays Ways {Service, Direct, [this] { return Now; }};
    const std::string Target = Dir / "target";
};

struct ModeCase
{
    const char *name;
    int startMode;
    Outcome cache;
    Outcome file;
    int costSeconds;
    const char *url;
    bool directFails;
    bool result;
    int endMode;
    const char *used;
};

// DownloadMode rises only when a way reports success without leaving a file: both service ways
// doing so take it from 0 to 2. A plain failure keeps the mode, and time decides what follows: for
// http, 1 second still leads to the direct way and 2 seconds end the call, while for https even 30
// seconds lead on to it.
const ModeCase ModeCases[] = {
    {"CacheWay", 0, Outcome::Succeed, Outcome::Fail, 0, "http://h/f", false, true, 0, "cache,"},
    {"CacheWithoutFileGoesOnToFileWay", 0, Outcome::SucceedWithoutFile, Outcome::Succeed, 0,
        "http://h/f", false, true, 1, "cache,file,"},
    {"BothWithoutFileGoOnToDirect", 0, Outcome::SucceedWithoutFile, Outcome::SucceedWithoutFile, 0,
        "http://h/f", false, true, 2, "cache,file,direct,"},
    {"ModeOneStartsWithFileWay", 1, Outcome::Succeed, Outcome::Succeed, 0, "http://h/f", false,
        true, 1, "file,"},
    {"ModeTwoUsesOnlyDirect", 2, Outcome::Succeed, Outcome::Succeed, 0, "http://h/f", false, true,
        2, "direct,"},
    {"QuickFailureTriesDirect", 0, Outcome::Fail, Outcome::Fail, 1, "http://h/f", false, true, 0,
        "cache,direct,"},
    {"SlowFailureGivesUp", 0, Outcome::Fail, Outcome::Fail, 2, "http://h/f", false, false, 0,
        "cache,"},
    {"SlowHttpsFailureStillTriesDirect", 0, Outcome::Fail, Outcome::Fail, 30, "https://h/f", false,
        true, 0, "cache,direct,"},
    {"QuickFailureOfFileWayTriesDirect", 1, Outcome::Fail, Outcome::Fail, 1, "http://h/f", false,
        true, 1, "file,direct,"},
    {"SlowFailureOfFileWayGivesUp", 1, Outcome::Fail, Outcome::Fail, 3, "http://h/f", false, false,
        1, "file,"},
    {"DirectFailureIsFalse", 2, Outcome::Fail, Outcome::Fail, 0, "http://h/f", true, false, 2,
        "direct,"},
};

class DownloadModes : public Download, public testing::WithParamInterface<ModeCase>
{
};

TEST_P(DownloadModes, WayAndModeChange)
{
    const ModeCase &c = GetParam();
    DownloadMode = c.startMode;
    Service.Cache = c.cache;
    Service.File = c.file;
    Service.Cost = std::chrono::seconds(c.costSeconds);
    Direct.Fails = c.directFails;

    EXPECT_EQ(Run(c.url), c.result);
    EXPECT_EQ(DownloadMode, c.endMode);
    EXPECT_EQ(Used(), c.used);
    if (c.result) {
        // The direct client prefixes its body, so the content shows which way filled the target.
        const std::string way = Used().ends_with("direct,") ? "direct " : "";
        EXPECT_EQ(ReadFile(Target), way + "body of " + c.url);
    } else {
        EXPECT_FALSE(Exists(Target));
    }
    // Nothing is left behind: no cached copy, no cache entry, no temporary file.
    EXPECT_FALSE(Exists(Dir / "cache/entry"));
    EXPECT_TRUE(Service.Entries.empty());
    // TempFile stays empty in cases that do not reach the file way.
    if (!Service.TempFile.empty()) {
        // In a folder of its own below the temporary folder, that no other user may write in.
        EXPECT_EQ(Service.TempFile.rfind(Dir / "tmp/brimwick-", 0), 0u) << Service.TempFile;
        EXPECT_EQ(Service.TempFolderMode, 0700u);
        EXPECT_FALSE(Exists(std::filesystem::path(Service.TempFile).parent_path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadModes, testing::ValuesIn(ModeCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Download, LaterCallsStartWithTheWayReached)
{
    Service.Cache = Outcome::SucceedWithoutFile;
    Service.File = Outcome::SucceedWithoutFile;
    ASSERT_TRUE(Run("http://h/1"));
    std::filesystem::remove(Target);
    Service.Cache = Outcome::Succeed;
    Service.File = Outcome::Succeed;
    EXPECT_TRUE(Run("http://h/2"));
    EXPECT_EQ(Used(), "direct,");
}

TEST_F(Download, FailuresDoNotChangeTheMode)
{
    // The direct way would succeed here, so the slow cost is what makes each run false: at 1
    // second the call would go on to it and return true.
    Service.Cost = std::chrono::seconds(5);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Run("http://h/f"));
    EXPECT_EQ(DownloadMode, 0);
}

TEST_F(Download, ExistingTargetIsAnErrorForTheCaller)
{
    WriteFile(Target, "old");
    Service.Cache = Outcome::Succeed;
    EXPECT_THROW(Run("http://h/f"), std::filesystem::filesystem_error);
    EXPECT_EQ(ReadFile(Target), "old");
    // The cached copy is removed even though the call ends in an exception.
    EXPECT_FALSE(Exists(Dir / "cache/entry"));
}

} // namespace
