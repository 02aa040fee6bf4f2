#pragma once
// Writing files that matter: the bytes go to a temporary file in the same folder, every write and
// the close are checked, and only a complete file is renamed over the old one. A failure at any
// step leaves the previous file as it was. A path that is a symbolic link is written through to
// the link's target (the link stays), and a file that is replaced keeps its mode.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class MappedFile;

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

// A whole file's bytes for a parser that takes them straight after the open: mapped where the
// system can map the file (a large project is parsed where it lies, not copied first), read into
// memory otherwise. The bytes stay readable while the object lives, whatever another program does
// to the file meanwhile (a sync client, a copy over it): a part it cut off reads as zeros instead of
// faulting the program. What a parser made of the bytes counts only while they are Intact().
class FileBytes {
public:
    FileBytes();
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // False when the file cannot be opened or read, is no regular file or holds more than maxBytes.
    bool Open(const std::string& path, std::uint64_t maxBytes = DefaultReadLimit);
    void Close();
    std::string_view Bytes() const;
    // True when the bytes are the file's as it was when opened: no part of them was cut off, and
    // nothing wrote to the file since. Bytes that are not intact are those of a damaged file,
    // whatever a parser made of them.
    bool Intact() const;

    // What tells one state of a file from another. Size and modification time alone do not: a
    // rewrite in place may put the time back (cp -p, touch -r); the change time no writer can set.
    struct Stamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& other) const;
    };

private:
    std::unique_ptr<MappedFile> mapped_;
    std::string copy_;
    int descriptor_ = -1;
    Stamp stamp_;
};

// Tests stand in here for another program that changes a file while this one reads it: while an
// object lives, its action runs with the path of every file a reader has opened and measured,
// before the reader takes a byte of it. One at a time; the previous one comes back when it goes.
class ScopedChangeWhileReading {
public:
    using Action = std::function<void(const std::string& path)>;
    explicit ScopedChangeWhileReading(Action action);
    ~ScopedChangeWhileReading();
    ScopedChangeWhileReading(const ScopedChangeWhileReading&) = delete;
    ScopedChangeWhileReading& operator=(const ScopedChangeWhileReading&) = delete;

private:
    Action action_;
    const Action* previous_;
};

} // namespace platform
