#include "classic/catalogue/MsgLog.h"

#include "platform/base/Encoding.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace classic {

namespace {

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
    // The text ends at a NUL, as a zero-terminated text does.
    const std::string line = platform::Utf8ToCp936(text.substr(0, text.find('\0'))) + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    // Appending leaves the position at the end of the file, whoever else wrote to it.
    const long size = std::fflush(f) == 0 ? std::ftell(f) : -1;
    std::fclose(f);
    if (size >= 0 && static_cast<std::uintmax_t>(size) >= rotateBytes)
        Rotate();
}

} // namespace classic
