#pragma once
// Helpers for the tests that read workbooks: the C numeric rules for libxlsxwriter, a count of
// the process's open files and the committed fixtures.
#include <dirent.h>
#include <locale.h>
#include <unistd.h>

#include <string>

namespace spreadsheet_test {

// libxlsxwriter formats numbers with the process locale ("0,3" under de_DE); the writer runs
// under the C numeric rules so that the file holds what a spreadsheet program would write.
class CNumericLocale {
public:
    CNumericLocale() : c_(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE))), old_(uselocale(c_)) {}
    ~CNumericLocale()
    {
        uselocale(old_);
        freelocale(c_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t old_;
};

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
