#pragma once
// A program folder of Norvo for one test: a temporary folder that the platform takes for the
// program's own, with the classic translation service reading its language configuration (and the
// shipped English file), the settings file a test writes, the staged CAD library and a settings
// store of its own. Everything is pointed back at the end: the program folder, the translation
// service, the process-wide settings and the settings store.
#include "classic/app/GlobalData.h"
#include "classic/project/FanSelItem.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/base/SettingsStore.h"
#include "tests/support/TempFolder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace norvo_test {

// The settings of the sample program folder, as a test writes them (UTF-8; stored in CP936).
inline constexpr const char* SampleSettings =
    "[base]\r\niversion=4.0\r\nclient=0\r\n\r\n"
    "[fantype-key]\r\n通风=\r\n空调=\r\n排烟=\r\n\r\n"
    "[default-model]\r\nKT4-72=A\r\nMOXT=B\r\n";

class NorvoFolder {
public:
    explicit NorvoFolder(const std::string& language = "cn")
    {
        platform::SetProgramFolder(folder_.Path());
        // The main window binds the CAD library of the program folder and writes its settings.
        std::error_code ignored;
        std::filesystem::create_symlink(NORVO_CLASSIC_DIR "/CADImage.so", folder_.File("CADImage.so"), ignored);
        platform::SetSettingsFile(folder_.File("registry.ini"));
        WriteLanguageConfig(language);
        CMultiLanguage::Startup(LgRevision::Classic);
        CMultiLanguage::SetCollectMode(true);
        CMultiLanguage::GetInstance().LoadConfig(folder_.Path() + "lib/lg/");
        classic::TheGlobalData() = classic::CGlobalData();
        // The candidates pop-up's column layout, which every program folder ships.
        std::string layout;
        if (platform::ReadWholeFile(NORVO_SOURCE_DIR "/data/norvo/lib/data/resultconfig.xml", layout))
            folder_.Write("lib/data/resultconfig.xml", layout);
    }
    ~NorvoFolder()
    {
        CMultiLanguage::Shutdown();
        classic::TheGlobalData() = classic::CGlobalData();
        classic::SetNewItemFanUse({});
        platform::SetSettingsFile({});
        platform::SetProgramFolder({});
    }
    NorvoFolder(const NorvoFolder&) = delete;
    NorvoFolder& operator=(const NorvoFolder&) = delete;

    const std::string& Path() const { return folder_.Path(); }
    std::string File(const std::string& name) const { return folder_.File(name); }
    std::string Write(const std::string& name, const std::string& bytes) const { return folder_.Write(name, bytes); }
    std::string Read(const std::string& name) const { return folder_.Read(name); }

    // Writes "lib/resource/config.ini" in CP936 and reads the settings as start-up does.
    void Settings(const std::string& utf8 = SampleSettings) const
    {
        folder_.WriteCp936("lib/resource/config.ini", utf8);
        classic::TheGlobalData() = classic::CGlobalData();
        classic::TheGlobalData().Load();
    }

    // The staged sample catalogue's seven files.
    void SampleCatalogue() const
    {
        for (const char* part : {"base", "fan", "pipe", "motor", "direct", "axial", "smart"}) {
            std::string bytes;
            const std::string name = std::string("Kestrane.") + part + ".para";
            ASSERT_TRUE(platform::ReadWholeFile(std::string(NORVO_CLASSIC_DIR) + "/" + name, bytes)) << name;
            folder_.Write(name, bytes);
        }
    }

    // A picture of one colour.
    void Picture(const std::string& name, int w, int h, QColor colour, const char* format = "BMP") const
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(folder_.File(name)), format)) << name;
    }

    void WriteLanguageConfig(const std::string& language) const
    {
        folder_.Write("lib/lg/config.ini", "[setting]\r\ndefault=" + language +
                                               "\r\n\r\n[cn]\r\nfilename=\r\n\r\n[en]\r\nfilename=en.lg\r\n");
        std::string english;
        if (platform::ReadWholeFile(NORVO_SOURCE_DIR "/data/norvo/lib/lg/en.lg", english))
            folder_.Write("lib/lg/en.lg", english);
    }

private:
    testsupport::TempFolder folder_;
};

} // namespace norvo_test
