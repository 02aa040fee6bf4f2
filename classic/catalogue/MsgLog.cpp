#include "classic/catalogue/MsgLog.h"

#include "platform/base/Encoding.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace classic {

namespace {

// The size of "msg.log" as this process last knew it: read from the file when the first line is
// written, then counted line by line, so a line costs no question to the file about its size.
std::optional<std::uintmax_t>& KnownSize()
{
    static std::optional<std::uintmax_t> size;
    return size;
}

// The size of the file as it is now; 0 when there is none.
std::uintmax_t SizeOnDisk()
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(MsgLogFileName, error);
    return error ? 0 : size;
}

// The full log becomes the previous one. Where that cannot be (a folder in the previous one's
// place), the log starts over rather than grow without end.
void Rotate()
{
    std::error_code error;
    std::filesystem::rename(MsgLogFileName, MsgLogPreviousFileName, error);
    if (error)
        std::filesystem::resize_file(MsgLogFileName, 0, error);
}

} // namespace

void WriteMsgLog(std::string_view text, std::uintmax_t rotateBytes)
{
    std::FILE* f = std::fopen(MsgLogFileName, "a");
    if (!f)
        return;
    std::optional<std::uintmax_t>& known = KnownSize();
    if (!known)
        known = SizeOnDisk();
    // The text ends at a NUL, as a zero-terminated text does.
    const std::string line = platform::Utf8ToCp936(text.substr(0, text.find('\0'))) + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        known.reset();  // what reached the disk is not known: the file says on the next line
        return;
    }
    *known += line.size();
    if (*known < rotateBytes)
        return;
    // The count may run ahead of the file where someone else emptied or removed it, or the working
    // folder changed: the file itself decides whether it is full.
    *known = SizeOnDisk();
    if (*known < rotateBytes)
        return;
    Rotate();
    *known = SizeOnDisk();
}

} // namespace classic
