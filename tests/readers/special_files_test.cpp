// Every reader of the users' files meets what is no regular file: a named pipe (which would block
// an ordinary open for ever) and links to endless devices (which an ordinary read would follow
// until memory runs out). Each must come back at once with its usual failure and take nothing in.
#include "classic/catalogue/PartMeta.h"
#include "classic/project/FanSelProject.h"
#include "common/xml/XMLDocument.h"
#include "current/model/ResultViewMsg.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/cad/DxfDrawing.h"
#include "platform/cad/DxfTemplate.h"
#include "platform/spreadsheet/Workbook.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/current/model/MemoryGrid.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names one kind of non-regular file and how to create it at a path. make returns false when the
// system call fails.
struct SpecialFile {
    const char* kind;
    std::function<bool(const std::string& path)> make;
};

// symlink makes the user's file name resolve to the device, so a reader opening that name reaches
// the device itself.
const SpecialFile kSpecialFiles[] = {
    {"a named pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }},
    {"a link to /dev/zero", [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0; }},
    {"a link to /dev/urandom", [](const std::string& path) { return ::symlink("/dev/urandom", path.c_str()) == 0; }},
};

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetProgramFolder(folder.Path());
        settings.runStamp = "1234";
        settings.curvePicturePath = folder.Path() + "drawline.bmp";
        // Both projects start empty, because the import checks expect 0 items after a refused
        // import.
        TheFanSelProject().NewUntitled();
        classic::TheProject().Reset();
    }
    void TearDown() override
    {
        // The same resets run at the end, so a project a reader loaded or saved is not carried
        // into the next test.
        TheFanSelProject().NewUntitled();
        classic::TheProject().Reset();
        platform::SetProgramFolder({});
    }

    // True when a message was shown whose text holds the words.
    bool Shown(const std::string& words)
    {
        // Searches for a substring in every message the scripted dialogs recorded since the last
        // clear.
        for (const auto& message : dialogs->shown)
            if (message.text.find(words) != std::string::npos)
                return true;
        return false;
    }

    // Runs an import that must raise the platform's exception and append nothing.
    template <typename Import>
    void ExpectImportRefused(Import import, int itemsBefore, const std::function<int()>& items)
    {
        EXPECT_THROW(import(), platform::Exception);
        // The count is compared after the throw, so an import that appended items before failing
        // is caught.
        EXPECT_EQ(items(), itemsBefore);
    }

    testsupport::TempFolder folder;
    project::ScopedProjectSettings settings;
    // Members are destroyed in reverse order, so the dialogs and settings are restored before the
    // temporary folder goes away.
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(SpecialFiles, EveryReaderRefusesThemAtOnce)
{
    struct Reader {
        const char* name;
        const char* fileName;
        std::function<void(const std::string& path)> expectRefused;
    };
    const auto norvo4Items = [] { return TheFanSelProject().GetItemCount(); };
    const auto norvoItems = [] { return classic::TheProject().Items.Count(); };
    const Reader readers[] = {
        {"Norvo4 project file", "p.qnz",
         [&](const std::string& path) {
             // The failed load must not become the current file, or later saves would go to the
             // special file.
             EXPECT_FALSE(TheFanSelProject().LoadFromFile(path));
             EXPECT_TRUE(Shown("Can't Open Project File"));
             EXPECT_NE(TheFanSelProject().fileName, path);
         }},
        {"Norvo4 recovery copy", "r.qnz.77.~tmp",
         [&](const std::string& path) {
             // The special file sits under the recovery name beside r.qnz. Loading the real
             // project must neither offer it nor show any dialog.
             const std::string project = folder.File("r.qnz");
             ASSERT_TRUE(TheFanSelProject().SaveToFile(project));
             TheFanSelProject().NewUntitled();
             EXPECT_TRUE(TheFanSelProject().LoadFromFile(project)); // the copy is not offered
             EXPECT_TRUE(dialogs->shown.empty());
             EXPECT_EQ(TheFanSelProject().fileName, project);
             (void)path;
         }},
        {"Norvo4 duty list (text)", "duty.csv",
         [&](const std::string& path) {
             ExpectImportRefused([&] { TheFanSelProject().ImportDutyList(path, false); }, 0, norvo4Items);
         }},
        {"Norvo4 duty list (.xlsx)", "duty.xlsx",
         [&](const std::string& path) {
             ExpectImportRefused([&] { TheFanSelProject().ImportDutyList(path, true); }, 0, norvo4Items);
         }},
        {"Norvo4 duty list (.xls)", "duty.xls",
         [&](const std::string& path) {
             ExpectImportRefused([&] { TheFanSelProject().ImportDutyList(path, true); }, 0, norvo4Items);
         }},
        {"Norvo project file", "n.qnz",
         [&](const std::string& path) {
             EXPECT_FALSE(classic::TheProject().LoadFromFile(path));
             // The load error names the path, and no file path is kept.
             EXPECT_NE(classic::TheProject().LoadError().find(path), std::string::npos);
             EXPECT_TRUE(classic::TheProject().FilePath.empty());
         }},
        {"Norvo duty list (text)", "nduty.csv",
         [&](const std::string& path) {
             ExpectImportRefused([&] { classic::TheProject().ImportDutyList(path, false); }, 0, norvoItems);
         }},
        {"Norvo duty list (.xlsx)", "nduty.xlsx",
         [&](const std::string& path) {
             ExpectImportRefused([&] { classic::TheProject().ImportDutyList(path, true); }, 0, norvoItems);
         }},
        {"Norvo duty list (.xls)", "nduty.xls",
         [&](const std::string& path) {
             ExpectImportRefused([&] { classic::TheProject().ImportDutyList(path, true); }, 0, norvoItems);
         }},
        {"Norvo accessory catalogue", "part.dat",
         [&](const std::string& path) {
             classic::CPartMetaManager accessories;
             // The special file is read as if it were missing: ReadFile succeeds and the bytes
             // equal those of a default-constructed manager.
             EXPECT_TRUE(accessories.ReadFile(path)); // read as a missing file: an empty catalogue
             EXPECT_EQ(accessories.FileBytes(), classic::CPartMetaManager().FileBytes());
         }},
        {"Norvo4 result-grid layout", "resultconfig.xml",
         [&](const std::string& path) {
             MemoryGrid grid;
             ResultViewMsg view{grid, TheFanSelProject()};
             EXPECT_FALSE(view.LoadConfigFile(path));
             EXPECT_TRUE(Shown("配置文件不存在，或者被破损"));
         }},
        {"XML documents (language files, Norvo's result-grid layout)", "en.lg",
         [&](const std::string& path) {
             CXMLDocument document;
             EXPECT_FALSE(document.Load(path));
         }},
        {"INI files (config.ini, settings)", "config.ini",
         [&](const std::string& path) {
             const platform::IniFile ini(path);
             // The file reads as having no sections, so every lookup falls back to its default.
             EXPECT_TRUE(ini.ReadSections().empty());
             EXPECT_EQ(ini.ReadString("setting", "default", "cn"), "cn");
         }},
        {"DXF drawing", "drawing.dxf",
         [&](const std::string& path) {
             platform::UserText error;
             // Load returns no drawing, and the shown error key is set.
             EXPECT_EQ(cadimage::Drawing::Load(path, cadimage::LibrarySettings{}, error), nullptr);
             EXPECT_EQ(error.Key(), "无法读取文件。");
         }},
        {"DXF drawing template", "template.dxf",
         [&](const std::string& path) {
             cadimage::DxfTemplate drawing;
             std::string error;
             EXPECT_FALSE(drawing.Load(path, error));
             // A failed template load leaves the template empty.
             EXPECT_TRUE(drawing.Empty());
         }},
    };
    // Each of the 3 special kinds meets each of the 15 readers, 45 runs in all.
    for (const SpecialFile& special : kSpecialFiles) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(reader.name) + " given " + special.kind);
            const std::string path = folder.File(reader.fileName);
            // The file must be created first, or the test stops here.
            ASSERT_TRUE(special.make(path));
            // Clearing the dialogs means Shown sees only this reader's messages.
            dialogs->shown.clear();
            reader.expectRefused(path);
            ::unlink(path.c_str());
            // The project resets after each reader undo anything a reader changed, such as the
            // recovery case saving and reloading.
            TheFanSelProject().NewUntitled();
            classic::TheProject().Reset();
        }
    }
}

} // namespace
