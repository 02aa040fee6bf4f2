#pragma once
// A program folder of Norvo4 for one test: a temporary folder that the platform takes for the
// program's own, with the language configuration (and the shipped English file), the picture
// folder and whatever else a test writes there. Everything it points elsewhere is pointed back at
// the end, and the translation service returns to Chinese. It holds a plain white "bk.bmp".
#include "common/lang/MultiLanguage.h"
#include "controls/MyImage.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "tests/support/StopOnFailure.h"
#include "tests/support/TempFolder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace norvo4_test {

class ProgramFolder {
public:
    // `defaultLanguage` empty: no language configuration at all.
    explicit ProgramFolder(const std::string& defaultLanguage = "cn")
    {
        if (!defaultLanguage.empty())
            WriteLanguageConfig(defaultLanguage);
        // The project-data page's background, which every main window shows from its start.
        Picture("bk.bmp", 8, 8, QColor(Qt::white));
        // Made whole before the platform is pointed at it: a folder that fails here is left as if
        // it had never been made.
        testsupport::StopOnFatalFailure("making the program folder");
        platform::SetProgramFolder(folder_.Path());
        CMyImage::Instance().SetFolder(folder_.Path() + "res/img/");
    }
    ~ProgramFolder()
    {
        // Back to Chinese with this folder's configuration, then away from it.
        WriteLanguageConfig("cn");
        CMultiLanguage::GetInstance().LoadConfig(folder_.Path() + "lib/lg/");
        CMultiLanguage::GetInstance().LoadConfig(folder_.Path() + "no-such-folder/");
        CMyImage::Instance().SetFolder("e:/img/");
        platform::SetProgramFolder({});
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::string& Path() const { return folder_.Path(); }
    std::string File(const std::string& name) const { return folder_.File(name); }
    std::string Write(const std::string& name, const std::string& bytes) const { return folder_.Write(name, bytes); }
    std::string Read(const std::string& name) const { return folder_.Read(name); }

    void WriteLanguageConfig(const std::string& defaultLanguage) const
    {
        folder_.Write("lib/lg/config.ini", "[setting]\r\ndefault=" + defaultLanguage +
                                               "\r\n\r\n[cn]\r\nfilename=\r\n\r\n[en]\r\nfilename=en.lg\r\nfont-name=Arial\r\n");
        std::string english;
        if (platform::ReadWholeFile(NORVO_SOURCE_DIR "/data/norvo4/lib/lg/en.lg", english))
            folder_.Write("lib/lg/en.lg", english);
    }
    std::string LanguageConfig() const { return folder_.Read("lib/lg/config.ini"); }

    // A picture of one colour in the picture folder.
    void Picture(const std::string& name, int w, int h, QColor colour) const
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(folder_.File("res/img/" + name)), "BMP"));
        CMyImage::Instance().Clear();
    }

private:
    testsupport::TempFolder folder_;
};

} // namespace norvo4_test
