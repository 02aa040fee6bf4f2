#include "classic/app/GlobalData.h"

#include "classic/project/FanSelItem.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"

#include <limits>

namespace classic {

namespace {

// A picture setting: the program folder followed by the value, which the settings write as a name
// relative to the folder ("\lib\img\bkground.jpg").
std::string PictureSetting(const platform::IniFile& ini, const std::string& key, const char* def)
{
    std::string name = platform::DesignPath(ini.ReadString("img", key, def));
    const auto start = name.find_first_not_of('/');
    name.erase(0, start == std::string::npos ? name.size() : start);
    return platform::ProgramFile(name);
}

// A decimal integer; text that is no number, or none that fits 32 bits, gives 0.
std::int32_t ClientLevelSetting(const platform::IniFile& ini)
{
    const long long level = ini.ReadInteger("base", "client", 0);
    if (level < std::numeric_limits<std::int32_t>::min() || level > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(level);
}

} // namespace

CGlobalData::CGlobalData() : RecentFileListPath(platform::ProgramFile("lib/lastopen.cfg")) {}

void CGlobalData::Load()
{
    const platform::IniFile ini(platform::ProgramFile(platform::DesignPath(SettingsFileName)));

    DefaultModels.Clear();
    // A series named twice keeps its first line, as a look-up by name finds it.
    for (const auto& [series, subSeries] : ini.ReadSectionValues("default-model"))
        if (!DefaultModels.Exists(series))
            DefaultModels.Add(series, subSeries);
    FanUseKeys = ini.ReadSection("fantype-key");
    SetFanUseKeys(FanUseKeys);

    LanguageCode = CMultiLanguage::GetInstance().CurrentLanguage();
    BackgroundPicture = PictureSetting(ini, "bk_" + LanguageCode, "\\lib\\img\\bkground.jpg");
    MainLogo = PictureSetting(ini, "mainlogo_" + LanguageCode, "\\lib\\img\\mainlogo.jpg");
    ApplicationIcon = PictureSetting(ini, "applogo_" + LanguageCode, "\\lib\\img\\logo.ico");
    SplashPicture = PictureSetting(ini, "loading_" + LanguageCode, "\\lib\\img\\loading.jpg");

    VersionText = ini.ReadString("base", "iversion", "0");
    ClientLevel = ClientLevelSetting(ini);
}

CGlobalData& TheGlobalData()
{
    static CGlobalData settings;
    return settings;
}

} // namespace classic
