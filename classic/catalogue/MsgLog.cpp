#include "classic/catalogue/MsgLog.h"

#include "platform/base/Encoding.h"

#include <cstdio>
#include <string>

namespace classic {

void WriteMsgLog(std::string_view text)
{
    std::FILE* f = std::fopen(MsgLogFileName, "a");
    if (!f)
        return;
    // The text ends at a NUL, as a zero-terminated text does.
    const std::string line = platform::Utf8ToCp936(text.substr(0, text.find('\0'))) + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

} // namespace classic
