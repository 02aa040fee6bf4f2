#include "platform/base/SafeFile.h"

#include "platform/base/LargeBuffers.h"
#include "platform/base/MappedFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What a test does to a file between its measuring and its reading; none outside tests.
const ScopedChangeWhileReading::Action* changeWhileReading = nullptr;

// The file a path names at the end of its symbolic links (the path itself when it is none, or when
// nothing is there yet), so a save replaces the link's target and the link stays.
std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) { // the system's own limit on a chain of links
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return current;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() != '/') {
            const auto slash = current.rfind('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
        current = std::move(target);
    }
    return current;
}

FileBytes::Stamp StampOf(const struct stat& st)
{
    FileBytes::Stamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

// A regular file opened for reading. The open never waits: a named pipe without a writer would
// block it for ever, so the file is opened non-blocking and kept only when it is a regular file
// within the reader's limit; it is then made blocking again, as reads of a file expect.
class ReadableFile {
public:
    ReadableFile(const std::string& path, std::uint64_t maxBytes)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
    {
        if (fd_ < 0) {
            problem_ = std::strerror(errno);
            return;
        }
        struct stat st {};
        const int flags = ::fcntl(fd_, F_GETFL);
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || flags < 0 ||
            ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            problem_ = "not a file";
            Close();
        } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
            problem_ = "the file is too large";
            Close();
        } else {
            stamp_ = StampOf(st);
            if (changeWhileReading)
                (*changeWhileReading)(path);
        }
    }
    ~ReadableFile() { Close(); }
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    std::uint64_t Size() const { return stamp_.size; }
    const FileBytes::Stamp& Stamp() const { return stamp_; }
    // The descriptor, which the caller closes from now on.
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Why the file was not opened.
    const std::string& Problem() const { return problem_; }

    // Reads up to `size` bytes; the number read (fewer only at the end of the file), -1 on an error.
    std::int64_t Read(char* data, std::size_t size) const
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd_, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    // The rest of the file appended to `out`, which may not grow past maxBytes: whatever the size
    // said (a growing file, a system file that tells no size), the file is read to its end.
    bool ReadToEnd(std::string& out, std::uint64_t maxBytes) const
    {
        char chunk[65536];
        for (;;) {
            const std::int64_t n = Read(chunk, sizeof chunk);
            if (n < 0 || out.size() + static_cast<std::uint64_t>(n) > maxBytes)
                return false;
            out.append(chunk, static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < sizeof chunk)
                return true;
        }
    }

    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    FileBytes::Stamp stamp_;
    std::string problem_;
};

// The whole of an open file: one read into a buffer of the file's size, so the catalogue's large
// files load at memory speed, then on to the end.
bool ReadAll(const ReadableFile& file, std::string& bytes, std::uint64_t maxBytes)
{
    std::string out;
    if (file.Size() > 0) {
        out.reserve(static_cast<std::size_t>(file.Size()));
        AdviseLargePages(out.data(), out.capacity());
        out.resize(static_cast<std::size_t>(file.Size()));
        const std::int64_t n = file.Read(out.data(), out.size());
        if (n < 0)
            return false;
        out.resize(static_cast<std::size_t>(n));
    }
    if (!file.ReadToEnd(out, maxBytes))
        return false;
    bytes = std::move(out);
    return true;
}

} // namespace

SafeFileWriter::SafeFileWriter(std::string path) : path_(FollowLinks(path))
{
    std::string pattern = path_ + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        failed_ = true;
        error_ = std::strerror(errno);
        return;
    }
    // A file that is replaced keeps its mode; a new one is readable by all, written by its owner.
    struct stat existing {};
    ::fchmod(fd, ::stat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : 0644);
    tempPath_ = pattern;
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        failed_ = true;
        error_ = std::strerror(errno);
    }
}

SafeFileWriter::~SafeFileWriter()
{
    if (file_)
        std::fclose(file_);
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
}

