#pragma once
// The drawing file the library refused last, and why. The programs open a drawing again at once
// when it fails (Drawlo and Norvo three times, Norvo4's drawing tool five): a file refused after
// reading it whole is refused again at once while it stays as it was, without reading it again.
// However the reader reads, a refusal costs at least one pass over the file (a 215 MB drawing cut
// short: 4.6 s of CPU, 640 MiB at its peak), which each retry would pay again. The memory lasts as
// long as the process: a program started again reads the file once, as any open does.
#include "platform/base/UserText.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cadimage {

// Which file a path names and how it stood: any write, rename onto it or change of its mode
// gives another stamp.
struct FileStamp {
    std::string path;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0, changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
    // None when the path names nothing that can be looked at.
    static std::optional<FileStamp> Of(const std::string& path);
};

class RefusedFile {
public:
    // The reason the file of `stamp` was refused, when it is the file refused last; null otherwise.
    const platform::UserText* Recall(const std::optional<FileStamp>& stamp) const;
    // Remembers the file of `stamp`, taken before it was read, and why it was refused.
    void Remember(const std::optional<FileStamp>& stamp, platform::UserText reason);

private:
    std::optional<FileStamp> stamp_;
    platform::UserText reason_;
};

} // namespace cadimage
