/*
 * Supplies the settings the project model asks for. Built-in defaults answer until a caller
 * installs its own settings. A scoped version installs itself for its lifetime and puts the
 * previous settings back when it ends.
 */
#include "project/ProjectSettings.h"

#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"

#include <cstdint>
#include <ctime>

namespace project {

namespace {

class DefaultSettings final : public ProjectSettings {
public:
    int ProductLine() const override { return 0; }
    bool InnerMode() const override { return false; }
    std::string LanguageCode() const override { return "cn"; }
    std::string RunStamp() const override { return ProcessRunStamp(); }
    std::string CurvePicturePath() const override { return platform::ProgramFolder() + "drawline.bmp"; }
};

const DefaultSettings defaultSettings;
const ProjectSettings* installed = nullptr;

} // namespace

const ProjectSettings& CurrentProjectSettings()
{
    // Falls back to the defaults while nothing is installed, so callers never receive null.
    return installed ? *installed : defaultSettings;
}

const ProjectSettings* InstallProjectSettings(const ProjectSettings* settings)
{
    const ProjectSettings* previous = installed;
    installed = settings;
    return previous;
}

const std::string& ProcessRunStamp()
{
    // Computed once, on the first call, from the monotonic clock; every later call returns the
    // same text.
    static const std::string stamp = [] {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        // Example: a tick count of 5000000000 ms keeps its low 32 bits, 705032704, which prints as
        // is; values from 2147483648 up print negative.
        const auto ticks = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
        // The tick count wraps into a signed 32-bit number, as the design's "%d" of it did.
        return platform::IntToStr(static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks)));
    }();
    return stamp;
}

// previous_ is declared last, so this object installs itself only after its fields are set, and it
// keeps the old settings for its destructor.
ScopedProjectSettings::ScopedProjectSettings()
    : runStamp(ProcessRunStamp()),
      curvePicturePath(platform::ProgramFolder() + "drawline.bmp"),
      previous_(InstallProjectSettings(this))
{
}

ScopedProjectSettings::~ScopedProjectSettings()
{
    InstallProjectSettings(previous_);
}

} // namespace project
