// A throw-away copy of a staged program folder: a benchmark that runs a program writes its working
// files (settings, language choice, drawings) into the copy, and the staged folder stays as built.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace bench {

// A copy of a staged program folder under /tmp, removed at the end.
class FolderCopy {
public:
    explicit FolderCopy(const std::string& staged)
    {
        char pattern[] = "/tmp/norvo-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path_ = made ? std::string(made) + "/" : std::string();
        if (!path_.empty())
            std::filesystem::copy(staged, path_, std::filesystem::copy_options::recursive);
        MarkStart();
    }
    ~FolderCopy()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    FolderCopy(const FolderCopy&) = delete;
    FolderCopy& operator=(const FolderCopy&) = delete;

    const std::string& Path() const { return path_; }
    void MarkStart() { start_ = std::filesystem::file_time_type::clock::now(); }

    // The size of the largest file written since the start, `except` left out.
    double LargestWritten(const std::string& except) const
    {
        double largest = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
            if (entry.is_regular_file() && entry.path() != except && entry.last_write_time() >= start_)
                largest = std::max(largest, static_cast<double>(entry.file_size()));
        return largest;
    }

private:
    std::string path_;
    std::filesystem::file_time_type start_;
};

} // namespace bench
