#include "platform/base/OutputFolder.h"

#include "platform/base/Paths.h"

#include <filesystem>
#include <system_error>

namespace platform {

OutputFolder::OutputFolder(std::string path) : path_(std::move(path))
{
    if (DirectoryExists(path_)) {
        usable_ = true;
    } else if (ForceDirectories(path_)) {
        usable_ = true;
        made_ = true;
    }
}

OutputFolder::~OutputFolder()
{
    // Removing a folder removes only an empty one; a folder with a file in it stays.
    std::error_code ignored;
    if (made_)
        std::filesystem::remove(path_, ignored);
}

} // namespace platform
