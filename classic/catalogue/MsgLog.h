#pragma once
// Norvo's diagnostic line log "msg.log" in the current working folder: the V-belt drive design and
// the direct-drive selection append lines; nothing reads them. The text is UTF-8 in memory and
// lands in code page 936; a file that cannot be opened or written is ignored.
//
// The log keeps its newest part the way line logs do: once "msg.log" holds the rotation size it
// becomes "msg.log.1" (replacing the older one) and the next line starts a new "msg.log". Lines are
// appended whole and never rewritten, so both files hold whole lines and together at least the
// newest rotation size of them; the disk never holds more than two rotation sizes and a line.
//
// The program keeps the log's size in memory: it reads it when it writes its first line, counts
// the lines it appends, and asks the file again only when the count says the log is full. Lines
// that another program appends to the same log are not counted, so with two writers the log turns
// over later, by at most what the others wrote.
#include <cstdint>
#include <string_view>

namespace classic {

inline constexpr const char* MsgLogFileName = "msg.log";
inline constexpr const char* MsgLogPreviousFileName = "msg.log.1";
// One belt-drive design writes about 0.4 MB: the two files keep the last ten designs or more.
inline constexpr std::uintmax_t MsgLogRotateBytes = std::uintmax_t{4} << 20;

void WriteMsgLog(std::string_view text, std::uintmax_t rotateBytes = MsgLogRotateBytes);

} // namespace classic
