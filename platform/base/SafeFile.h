#pragma once
// Writing files that matter: the bytes go to a temporary file in the same folder, every write and
// the close are checked, and only a complete file is renamed over the old one. A failure at any
// step leaves the previous file as it was. A path that is a symbolic link is written through to
// the link's target (the link stays), and a file that is replaced keeps its mode.
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class SafeFileWriter {
public:
    explicit SafeFileWriter(std::string path);
    ~SafeFileWriter(); // an uncommitted file is removed
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    std::FILE* Handle() const { return file_; } // for stdio writers; they report failures through Write*
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    bool Failed() const { return failed_; }
    // Flushes, closes and renames into place; false (and the old file untouched) on any failure.
    bool Commit();
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string error_;
};

// The whole file written safely; false with a reason on failure.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// A working file the program makes again whenever it needs it (a drawing or picture to show):
// every write and the close are checked, but nothing waits for the disk. A failure removes what
// was written.
bool WriteWorkingFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Copies a file to `to` through a temporary file beside it: an existing file there is replaced only
// by a complete copy. False with a reason (naming the file) on failure.
bool CopyFileSafely(const std::string& from, const std::string& to, std::string* error = nullptr);
// The whole file read; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// A whole file's bytes for reading once, without copying them where the system can map the file
// (a regular, non-empty file); read into memory otherwise. The bytes stay valid while the object
// lives. Meant for parsing a file straight after opening it: another program cutting the file while
// it is mapped would fault the reader.
class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes() { Close(); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // False when the file cannot be opened or read.
    bool Open(const std::string& path);
    void Close();
    std::string_view Bytes() const { return map_ ? std::string_view(static_cast<const char*>(map_), size_) : copy_; }

private:
    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;
};

} // namespace platform
