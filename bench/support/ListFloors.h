// What an import of a duty list cannot cost less than: reading the list's file plainly, with the
// libraries or the straightforward loop a reader of its kind would use. The import benchmarks set
// each import against the floor of its file.
#pragma once

#include "platform/base/Encoding.h"
#include "platform/spreadsheet/CompoundFile.h"

#include <fcntl.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The processor time of this thread, in seconds.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The bytes of a file, read into memory that nothing fills first.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view View() const { return {data.get(), size}; }
};

// False when the file cannot be read.
inline bool ReadFileBytes(const std::string& path, FileBytes& bytes)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file < 0 || ::fstat(file, &status) != 0) {
        if (file >= 0) ::close(file);
        return false;
    }
    bytes.size = static_cast<std::size_t>(status.st_size);
    bytes.data = std::make_unique_for_overwrite<char[]>(bytes.size);
    const bool read = ::read(file, bytes.data.get(), bytes.size) == static_cast<ssize_t>(bytes.size);
    ::close(file);
    return read;
}

// The floor of an .xlsx list: its sheet part inflated whole by libzip and parsed into a tree by
// pugixml; the rows of the tree, or -1 when the part cannot be read.
[[gnu::noinline]] inline int InflateAndParseSheet(const std::string& path)
{
    int error = 0;
    zip_t* package = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!package) return -1;
    const char* name = "xl/worksheets/sheet1.xml";
    zip_stat_t stat;
    zip_file_t* part = zip_stat(package, name, 0, &stat) == 0 ? zip_fopen(package, name, 0) : nullptr;
    std::string bytes(part ? stat.size : 0, '\0');
    const bool read = part && zip_fread(part, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size());
    if (part) zip_fclose(part);
    zip_discard(package);
    pugi::xml_document sheet;
    if (!read || !sheet.load_buffer_inplace(bytes.data(), bytes.size())) return -1;
    int rows = 0;
    for (pugi::xml_node row = sheet.child("worksheet").child("sheetData").first_child(); row; row = row.next_sibling()) ++rows;
    return rows;
}

// The floor of an .xls list: the file read, its workbook stream taken out of the compound file and
// its records gone through; the cell records, or -1 when the stream cannot be read.
[[gnu::noinline]] inline int ReadWorkbookRecords(const std::string& path)
{
    FileBytes file;
    std::string stream;
    try {
        if (!ReadFileBytes(path, file) || !platform::spreadsheet::ReadCompoundStream(file.View(), "Workbook", stream)) return -1;
    } catch (...) {
        return -1;
    }
    const auto word = [&stream](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(stream[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(stream[at + 1])) << 8;
    };
    int cells = 0;
    for (std::size_t at = 0; stream.size() - at >= 4;) {
        const unsigned type = word(at), length = word(at + 2);
        cells += type == 0x0203 || type == 0x0204 || type == 0x00FD || type == 0x027E || type == 0x00BD;
        at += 4 + std::min<std::size_t>(length, stream.size() - at - 4);
    }
    return cells;
}

// The floor of a comma-separated list: the file read, taken from code page 936 to UTF-8 by the
// platform's converter, or checked to be UTF-8 after its byte-order mark, as every reader of such a
// list must, and split into lines and cells; the cells, or -1 when the file cannot be read or is no
// UTF-8.
[[gnu::noinline]] inline int ReadAndSplitList(const std::string& path, bool utf8)
{
    FileBytes bytes;
    if (!ReadFileBytes(path, bytes)) return -1;
    std::string converted;
    std::string_view rest = bytes.View();
    if (utf8) {
        rest.remove_prefix(std::min<std::size_t>(rest.size(), 3));
        if (platform::FirstNonUtf8Byte(rest) != std::string::npos) return -1;
    } else {
        converted = platform::Cp936ToUtf8(rest);
        rest = converted;
    }
    std::vector<std::string_view> cells;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (std::size_t comma; (comma = line.find(',')) != std::string_view::npos; line.remove_prefix(comma + 1))
            cells.push_back(line.substr(0, comma));
        cells.push_back(line);
    }
    return static_cast<int>(cells.size());
}

} // namespace bench
