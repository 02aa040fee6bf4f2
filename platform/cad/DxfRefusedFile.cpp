/*
 * Stamps a path with stat's device, inode, size and modification and change times to the
 * nanosecond, and keeps one stamp together with its refusal reason. Recall answers only when a
 * freshly taken stamp equals the kept one in every field.
 */
#include "platform/cad/DxfRefusedFile.h"

#include <sys/stat.h>

namespace cadimage {

std::optional<FileStamp> FileStamp::Of(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileStamp s;
    s.path = path;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modifiedSeconds = st.st_mtim.tv_sec;
    s.modifiedNanoseconds = st.st_mtim.tv_nsec;
    s.changedSeconds = st.st_ctim.tv_sec;
    s.changedNanoseconds = st.st_ctim.tv_nsec;
    return s;
}

const platform::UserText* RefusedFile::Recall(const std::optional<FileStamp>& stamp) const
{
    // Both stamps must exist, so a path that cannot be stat'ed never matches.
    return stamp && stamp_ && *stamp == *stamp_ ? &reason_ : nullptr;
}

void RefusedFile::Remember(const std::optional<FileStamp>& stamp, platform::UserText reason)
{
    // A file that could not be looked at is not remembered: reading it again costs nothing.
    if (!stamp)
        return;
    // A new refusal replaces the old one: only the last refused file is held.
    stamp_ = stamp;
    reason_ = std::move(reason);
}

} // namespace cadimage
