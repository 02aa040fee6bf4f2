#include "project/RecoveryCopies.h"

#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace project {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view CopySuffix = ".~tmp";

// "<name>.<stamp>.~tmp" with a decimal stamp, possibly negative.
bool IsCopyOf(const std::string& candidate, const std::string& projectName)
{
    const std::string prefix = projectName + ".";
    if (candidate.size() <= prefix.size() + CopySuffix.size() || !candidate.starts_with(prefix) ||
        !candidate.ends_with(CopySuffix))
        return false;
    std::string_view stamp(candidate);
    stamp = stamp.substr(prefix.size(), stamp.size() - prefix.size() - CopySuffix.size());
    if (stamp.starts_with('-'))
        stamp.remove_prefix(1);
    return !stamp.empty() && std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Copy {
    std::string path;
    fs::file_time_type written;
    bool ours;
};

// Every recovery copy of the project file that lies beside it, in the folder's order.
std::vector<Copy> CopiesBeside(const std::string& projectFile, const std::string& ownCopy)
{
    std::vector<Copy> copies;
    std::error_code ec;
    const std::string name = platform::ExtractFileName(projectFile);
    const std::string folder = platform::ExtractFilePath(projectFile);
    for (fs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!IsCopyOf(entry, name) || !it->is_regular_file(ec))
            continue;
        const auto written = it->last_write_time(ec);
        if (ec) {
            ec.clear();
            continue;
        }
        const std::string path = folder + entry;
        copies.push_back({path, written, path == ownCopy});
    }
    return copies;
}

// True when the file holds exactly these bytes; a file of another size is not read.
bool HoldsBytes(const std::string& path, std::string_view bytes)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size != bytes.size())
        return false;
    platform::FileBytes held;
    return held.Open(path, platform::read_limit::Project) && held.Bytes() == bytes && held.Intact();
}

// Drops the earlier runs' copies that a later save of the project file has made stale: those
// written before the file, and those holding the file's own bytes.
void DropStaleCopies(std::vector<Copy>& copies, const std::string& projectFile)
{
    std::error_code ec;
    const auto fileWritten = fs::last_write_time(projectFile, ec);
    if (ec)
        return; // no file to be newer than: whatever a copy holds is all there is
    std::erase_if(copies, [&](const Copy& c) { return !c.ours && c.written < fileWritten; });
    if (std::all_of(copies.begin(), copies.end(), [](const Copy& c) { return c.ours; }))
        return;
    platform::FileBytes file;
    if (!file.Open(projectFile, platform::read_limit::Project))
        return;
    std::vector<Copy> kept;
    std::copy_if(copies.begin(), copies.end(), std::back_inserter(kept),
                 [&](const Copy& c) { return c.ours || !HoldsBytes(c.path, file.Bytes()); });
    // A file changed while compared says nothing about the copies: all are offered.
    if (file.Intact())
        copies = std::move(kept);
}

} // namespace

std::string RecoveryCopyName(const std::string& projectFile, const std::string& runStamp)
{
    return projectFile + "." + runStamp + std::string(CopySuffix);
}

std::vector<std::string> RecoveryCopiesToOffer(const std::string& projectFile, const std::string& runStamp)
{
    std::vector<Copy> copies = CopiesBeside(projectFile, RecoveryCopyName(projectFile, runStamp));
    DropStaleCopies(copies, projectFile);
    std::stable_sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.written != b.written ? a.written > b.written : a.ours > b.ours;
    });
    std::vector<std::string> out;
    for (Copy& c : copies)
        out.push_back(std::move(c.path));
    return out;
}

bool DeleteWithRetries(const std::string& path, int tries)
{
    for (int i = 0; i < tries; ++i)
        if (platform::DeleteFile(path) || !platform::FileExists(path))
            return true;
    return !platform::FileExists(path);
}

} // namespace project
