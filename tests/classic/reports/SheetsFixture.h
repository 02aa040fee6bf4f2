#pragma once
// Norvo's data sheets and lists over the sample catalogue, in a program folder of their own that
// holds the catalogue, the accessory catalogue, the shipped report templates and the languages.
// The modal preview is run by a stand-in that keeps what the user would have seen; the outline
// drawing is a stand-in picture; dialogs are scripted and documents opened by a recorder.
#include "classic/app/OutputReport.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "common/lang/MultiLanguage.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/ReportEngine.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sheets_test {

using classic::FanSelItem;

// A duty each fan kind of the sample catalogue meets.
struct SampleDuty {
    int kind;
    const char* word; // the kind word of the templates
    const char* category;
    double flow, pressure;
};
inline constexpr SampleDuty Duties[] = {
    {0, "belt", "空调离心风机", 6000, 800},
    {1, "direct", "直联风机", 3000, 300},
    {2, "axial", "轴流风机", 10000, 200},
    {3, "pipe", "管道风机", 600, 150},
};

// What one preview showed: the texts of its pages, their sizes and the titles of its parts.
struct Previewed {
    std::vector<std::string> pageTexts;
    std::vector<bool> landscape;
    std::vector<std::string> partTitles;
    std::string AllText() const
    {
        std::string all;
        for (const std::string& text : pageTexts)
            all += text + "\n";
        return all;
    }
};

class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        report::SetTraceSink([](const std::string&) {});
        folder.Settings();
        namespace fs = std::filesystem;
        const std::string staged = NORVO_CLASSIC_DIR "/";
        for (const char* part : {"base", "fan", "pipe", "motor", "direct", "axial", "smart"}) {
            const std::string name = std::string("Kestrane.") + part + ".para";
            fs::copy_file(staged + name, folder.File(name));
        }
        fs::create_directories(folder.File("lib/data"));
        fs::copy_file(staged + "lib/data/part.dat", folder.File("lib/data/part.dat"));
        fs::copy(staged + "lib/Report", folder.File("lib/Report"), fs::copy_options::recursive);
        classic::TheParaData().OpenAll(folder.File("Kestrane.par"));
        classic::TheParaData().Accessories.Load();

        TTMVQPreviewForm_5::ResetRunOptions();
        output::SetModalRunner([this](QDialog& dialog) {
            if (auto* preview = dynamic_cast<TTMVQPreviewForm_5*>(&dialog))
                previews.push_back(Read(*preview));
            return dialog.result();
        });
        previousMaker = classic::SetDrawingBitmapMaker([this](FanSelItem& item, int width, int height) {
            drawingRequests.push_back(&item);
            if (!drawingsMade || width <= 0 || height <= 0)
                return std::string();
            QImage picture(width, height, QImage::Format_RGB32);
            picture.fill(QColor(30, 90, 160));
            const std::string path = folder.File("outline.bmp");
            return picture.save(QString::fromStdString(path), "BMP") ? path : std::string();
        });
        Project().Reset();
        Project().Name = "Harbour Tower";
        Project().Customer = "岚朔置业";
        Project().LinkMan = "Lin Qiao";
        Project().Tel = "0571-555";
        Project().Fax = "0571-556";
        Project().CreateUser = "Wen";
        Project().Remark = "二期";
        Project().CreateTime = 45366.75; // 2024-03-15 18:00
    }

    void TearDown() override
    {
        Project().Reset();
        classic::SetDrawingBitmapMaker(std::move(previousMaker));
        output::SetModalRunner(nullptr);
        TTMVQPreviewForm_5::ResetRunOptions();
        report::SetTraceSink(nullptr);
    }

    static Previewed Read(TTMVQPreviewForm_5& preview)
    {
        Previewed shown;
        const report::Document& doc = preview.GRPrintViewer1->GetDocument();
        for (const report::Page& page : doc.pages) {
            shown.pageTexts.push_back(page.Text());
            shown.landscape.push_back(page.width > page.height);
        }
        for (const report::DocumentPart& part : doc.parts)
            shown.partTitles.push_back(part.title);
        return shown;
    }

    static classic::FanSelProject& Project() { return classic::TheProject(); }

    // Switches the translation service (and so the templates) to the language.
    void UseLanguage(const std::string& code)
    {
        folder.WriteLanguageConfig(code);
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
    }

    // An item of the duty's kind appended to the project, its selection run by its presenter and
    // its first candidate chosen.
    FanSelItem& AddSelectedItem(const SampleDuty& duty, const std::string& equipmentNo)
    {
        FanSelItem& item = AddItem(duty, equipmentNo);
        EXPECT_TRUE(classic::GetSelectCal(&item)->RunSelection("", ""));
        EXPECT_GT(item.Results.GetCount(), 0) << duty.word;
        item.BeltDriveState = 0;
        item.CommitResult(0);
        EXPECT_EQ(item.GetKind(), duty.kind);
        return item;
    }
    // An item of the duty without a selection.
    FanSelItem& AddItem(const SampleDuty& duty, const std::string& equipmentNo)
    {
        auto* item = new FanSelItem;
        item->Index = Project().Items.Count() + 1;
        item->EquipmentNo = equipmentNo;
        item->Kind = duty.kind;
        item->Category = duty.category;
        item->FanUse = "通风";
        item->Flow = duty.flow;
        item->Pressure = duty.pressure;
        item->FlowM3h = duty.flow;
        item->PressurePa = duty.pressure;
        if (duty.kind == 3)
            item->AxialLowerDeviation = 40;
        Project().Items.Add(item);
        return *item;
    }

    static std::string ModelOf(FanSelItem& item) { return classic::GetSelectCal(&item)->GetModelName(-1); }

    // The texts shown, without the blanks pdftotext puts between Chinese characters.
    static std::string Squeezed(std::string text)
    {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    }

    norvo_test::NorvoFolder folder;
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    std::vector<Previewed> previews;
    std::vector<FanSelItem*> drawingRequests;
    bool drawingsMade = true;
    classic::DrawingBitmapMaker previousMaker;
};

} // namespace sheets_test
