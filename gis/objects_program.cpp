// Runs brimwick-objects, which writes the layer of faulty objects, for either front end.
#include "objects_program.h"

#include "file_descriptor.h"
#include "file_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <ostream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Finds the helper program and runs it as a child process, feeding it the request through a socket
// and copying its standard error to the caller's stream. The order in ExportFaultyObjects matters:
// spawn, close the child's ends here, send and shut down the request, drain the messages, and only
// then wait for the exit status. Child and SpawnActions release the process and the spawn actions
// on early returns.
extern char **environ;

namespace {

// Stops the child's pid being left a zombie on every road out.
class Child
{
public:
    explicit Child(pid_t pid)
        : FPid(pid)
    {
    }
    ~Child()
    {
        if (FPid > 0)
            Wait();
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // The exit status, or -1 when it did not exit normally.
    int Wait()
    {
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) { }
        // Marks the child as reaped, so that the destructor does not wait again for a pid the
        // system may have given to another process.
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t FPid;
};

// Actions of posix_spawn, destroyed once.
class SpawnActions
{
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&FActions); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&FActions); }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
    posix_spawn_file_actions_t *Get() { return &FActions; }

private:
    posix_spawn_file_actions_t FActions;
};

} // namespace

std::string FindObjectsProgram()
{
    // For a program in /usr/bin the first try is /usr/bin/brimwick-objects; lexically_normal drops
    // the "." and folds ".." without looking at the disk.
    for (const char *folder : {".", BRIMWICK_LIBEXECDIR_FROM_BINDIR "/brimwick"}) {
        const std::string program
            = (std::filesystem::path(filepath::ProgramDir()) / folder / "brimwick-objects")
                  .lexically_normal()
                  .string();
        if (::access(program.c_str(), X_OK) == 0)
            return program;
    }
    return {};
}

bool ExportFaultyObjects(const std::string &program, const std::string &layerPath,
    const std::vector<FileFindings> &files, std::ostream &err, std::string_view caller)
{
    int request[2];
    int messages[2];
    // Close-on-exec keeps these descriptors out of the child; the copies that dup2 makes as its
    // standard input and error do not carry the flag and stay open.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, request) != 0) {
        err << caller << ": cannot start " << program << ": " << std::strerror(errno) << '\n';
        return false;
    }
    const FileDescriptor requestOurs(request[0]);
    std::optional<FileDescriptor> requestTheirs(std::in_place, request[1]);
    if (::pipe2(messages, O_CLOEXEC) != 0) {
        err << caller << ": cannot start " << program << ": " << std::strerror(errno) << '\n';
        return false;
    }
    const FileDescriptor messagesOurs(messages[0]);
    std::optional<FileDescriptor> messagesTheirs(std::in_place, messages[1]);
    SpawnActions actions;
    ::posix_spawn_file_actions_adddup2(actions.Get(), request[1], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(actions.Get(), messages[1], STDERR_FILENO);
    const std::string outArgument = "--out=" + layerPath;
    char *argv[]
        = {const_cast<char *>(program.c_str()), const_cast<char *>(outArgument.c_str()), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, hence strerror(spawned)
    // below.
    const int spawned = ::posix_spawn(&pid, program.c_str(), actions.Get(), nullptr, argv, environ);
    if (spawned != 0) {
        err << caller << ": cannot start " << program << ": " << std::strerror(spawned) << '\n';
        return false;
    }
    Child child(pid);
    // While this process held a write end of the messages pipe, the read loop below would never
    // see its end.
    requestTheirs.reset();
    messagesTheirs.reset();
    // The program reads the whole request before it says anything.
    const std::string requestBytes = WriteObjectRequest(files);
    // The shutdown that follows gives the child its end of input; without it the child would go on
    // reading while this process waits for its messages.
    const bool sent = SendAll(request[0], requestBytes.data(), requestBytes.size());
    ::shutdown(request[0], SHUT_WR);
    char buffer[4096];
    // Drained before Wait, because a child blocked on a full pipe could not exit.
    for (ssize_t n; (n = ::read(messagesOurs.Get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        err.write(buffer, n);
    }
    const int status = child.Wait();
    if (!sent && status == 0)
        return false;
    if (status < 0)
        err << caller << ": " << program << " stopped before it wrote the layer\n";
    // Status 1, a layer written with some files left out, gives false as well.
    return status == 0;
}
