#pragma once
// CGlobalData: Norvo's process-wide settings, read once at start-up from "lib\resource\config.ini"
// of the program folder: the default sub-series per series, the fan-use keys, the pictures of the
// current language, the version text and the client level that hides features. Read-only after
// Load; a language change restarts the program, so the language code is the one of start-up.
#include "common/MyList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace classic {

// The settings file, relative to the program folder.
inline constexpr const char* SettingsFileName = "lib\\resource\\config.ini";

class CGlobalData {
public:
    // Empty settings; the recent-file list path is set from the program folder.
    CGlobalData();

    // Reads the settings file; each value read replaces its field (a missing file or key gives
    // the defaults).
    void Load();

    // Series name -> the sub-series ticked by default when the series is ticked.
    CMyMap<std::string, std::string> DefaultModels{std::string()};
    // The fan-use keys in file order; the first is a new item's fan use.
    std::vector<std::string> FanUseKeys;
    // The translation service's language when the settings were read.
    std::string LanguageCode;
    std::string BackgroundPicture;
    std::string MainLogo;
    std::string ApplicationIcon;
    std::string SplashPicture;
    // "lib\lastopen.cfg" of the program folder.
    std::string RecentFileListPath;
    // The release's version text ("0" when the settings give none).
    std::string VersionText;
    // 0 shows every feature; 1 (and any value but 0 and 2) hides the accessory page and the
    // fittings list; 2 also hides the fan-use choice.
    std::int32_t ClientLevel = 0;

    // What the client level shows.
    bool ShowsAccessories() const { return ClientLevel == 0; }
    bool ShowsFanUse() const { return ClientLevel != 2; }
};

// The process-wide settings, made on first use.
CGlobalData& TheGlobalData();

} // namespace classic
