#pragma once
// Starting other programs and opening documents. Programs are started with an argument list and a
// working folder, never through a shell; documents open with the desktop's opener. Tests install a
// recording backend and check what would have been started.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct StartRequest {
    enum class Kind { Program, Document };
    Kind kind = Kind::Program;
    std::string program; // the program, or the document to open
    std::vector<std::string> arguments;
    std::string workingFolder;
    bool waited = false; // run to its end (RunProgramAndWait) rather than started detached
};

class ProcessBackend {
public:
    virtual ~ProcessBackend() = default;
    virtual bool Start(const StartRequest& request) = 0;
    // Runs a program to its end; its exit code, or nothing when it could not be started or was
    // ended by a signal. `whileWaiting` is called about every 50 ms until then.
    virtual std::optional<int> Run(const StartRequest& request, const std::function<void()>& whileWaiting) = 0;
};

std::unique_ptr<ProcessBackend> SetProcessBackend(std::unique_ptr<ProcessBackend> backend);

// Starts `program` with `arguments`, detached; false when it could not be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder = {});
// Opens a document (a text file, a PDF, a folder) with the desktop's opener.
bool OpenDocument(const std::string& path);
// Runs `program` with `arguments` in `workingFolder` and waits for it to end, calling
// `whileWaiting` (when given) about every 50 ms, so that a window stays responsive. The exit code,
// or nothing when the program could not be started or did not exit by itself.
std::optional<int> RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string& workingFolder, const std::function<void()>& whileWaiting = {});

class RecordingProcesses : public ProcessBackend {
public:
    std::vector<StartRequest> started;
    bool answer = true;
    int exitCode = 0; // what a waited run reports when `answer` is true
    bool Start(const StartRequest& request) override
    {
        started.push_back(request);
        return answer;
    }
    std::optional<int> Run(const StartRequest& request, const std::function<void()>&) override
    {
        started.push_back(request);
        return answer ? std::optional<int>(exitCode) : std::nullopt;
    }
};

class ScopedRecordingProcesses {
public:
    ScopedRecordingProcesses();
    ~ScopedRecordingProcesses();
    ScopedRecordingProcesses(const ScopedRecordingProcesses&) = delete;
    ScopedRecordingProcesses& operator=(const ScopedRecordingProcesses&) = delete;
    RecordingProcesses* operator->() { return recorder_; }
    RecordingProcesses& operator*() { return *recorder_; }

private:
    RecordingProcesses* recorder_;
    std::unique_ptr<ProcessBackend> previous_;
};

} // namespace platform
