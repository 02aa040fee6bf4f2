#include "platform/base/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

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
    std::FILE* source = std::fopen(from.c_str(), "rb");
    if (!source)
        return fail(from + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(::fileno(source), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(source);
        return fail(from + ": not a file");
    }
    SafeFileWriter writer(to);
    char chunk[65536];
    bool ok = writer.IsOpen();
    while (ok) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, source);
        if (n > 0)
            ok = writer.Write(chunk, n);
        if (n < sizeof chunk)
            break;
    }
    const bool readFailed = std::ferror(source) != 0;
    std::fclose(source);
    if (readFailed)
        return fail(from + ": read error");
    if (!ok || !writer.Commit())
        return fail(to + ": " + writer.Error());
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    // One read into a buffer of the file's size: the catalogue's large files load at memory speed.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat st {};
    if (::fstat(::fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) { // a folder opens, but is no file
        std::fclose(file);
        return false;
    }
    std::string out;
    bool ok = true;
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        out.resize(static_cast<std::size_t>(st.st_size));
        out.resize(std::fread(out.data(), 1, out.size(), file));
    }
    // Whatever the size said (a growing file, a pipe), read on to the end.
    char chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
        out.append(chunk, n);
        if (n < sizeof chunk)
            break;
    }
    ok = !std::ferror(file);
    std::fclose(file);
    if (!ok)
        return false;
    bytes = std::move(out);
    return true;
}

bool FileBytes::Open(const std::string& path)
{
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const auto size = static_cast<std::size_t>(st.st_size);
        // Populated at once: one call instead of a page fault per few pages while parsing.
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED) {
            ::close(fd);
            map_ = map;
            size_ = size;
            return true;
        }
    }
    ::close(fd);
    return ReadWholeFile(path, copy_);
}

void FileBytes::Close()
{
    if (map_)
        ::munmap(map_, size_);
    map_ = nullptr;
    size_ = 0;
    copy_ = std::string();
}

} // namespace platform
