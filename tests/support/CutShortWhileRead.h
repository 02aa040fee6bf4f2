#pragma once
// Another program changing a file while this one reads it (a sync client, a copy over the file):
// while such an object lives, the first reader of the file measures it whole and then finds it
// changed. CutShortWhileRead keeps only its first `keep` bytes; the default keeps one page, so a
// reader that mapped the file would fault at the first byte it lacks instead of reading zeros up
// to a page's end. RewrittenWhileRead writes other bytes of the same size over it in place and
// puts its modification time back, as cp -p, rsync --inplace -t or touch -r leave it.
#include "platform/base/SafeFile.h"
#include "tests/support/WaitFor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace testsupport {

class ChangedWhileRead {
public:
    // Whether the file was changed: a test that expects a change checks that a reader came.
    bool Changed() const { return changes_ > 0; }

protected:
    using Change = std::function<bool(const std::string& path)>;
    ChangedWhileRead(std::string path, Change change)
        : watch_([this, path = std::move(path), change = std::move(change)](const std::string& read) {
              std::error_code ec;
              if (changes_ == 0 && std::filesystem::equivalent(read, path, ec) && change(path))
                  ++changes_;
          })
    {
    }

private:
    int changes_ = 0;
    platform::ScopedChangeWhileReading watch_;
};

class CutShortWhileRead : public ChangedWhileRead {
public:
    explicit CutShortWhileRead(std::string path, off_t keep = 4096)
        : ChangedWhileRead(std::move(path), [keep](const std::string& p) { return ::truncate(p.c_str(), keep) == 0; })
    {
    }
    bool Cut() const { return Changed(); }
};

class RewrittenWhileRead : public ChangedWhileRead {
public:
    // `bytes` are as many as the file holds.
    RewrittenWhileRead(std::string path, std::string bytes)
        : ChangedWhileRead(std::move(path), [bytes = std::move(bytes)](const std::string& p) { return Rewrite(p, bytes); })
    {
    }

private:
    static bool Rewrite(const std::string& path, const std::string& bytes)
    {
        struct stat before {};
        if (::stat(path.c_str(), &before) != 0 || static_cast<std::size_t>(before.st_size) != bytes.size())
            return false;
        // A writer comes later than the open: its write shows in the file's change time, which the
        // file system's clock gives in coarse ticks.
        bool written = true;
        const bool later = WaitFor(
            "a write to show in the file's change time",
            [&] {
                const int fd = ::open(path.c_str(), O_WRONLY);
                written = fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
                if (fd >= 0)
                    ::close(fd);
                struct stat now {};
                return !written || (::stat(path.c_str(), &now) == 0 && (now.st_ctim.tv_sec != before.st_ctim.tv_sec ||
                                                                        now.st_ctim.tv_nsec != before.st_ctim.tv_nsec));
            },
            EventLoop::Held);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        return written && later && ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
    }
};

// Cut short, or else written over with `otherVersion` (as many bytes as the file holds).
inline std::unique_ptr<ChangedWhileRead> ChangeWhileRead(const std::string& path, bool cutShort,
                                                         const std::string& otherVersion)
{
    if (cutShort)
        return std::make_unique<CutShortWhileRead>(path);
    return std::make_unique<RewrittenWhileRead>(path, otherVersion);
}

} // namespace testsupport
