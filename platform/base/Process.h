#pragma once
// Starting other programs and opening documents. Programs are started with an argument list and a
// working folder, never through a shell; documents open with the desktop's opener. Tests install a
// recording backend and check what would have been started.
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct StartRequest {
    enum class Kind { Program, Document };
    Kind kind = Kind::Program;
    std::string program; // the program, or the document to open
    std::vector<std::string> arguments;
    std::string workingFolder;
};

class ProcessBackend {
public:
    virtual ~ProcessBackend() = default;
    virtual bool Start(const StartRequest& request) = 0;
};

std::unique_ptr<ProcessBackend> SetProcessBackend(std::unique_ptr<ProcessBackend> backend);

// Starts `program` with `arguments`, detached; false when it could not be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder = {});
// Opens a document (a text file, a PDF, a folder) with the desktop's opener.
bool OpenDocument(const std::string& path);

class RecordingProcesses : public ProcessBackend {
public:
    std::vector<StartRequest> started;
    bool answer = true;
    bool Start(const StartRequest& request) override
    {
        started.push_back(request);
        return answer;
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
