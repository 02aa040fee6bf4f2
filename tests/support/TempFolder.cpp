/*
 * Makes a uniquely named folder under the system temporary folder and reads and writes files in it
 * by names relative to it; the destructor removes it with everything it holds.
 */
#include "tests/support/TempFolder.h"

#include "platform/base/Encoding.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "norvo-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable copy of the pattern
    // that ends in a NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = std::string(buffer.data()) + "/";
}

TempFolder::~TempFolder()
{
    // Errors go to ec instead of being thrown, because a destructor must not throw; a failure
    // leaves the folder behind.
    std::error_code ec;
    // Folders a test made read-only are opened again so that they can be removed.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempFolder::File(std::string_view name) const
{
    const fs::path path = fs::path(path_) / fs::path(std::string(name));
    std::error_code ec;
    // A failure to make the parents is ignored here; opening the path later reports it.
    fs::create_directories(path.parent_path(), ec);
    return path.string();
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const
{
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::string TempFolder::WriteCp936(std::string_view name, std::string_view utf8) const
{
    return Write(name, platform::Utf8ToCp936(utf8));
}

std::string TempFolder::Read(std::string_view name) const
{
    // A file that cannot be opened reads as an empty string, not an error.
    std::ifstream in(fs::path(path_) / fs::path(std::string(name)), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testsupport
