/*
 * Finds a file by exact name in a depth-first walk of folder trees, keeps the drawing-folder list
 * as CP936 text lines, and turns a name into a single folder name. TreeSearch stats each folder
 * and records its device and inode, so a folder reached again through a link is skipped. It also
 * stops below a depth of MaxDepth. The first hit ends the listing loop at that level and at every
 * level above it. FindFileInFolders tries each tree in turn. Writing ends each line with CR LF,
 * and reading splits at LF and drops a trailing CR, so the two functions round-trip.
 */
#include "current/DrawingLibrary.h"

#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <set>
#include <utility>

namespace {

// Deeper than any drawing library; a tree beyond it is not searched further.
constexpr int MaxDepth = 64;

// Adds a slash only when the folder lacks one. An empty folder gives the name alone.
std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

class TreeSearch {
public:
    explicit TreeSearch(std::string name) : name_(std::move(name)) {}

    std::string In(const std::string& folder, int depth)
    {
        struct stat st {};
        // A failed stat, something that is not a folder, or a depth past the limit gives no hit.
        if (depth > MaxDepth || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return {};
        if (!visited_.insert({st.st_dev, st.st_ino}).second)
            return {};
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return {};
        std::string found;
        // Entries are taken in the order the file system lists them. A subfolder is searched as
        // soon as it is met, before the entries after it.
        while (found.empty()) {
            const dirent* entry = ::readdir(dir);
            if (!entry)
                break;
            const std::string entryName = entry->d_name;
            if (entryName == "." || entryName == "..")
                continue;
            const std::string path = Join(folder, entryName);
            struct stat target {};
            // stat follows links, so linked folders are entered. Entries that cannot be stat'ed
            // are skipped.
            if (::stat(path.c_str(), &target) != 0)
                continue;
            if (S_ISDIR(target.st_mode))
                found = In(path + "/", depth + 1);
            else if (S_ISREG(target.st_mode) && entryName == name_)
                found = path;
        }
        ::closedir(dir);
        return found;
    }

private:
    std::string name_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};

} // namespace

std::string FindFileInTree(const std::string& folder, const std::string& name)
{
    if (folder.empty() || name.empty())
        return {};
    // Each call uses a fresh search, so the set of visited folders never carries over between
    // calls.
    return TreeSearch(name).In(folder, 0);
}

std::string FindFileInFolders(const std::vector<std::string>& folders, const std::string& name)
{
    for (const std::string& folder : folders)
        if (std::string found = FindFileInTree(folder, name); !found.empty())
            return found;
    return {};
}

bool DrawingFolderListCanHold(const std::string& folder)
{
    // A CR or LF in the name would split it into separate lines when the list is read back.
    return folder.find_first_of("\r\n") == std::string::npos && platform::FitsCp936(folder);
}

std::vector<std::string> ReadDrawingFolderList(const std::string& listPath)
{
    std::vector<std::string> folders;
    std::string bytes;
    // A missing or unreadable file gives an empty list.
    if (!platform::ReadWholeFile(listPath, bytes))
        return folders;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        folders.push_back(platform::Cp936ToUtf8(line));
        // A final line ending leaves no empty entry. "a\r\nb\r\n" gives {"a", "b"}, while an empty
        // line in the middle gives an empty entry.
        start = end + 1;
    }
    return folders;
}

bool WriteDrawingFolderList(const std::string& listPath, const std::vector<std::string>& folders)
{
    std::string bytes;
    for (const std::string& folder : folders)
        bytes += platform::Utf8ToCp936(folder) + "\r\n";
    return platform::WriteFileAtomically(listPath, bytes);
}

std::string SafeFolderName(const std::string& name)
{
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool refused = c < 0x20 || c == 0x7f || std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos;
        out += refused ? '_' : ch;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // Only spaces are trimmed, since tabs have already become "_". "  a b  " gives "a b", and a
    // name of blanks alone gives the empty text.
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    // Any run of dots alone, such as "..." as well as "." and "..", gives the empty text.
    if (out.find_first_not_of('.') == std::string::npos)
        return {};
    return out;
}
