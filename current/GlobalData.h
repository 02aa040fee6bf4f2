#pragma once
// CGlobalData: what the whole run of Norvo4 knows about itself. The splash window sets the product
// line, the entry point the inner mode (from "norvo4.qnzx") and the language code; the pages and
// the project model (through its settings interface) read the fields.
#include <cstdint>
#include <string>

class CGlobalData {
public:
    // Inner mode on until the entry point has read the settings file; language "cn"; the curve
    // picture beside the program; the run stamp from the tick count now.
    CGlobalData();

    // 0 air-conditioning fans ("空调风机"), 1 engineering fans ("工程风机").
    std::uint8_t productLine = 0;
    // Widens what several pages and lists offer; on only when "inner" of the settings file is "1".
    bool innerMode = true;
    // "cn", or another code of the language configuration ("en").
    std::string languageCode;
    // "drawline.bmp" in the program folder: data sheets draw an item's curve into it.
    std::string curvePicturePath;
    // The tick count at start as a signed 32-bit decimal: names the recovery copy of the project,
    // so two runs never share one.
    std::string runStamp;
};

// The process-wide instance, made on first use (the entry point's first step) and kept to the end.
CGlobalData& TheGlobalData();

// The settings file of the program folder.
inline constexpr const char* SettingsFileName = "norvo4.qnzx";

// Whether the settings file turns inner mode on: section "setting", key "inner" equal to "1".
// A missing or unreadable file, a missing key and any other value ("true", "2") leave it off.
bool ReadInnerModeSetting(const std::string& settingsPath);

// Milliseconds since the machine started, as the original's tick count.
std::uint64_t TickCountMs();
// A tick count as the run stamp: its low 32 bits read as a signed number, in decimal.
std::string RunStampFromTicks(std::uint64_t ticks);
