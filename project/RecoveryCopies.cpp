#include "project/RecoveryCopies.h"

#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <algorithm>
#include <filesystem>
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

// True when the file holds exactly these bytes.
bool HoldsBytes(const std::string& path, std::string_view bytes)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size != bytes.size())
        return false;
    std::string held;
    return platform::ReadWholeFile(path, held, platform::read_limit::Project) && held == bytes;
}

} // namespace

std::string RecoveryCopyName(const std::string& projectFile, const std::string& runStamp)
{
    return projectFile + "." + runStamp + std::string(CopySuffix);
}

std::vector<std::string> RecoveryCopiesToOffer(const std::string& projectFile, const std::string& runStamp)
{
    struct Copy {
        std::string path;
        fs::file_time_type written;
        bool ours;
    };
    std::vector<Copy> copies;
    std::error_code ec;
    const std::string own = RecoveryCopyName(projectFile, runStamp);
    std::string fileBytes;
    const bool fileRead = platform::ReadWholeFile(projectFile, fileBytes, platform::read_limit::Project);
    const std::string name = platform::ExtractFileName(projectFile);
    const std::string folder = platform::ExtractFilePath(projectFile);
    for (fs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!IsCopyOf(entry, name) || !it->is_regular_file(ec))
            continue;
        const std::string path = folder + entry;
        const auto written = it->last_write_time(ec);
        if (ec) {
            ec.clear();
            continue;
        }
        if (fileRead && HoldsBytes(path, fileBytes))
            continue;
        copies.push_back({path, written, path == own});
    }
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
