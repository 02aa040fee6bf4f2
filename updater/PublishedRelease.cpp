/*
 * Reads the release date and the installer checksum from the downloaded INI file. A missing date
 * takes kDefaultReleaseDate, and a date that does not parse leaves 0.
 */
#include "updater/PublishedRelease.h"

#include "platform/base/IniFile.h"
#include "updater/RenovoUpdate.h"
#include "updater/ReleaseDate.h"

namespace renovo {

PublishedRelease ReadPublishedRelease(const std::string& configPath)
{
    const platform::IniFile config(configPath);
    PublishedRelease release;
    ParseDate(release.date, config.ReadString("time", "date", kDefaultReleaseDate));
    release.sha256 = config.ReadString("file", "sha256", "");
    return release;
}

} // namespace renovo
