/*
 * Works out where the running program lives, with a process-wide override, and turns the design's
 * relative names into paths that exist on disk whatever their letter case. ProgramFile joins
 * ProgramFolder and DesignPath and hands the result to ResolveCaseInsensitive, which walks it one
 * component at a time. The file and folder tests swallow filesystem errors and answer false
 * instead. The name helpers treat both '/' and '\' as separators.
 */
#include "platform/base/Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string& ProgramFolderOverride()
{
    // Empty means no override. ProgramFolder reads it and SetProgramFolder writes it; it is not
    // guarded, so set it before other threads ask for paths.
    static std::string folder;
    return folder;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // tolower works byte by byte in the current C locale, so letters outside ASCII match only when
    // their bytes are equal.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string ProgramFolder()
{
    if (!ProgramFolderOverride().empty())
        return ProgramFolderOverride();
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, for example without /proc, the current folder stands in.
    if (ec)
        return "./";
    return IncludeTrailingSlash(exe.parent_path().string());
}

std::string ProgramExecutable()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // With an override set, this is the override folder joined with the real executable's name.
    // When the link cannot be read, only the folder comes back.
    return ProgramFolder() + (ec ? std::string() : exe.filename().string());
}

void SetProgramFolder(std::string folder)
{
    ProgramFolderOverride() = folder.empty() ? std::string() : IncludeTrailingSlash(folder);
}

std::string DesignPath(std::string_view name)
{
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ProgramFile(std::string_view name)
{
    return ResolveCaseInsensitive(ProgramFolder() + DesignPath(name));
}

std::string ResolveCaseInsensitive(const std::string& path)
{
    std::error_code ec;
    // A path that exists as written is returned at once, with no folder scans.
    if (path.empty() || fs::exists(path, ec))
        return path;
    const fs::path input(path);
    fs::path current = input.is_absolute() ? fs::path("/") : fs::path(".");
    bool first = true;
    for (const fs::path& part : input.relative_path()) {
        const std::string name = part.string();
        fs::path candidate = current / part;
        // Folders are scanned only for a component that is missing as written. The first entry
        // that matches ignoring case wins, in the order directory_iterator gives. An unreadable
        // folder yields no entries, so the whole input comes back unchanged.
        if (!fs::exists(candidate, ec)) {
            bool found = false;
            for (const auto& entry : fs::directory_iterator(current, ec)) {
                if (EqualsIgnoreCase(entry.path().filename().string(), name)) {
                    candidate = entry.path();
                    found = true;
                    break;
                }
            }
            if (!found)
                return path;
        }
        // A relative walk starts at ".", so the first step drops the "./" prefix. For example,
        // "lib/lg" with "Lib/LG" on disk gives "Lib/LG", not "./Lib/LG".
        current = (first && !input.is_absolute()) ? candidate.lexically_relative(".") : candidate;
        first = false;
    }
    std::string out = current.string();
    // A folder text keeps its trailing '/' when the walk dropped it.
    if (!path.empty() && path.back() == '/' && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool ForceDirectories(const std::string& path)
{
    std::error_code ec;
    // The error is ignored and the check below decides the result, so a folder that already
    // existed counts as success.
    fs::create_directories(path, ec);
    return DirectoryExists(path);
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string ExtractFilePath(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view path)
{
    // Separators are searched as well, so a dot in a folder name is not taken as an extension:
    // "a.b/c" gives "".
    const auto dot = path.find_last_of("./\\");
    if (dot == std::string_view::npos || path[dot] != '.')
        return {};
    return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    const auto dot = path.find_last_of("./\\");
    // For example, "dir/x.txt" with ".qnz" gives "dir/x.qnz", and "a.b/c" gives "a.b/c.qnz".
    const auto stem = (dot == std::string_view::npos || path[dot] != '.') ? path : path.substr(0, dot);
    return std::string(stem) + std::string(ext);
}

std::string IncludeTrailingSlash(std::string_view folder)
{
    std::string out(folder);
    if (out.empty() || out.back() != '/')
        out += '/';
    return out;
}

} // namespace platform
