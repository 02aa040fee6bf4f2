#pragma once
// A fresh folder below the system's temporary folder, removed with everything in it at the end of
// the test, and small writers for the files tests put there.
#include <string>
#include <string_view>

namespace testsupport {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending with '/'.
    const std::string& Path() const { return path_; }
    // Path() + relative name; parent folders are made.
    std::string File(std::string_view name) const;
    // Writes bytes as they are (parent folders made); returns the file's path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    // Writes UTF-8 text converted to code page 936, as the 8-bit files of the programs are.
    std::string WriteCp936(std::string_view name, std::string_view utf8) const;
    std::string Read(std::string_view name) const;

private:
    std::string path_;
};

} // namespace testsupport
