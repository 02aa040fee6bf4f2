#pragma once
// The debugger output of the original platform: trace lines nobody sees unless a debugger listens.
// Here they go nowhere unless the environment variable NORVO_DEBUG_OUTPUT is set (then to standard
// error) or a sink is installed (tests read the lines).
#include <functional>
#include <string_view>

namespace platform {

void DebugOutput(std::string_view line);
// Installs a sink for the lines (null: the default); returns the previous one.
std::function<void(std::string_view)> SetDebugOutputSink(std::function<void(std::string_view)> sink);

} // namespace platform
