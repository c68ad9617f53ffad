/*
 * Validates one-element documents whose schema has to be fetched over the network, and checks the
 * verdict, the reasons given, the time taken and the memory used. Each test makes a temporary
 * directory, starts a TestServer over it and passes an address to ValidateWithSchemaAt, which
 * writes the document and returns what ValidateFile found. The directory is declared before the
 * server and so outlives it. Failed fetches come back as issues in the result.
 */
#include "test_helpers.h"
#include "test_server.h"
#include "validator.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using testing_helpers::DeadServerUrl;
using testing_helpers::PeakResidentKilobytes;
using testing_helpers::TempDir;
using testing_helpers::TestServer;

const std::string IntSchema = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                              "<xs:element name=\"r\" type=\"xs:int\"/></xs:schema>";

// Validates a document whose schema lies at location, allowing the fetch that many seconds.
ValidationResult ValidateWithSchemaAt(
    const TempDir &dir, const std::string &location, const std::string &value, int seconds = 20)
{
    // The location goes into the attribute unescaped, so it must hold no quote, ampersand or
    // less-than sign. Each call overwrites the doc.xml of the call before.
    const std::string doc = dir.Write("doc.xml",
        "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\""
            + location + "\">" + value + "</r>");
    ValidationOptions options;
    options.remoteTimeoutSeconds = seconds;
    return ValidateFile(doc, options);
}

std::string Reasons(const ValidationResult &result)
{
    std::string all;
    for (const auto &issue : result.issues)
        all += issue.reason + "\n";
    return all;
}

TEST(RemoteSchema, FetchedSchemaValidatesTheDocument)
{
    TempDir dir;
    dir.Write("www/r.xsd", IntSchema);
    TestServer server({dir.Path() + "/www"});
    EXPECT_TRUE(ValidateWithSchemaAt(dir, server.BaseUrl() + "/r.xsd", "12").Valid());
    // A value that is no xs:int gives exactly one issue, which shows that the schema was applied
    // and not just skipped; "12" alone would not tell.
    const auto bad = ValidateWithSchemaAt(dir, server.BaseUrl() + "/r.xsd", "dwanaście");
    ASSERT_EQ(bad.issues.size(), 1u) << Reasons(bad);
    EXPECT_EQ(bad.issues[0].line, 1);
}

TEST(RemoteSchema, SlowServerEndsAtTheTimeLimit)
{
    TempDir dir;
    dir.Write("www/r.xsd", IntSchema);
    TestServer server({dir.Path() + "/www", 30});
    const auto start = std::chrono::steady_clock::now();
    const auto result = ValidateWithSchemaAt(dir, server.BaseUrl() + "/slow/r.xsd", "12", 1);
    // With a limit of 1 second this leaves 4 for everything else, while a wait as long as the
    // helper's default of 20 would fail.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(result.Valid());
    ASSERT_FALSE(result.issues.empty());
    // rfind from position 0 can match only at the very start, so 0 means the reason begins with
    // this text.
    EXPECT_EQ(result.issues[0].reason.rfind("unable to fetch the schema document", 0), 0u)
        << Reasons(result);
}

TEST(RemoteSchema, OnlyHttpAndHttpsAreFetchedAlsoAfterARedirect)
{
    TempDir dir;
    TestServer server({dir.Path()});
    // Where nothing listens, a fetch that went ahead would fail to connect instead.
    const std::string ftp = "ftp" + DeadServerUrl().substr(4) + "/r.xsd";
    // The first address is refused as given; the second starts as http and turns to ftp only in
    // the server's answer, so the scheme has to be checked again after the redirect.
    for (const std::string &location : {ftp, server.BaseUrl() + "/redirect?to=" + ftp}) {
        const auto result = ValidateWithSchemaAt(dir, location, "12");
        EXPECT_FALSE(result.Valid()) << location;
        EXPECT_NE(
            Reasons(result).find("only http and https addresses are fetched"), std::string::npos)
            << location << "\n"
            << Reasons(result);
    }
}

TEST(RemoteSchema, EndlessBodyStopsAtTheSizeLimit)
{
    TempDir dir;
    TestServer server({dir.Path()});
    const long before = PeakResidentKilobytes();
    const auto start = std::chrono::steady_clock::now();
    const auto result = ValidateWithSchemaAt(dir, server.BaseUrl() + "/endless", "12", 15);
    // The fetch itself may take 15 seconds, so ending sooner means that the size stopped it, not
    // the clock.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_NE(Reasons(result).find("the schema document is larger than the limit of 64 MB"),
        std::string::npos)
        << Reasons(result);
    EXPECT_FALSE(result.Valid());
    // The body kept in memory stops at the limit (AddressSanitizer keeps freed blocks a while and
    // pads every block, so it is given twice the room).
#if defined(__SANITIZE_ADDRESS__)
    constexpr long roomKilobytes = 400L * 1024;
#else
    constexpr long roomKilobytes = 200L * 1024;
#endif
    EXPECT_LT(PeakResidentKilobytes() - before, roomKilobytes);
}

} // namespace
