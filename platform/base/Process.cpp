/*
 * Starts programs and documents through one backend that the whole process shares, POSIX by
 * default and replaceable. Start launches through an intermediate child, so the program runs
 * detached, and success means the exec call succeeded. Run starts the program as a direct child
 * and polls it, calling whileWaiting between polls, until it exits. SetProcessBackend swaps the
 * shared backend and returns the old one. ScopedRecordingProcesses installs a recorder for its
 * lifetime and then puts the previous backend back.
 */
#include "platform/base/Process.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

// Spawns through an intermediate child that exits at once, so the started program is not our
// child and leaves no zombie behind.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder)
{
    int pipeFds[2];
    // The pipe carries one status byte from the intermediate child. O_CLOEXEC keeps the launched
    // program from holding the write end open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        // A new session detaches the program from our terminal and process group. A failure here
        // is ignored.
        if (::setsid() < 0) {}
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t grandchild;
        // posix_spawnp searches PATH, which lets a bare name such as "xdg-open" be found.
        const int rc = ::posix_spawnp(&grandchild, program.c_str(), nullptr, nullptr, argv.data(), environ);
        const char status = rc == 0 ? 1 : 0;
        if (::write(pipeFds[1], &status, 1) < 0) {}
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char status = 0;
    // This blocks until the child writes its byte or exits. The parent closed its own write end
    // above, so an exit is seen as end of file.
    const ssize_t n = ::read(pipeFds[0], &status, 1);
    ::close(pipeFds[0]);
    int ignored;
    // Reaping the intermediate child leaves the launched program orphaned and adopted elsewhere,
    // never our zombie.
    while (::waitpid(child, &ignored, 0) < 0 && errno == EINTR) {}
    return n == 1 && status == 1;
}

std::optional<int> SpawnAndWait(const StartRequest& r, const std::function<void()>& whileWaiting)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(r.program.c_str()));
    for (const std::string& a : r.arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return std::nullopt;
    if (!r.workingFolder.empty() && ::posix_spawn_file_actions_addchdir_np(&actions, r.workingFolder.c_str()) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }
    pid_t child = 0;
    // Unlike the detached start, posix_spawn does no PATH search, so program must be a path.
    const int rc = ::posix_spawn(&child, r.program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return std::nullopt;
    int status = 0;
    for (;;) {
        // WNOHANG lets whileWaiting run about every 50 ms, plus the time it takes, instead of
        // blocking.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        if (whileWaiting)
            whileWaiting();
        const timespec pause{0, 50 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    // A child ended by a signal gives nullopt, the same as one that never started.
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

class PosixProcesses : public ProcessBackend {
public:
    bool Start(const StartRequest& r) override
    {
        if (r.kind == StartRequest::Kind::Document)
            return SpawnDetached("xdg-open", {r.program}, {});
        return SpawnDetached(r.program, r.arguments, r.workingFolder);
    }
    std::optional<int> Run(const StartRequest& r, const std::function<void()>& whileWaiting) override
    {
        return SpawnAndWait(r, whileWaiting);
    }
};

std::unique_ptr<ProcessBackend>& Backend()
{
    static std::unique_ptr<ProcessBackend> backend = std::make_unique<PosixProcesses>();
    return backend;
}

} // namespace

std::unique_ptr<ProcessBackend> SetProcessBackend(std::unique_ptr<ProcessBackend> backend)
{
    // Null puts the POSIX default back, so the shared backend is never empty.
    if (!backend)
        backend = std::make_unique<PosixProcesses>();
    std::swap(Backend(), backend);
    return backend;
}

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder)
{
    return Backend()->Start({StartRequest::Kind::Program, program, arguments, folder});
}

bool OpenDocument(const std::string& path)
{
    return Backend()->Start({StartRequest::Kind::Document, path, {}, {}});
}

std::optional<int> RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string& workingFolder, const std::function<void()>& whileWaiting)
{
    return Backend()->Run({StartRequest::Kind::Program, program, arguments, workingFolder, true}, whileWaiting);
}

ScopedRecordingProcesses::ScopedRecordingProcesses()
{
    auto recorder = std::make_unique<RecordingProcesses>();
    // The raw pointer is taken before ownership moves, and it stays valid only while the recorder
    // is installed.
    recorder_ = recorder.get();
    previous_ = SetProcessBackend(std::move(recorder));
}

// Putting the previous backend back destroys the recorder, which leaves recorder_ dangling after
// this.
ScopedRecordingProcesses::~ScopedRecordingProcesses() { SetProcessBackend(std::move(previous_)); }

} // namespace platform