bool SafeFileWriter::Write(const void* data, std::size_t size)
{
    if (!file_ || failed_)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) {
        failed_ = true;
        error_ = std::strerror(errno);
    }
    return !failed_;
}

bool SafeFileWriter::Commit()
{
    if (!file_ || failed_)
        return false;
    const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) {
        failed_ = true;
        error_ = std::strerror(errno);
        return false;
    }
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        failed_ = true;
        error_ = std::strerror(errno);
        return false;
    }
    tempPath_.clear();
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    SafeFileWriter writer(path);
    const bool ok = writer.Write(bytes) && writer.Commit();
    if (!ok && error)
        *error = writer.Error();
    return ok;
}

bool WriteWorkingFile(const std::string& path, std::string_view bytes, std::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    if (error)
        *error = std::strerror(written ? errno : writeError);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(path.c_str());
    return false;
}

bool CopyFileSafely(const std::string& from, const std::string& to, std::string* error)
{
    const auto fail = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    const ReadableFile source(from, DefaultReadLimit);
    if (!source.IsOpen())
        return fail(from + ": " + source.Problem());
    SafeFileWriter writer(to);
    char chunk[65536];
    bool ok = writer.IsOpen();
    std::uint64_t copied = 0;
    while (ok) {
        const std::int64_t n = source.Read(chunk, sizeof chunk);
        if (n < 0 || (copied += static_cast<std::uint64_t>(n)) > DefaultReadLimit)
            return fail(from + ": read error");
        if (n > 0)
            ok = writer.Write(chunk, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < sizeof chunk)
            break;
    }
    if (!ok || !writer.Commit())
        return fail(to + ": " + writer.Error());
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes)
{
    const ReadableFile file(path, maxBytes);
    return file.IsOpen() && ReadAll(file, bytes, maxBytes);
}

bool ReadFileStart(const std::string& path, std::size_t count, std::string& bytes)
{
    const ReadableFile file(path, UINT64_MAX);
    if (!file.IsOpen())
        return false;
    std::string out(count, '\0');
    const std::int64_t n = file.Read(out.data(), out.size());
    if (n < 0)
        return false;
    out.resize(static_cast<std::size_t>(n));
    bytes = std::move(out);
    return true;
}

bool IsReadableFile(const std::string& path, std::uint64_t maxBytes)
{
    return ReadableFile(path, maxBytes).IsOpen();
}

FileBytes::FileBytes() = default;

FileBytes::~FileBytes() { Close(); }

bool FileBytes::Open(const std::string& path, std::uint64_t maxBytes)
{
    Close();
    ReadableFile file(path, maxBytes);
    if (!file.IsOpen())
        return false;
    if (file.Size() > 0) {
        auto mapped = std::make_unique<MappedFile>(file.Descriptor(), static_cast<std::size_t>(file.Size()));
        if (!mapped->Bytes().empty())
            mapped_ = std::move(mapped);
    }
    if (!mapped_ && !ReadAll(file, copy_, maxBytes))
        return false;
    stamp_ = file.Stamp();
    descriptor_ = file.Release();
    return true;
}

void FileBytes::Close()
{
    mapped_.reset();
    copy_ = std::string();
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

std::string_view FileBytes::Bytes() const { return mapped_ ? mapped_->Bytes() : std::string_view(copy_); }

bool FileBytes::Intact() const
{
    if (mapped_ && mapped_->LostPages())
        return false;
    if (descriptor_ < 0)
        return true;
    struct stat st {};
    return ::fstat(descriptor_, &st) == 0 && StampOf(st) == stamp_;
}

bool FileBytes::Stamp::operator==(const Stamp& other) const
{
    const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return device == other.device && inode == other.inode && size == other.size && same(modified, other.modified) &&
           same(changed, other.changed);
}

ScopedChangeWhileReading::ScopedChangeWhileReading(Action action)
    : action_(std::move(action)), previous_(changeWhileReading)
{
    changeWhileReading = &action_;
}

ScopedChangeWhileReading::~ScopedChangeWhileReading() { changeWhileReading = previous_; }

} // namespace platform
