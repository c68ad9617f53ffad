// A local web server for tests, started and stopped by its owner.
#pragma once

#include "test_helpers.h"

#include <sys/types.h>

#include <memory>
#include <string>

namespace testing_helpers {

// The Python test server (test_server.py) on 127.0.0.1, started by the constructor and
// stopped by the destructor.
class TestServer
{
public:
    struct Options
    {
        std::string root; // folder whose files are served
        double delay = 0; // seconds that /slow/... waits
        bool tls = false; // HTTPS with a certificate made for this server
    };

    explicit TestServer(const Options &options);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // "http://127.0.0.1:<port>" or "https://...", without a trailing separator.
    std::string BaseUrl() const;
    // The server's certificate, which is also its own authority (TLS only).
    std::string CertificateFile() const { return FCertificates->Path() + "/cert.pem"; }

private:
    std::unique_ptr<TempDir> FCertificates;
    pid_t FPid = -1;
    int FPort = 0;
    bool FTls = false;
};

// An address on 127.0.0.1 where nothing listens.
std::string DeadServerUrl();

} // namespace testing_helpers
