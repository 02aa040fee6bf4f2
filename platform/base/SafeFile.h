#pragma once
// Writing files that matter: the bytes go to a temporary file in the same folder, every write and
// the close are checked, and only a complete file is renamed over the old one. A failure at any
// step leaves the previous file as it was. A path that is a symbolic link is written through to
// the link's target (the link stays), and a file that is replaced keeps its mode.
#include <cstdint>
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
// Reading never takes anything but a regular file (after following links), never waits on the
// open (a named pipe, a device) and refuses a file larger than its reader's limit: a pipe or a link
// to an endless device would otherwise stop the program or fill its memory. Each reader passes the
// limit its format can sensibly reach; this one is for files without a tighter bound.
inline constexpr std::uint64_t DefaultReadLimit = std::uint64_t{1} << 30;
// The limits of the readers of the users' files, far above what a real file of the kind holds.
namespace read_limit {
// Project files and recovery copies of both programs (a project of 500 items with 20 candidates
// each takes about 34 MB).
inline constexpr std::uint64_t Project = std::uint64_t{512} << 20;
// Lists kept as text: duty lists, the recent-files list.
inline constexpr std::uint64_t TextList = std::uint64_t{64} << 20;
// Settings and layouts: INI files, language files, result-grid layouts.
inline constexpr std::uint64_t Settings = std::uint64_t{64} << 20;
} // namespace read_limit

// The whole file read; false when it cannot be opened or read, is no regular file or holds more
// than maxBytes.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes = DefaultReadLimit);
// Up to `count` bytes from the start of a regular file; false as for ReadWholeFile.
bool ReadFileStart(const std::string& path, std::size_t count, std::string& bytes);
// True when the path names a regular file of at most maxBytes that can be opened for reading, for
// a reader that opens the file by name through a library of its own.
bool IsReadableFile(const std::string& path, std::uint64_t maxBytes = DefaultReadLimit);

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

    // False when the file cannot be opened or read, is no regular file or holds more than maxBytes.
    bool Open(const std::string& path, std::uint64_t maxBytes = DefaultReadLimit);
    void Close();
    std::string_view Bytes() const { return map_ ? std::string_view(static_cast<const char*>(map_), size_) : copy_; }

private:
    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;
};

} // namespace platform
