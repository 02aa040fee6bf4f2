#pragma once
// What the update server publishes in its "config.txt" (an INI file): the release's date
// ([time] date) and the installer's SHA-256 ([file] sha256, empty when not given).
#include <string>

namespace renovo {

struct PublishedRelease {
    int date = 0; // a day number as ReleaseDate.h counts it; 0 when the date does not parse
    std::string sha256;
};

PublishedRelease ReadPublishedRelease(const std::string& configPath);

} // namespace renovo
