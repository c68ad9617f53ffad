// A local web server for tests, started and stopped by its owner.
#include "test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

extern char **environ;

namespace testing_helpers {

namespace {

// Closes a file descriptor at the end of the scope.
class Fd
{
public:
    explicit Fd(int fd = -1)
        : FFd(fd)
    {
    }
    ~Fd()
    {
        if (FFd >= 0)
            close(FFd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// Reads one line from fd, waiting at most timeoutMs for all of it.
std::string ReadLine(int fd, int timeoutMs)
{
    std::string line;
    char c;
    while (true) {
        pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0 || read(fd, &c, 1) != 1 || c == '\n')
            return line;
        line += c;
    }
}

} // namespace

TestServer::TestServer(const Options &options)
    : FTls(options.tls)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    Fd readEnd(pipeFds[0]);
    Fd writeEnd(pipeFds[1]);

    std::vector<std::string> args = {BRIMWICK_TEST_PYTHON, BRIMWICK_TEST_SERVER_SCRIPT, "--root",
        options.root, "--delay", std::to_string(options.delay)};
    if (options.tls) {
        FCertificates = std::make_unique<TempDir>();
        args.push_back("--tls");
        args.push_back(FCertificates->Path());
    }
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    const int rc = posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error(std::string("cannot start ") + BRIMWICK_TEST_PYTHON);

    // Making a certificate takes a moment; a server that says nothing in time has failed.
    const std::string line = ReadLine(readEnd.Get(), 30000);
    if (line.rfind("PORT ", 0) != 0) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
        throw std::runtime_error("test server did not start: '" + line + "'");
    }
    FPort = std::stoi(line.substr(5));
}

TestServer::~TestServer()
{
    // The server exits on SIGTERM. Once in a while it went on serving after one, and the test
    // waited for it for ever; a server still there after a few seconds is killed.
    kill(FPid, SIGTERM);
    for (int waited = 0; waited < 100; ++waited) {
        if (waitpid(FPid, nullptr, WNOHANG) == FPid)
            return;
        usleep(50 * 1000);
    }
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
}

std::string TestServer::BaseUrl() const
{
    return std::string(FTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(FPort);
}

std::string DeadServerUrl()
{
    // A port the system has just handed out and taken back is free.
    Fd s(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(s.Get(), reinterpret_cast<sockaddr *>(&address), size) != 0
        || getsockname(s.Get(), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        throw std::runtime_error("no free port");
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

} // namespace testing_helpers
