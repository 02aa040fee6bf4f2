#pragma once
// Helpers for the tests that read workbooks: the C numeric rules for libxlsxwriter, a count of
// the process's open files and the committed fixtures.
#include "platform/base/Numbers.h"

#include <dirent.h>
#include <locale.h>
#include <unistd.h>

#include <string>

namespace spreadsheet_test {

// libxlsxwriter formats numbers with the process locale; the writer runs under the C rules.
using CNumericLocale = platform::ScopedCNumericLocale;

inline std::size_t OpenDescriptors()
{
    std::size_t n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

inline std::string FixturePath(const std::string& name)
{
    return std::string(NORVO_SOURCE_DIR) + "/tests/fixtures/spreadsheet/" + name;
}

} // namespace spreadsheet_test
