/*
 * Sends trace lines to the installed sink when there is one; otherwise to standard error if
 * NORVO_DEBUG_OUTPUT was set, and otherwise nowhere.
 */
#include "platform/base/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

std::function<void(std::string_view)>& Sink()
{
    static std::function<void(std::string_view)> sink;
    return sink;
}

bool ToStandardError()
{
    // The variable is read once, on the first line, so setting it afterwards changes nothing.
    static const bool wanted = std::getenv("NORVO_DEBUG_OUTPUT") != nullptr;
    return wanted;
}

} // namespace

void DebugOutput(std::string_view line)
{
    if (Sink())
        Sink()(line);
    else if (ToStandardError())
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::function<void(std::string_view)> SetDebugOutputSink(std::function<void(std::string_view)> sink)
{
    return std::exchange(Sink(), std::move(sink));
}

} // namespace platform
