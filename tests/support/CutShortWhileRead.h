#pragma once
// Another program cutting a file short while this one reads it (a sync client, a copy over the
// file): while a CutShortWhileRead lives, the first reader of the file measures it whole and then
// finds only its first `keep` bytes there. The default keeps one page: a reader that mapped the
// file would then fault at the first byte it lacks instead of reading zeros up to a page's end.
#include "platform/base/SafeFile.h"

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testsupport {

class CutShortWhileRead {
public:
    explicit CutShortWhileRead(std::string path, off_t keep = 4096)
        : change_([this, path = std::move(path), keep](const std::string& read) {
              std::error_code ec;
              if (cuts_ == 0 && std::filesystem::equivalent(read, path, ec) && ::truncate(path.c_str(), keep) == 0)
                  ++cuts_;
          })
    {
    }
    CutShortWhileRead(const CutShortWhileRead&) = delete;
    CutShortWhileRead& operator=(const CutShortWhileRead&) = delete;

    // Whether the file was cut: a test that expects a cut checks that a reader came.
    bool Cut() const { return cuts_ > 0; }

private:
    int cuts_ = 0;
    platform::ScopedChangeWhileReading change_;
};

} // namespace testsupport
