/*
 * Makes the run-wide data object on first use, reads the inner-mode switch from the settings file,
 * and turns a boot-relative millisecond clock into the run stamp.
 */
#include "current/GlobalData.h"

#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"

#include <ctime>

CGlobalData::CGlobalData()
    : innerMode(true),
      languageCode("cn"),
      curvePicturePath(platform::ProgramFolder() + "drawline.bmp"),
      runStamp(RunStampFromTicks(TickCountMs()))
{
}

CGlobalData& TheGlobalData()
{
    static CGlobalData instance;
    return instance;
}

bool ReadInnerModeSetting(const std::string& settingsPath)
{
    if (!platform::FileExists(settingsPath))
        return false;
    const platform::IniFile settings(settingsPath);
    return settings.ReadString("setting", "inner", "0") == "1";
}

std::uint64_t TickCountMs()
{
    timespec now{};
    // The monotonic clock is tried when the boot clock fails; if both fail the result is 0.
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0 && ::clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return 0;
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

std::string RunStampFromTicks(std::uint64_t ticks)
{
    // Only the low 32 bits count, read as signed: 4294967295 gives "-1" and 4294967296 gives "0".
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks)));
}
