#pragma once
// A folder that an output is written into: made when missing, and removed again when this object
// made it and it is still empty at the end (the user cancelled, nothing was written), so a failed
// or empty output leaves no folder behind. A folder that existed before is never removed.
#include <string>

namespace platform {

class OutputFolder {
public:
    explicit OutputFolder(std::string path);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // False when the folder neither existed nor could be made.
    bool Usable() const { return usable_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool usable_ = false;
    bool made_ = false;
};

} // namespace platform
