#pragma once
// Norvo's diagnostic line log "msg.log" in the current working folder: the V-belt drive design and
// the direct-drive selection append lines; nothing reads them. The text is UTF-8 in memory and
// lands in code page 936; a file that cannot be opened or written is ignored.
#include <string_view>

namespace classic {

inline constexpr const char* MsgLogFileName = "msg.log";

void WriteMsgLog(std::string_view text);

} // namespace classic
