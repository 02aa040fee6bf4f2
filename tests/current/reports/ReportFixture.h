#pragma once
// Data sheets and report runs over the sample catalogue, in a program folder of their own that
// holds the shipped templates, drawing templates, result-grid layout and languages. The modal
// preview is run by a stand-in that keeps what the user would have seen; dialogs are scripted.
#include "common/catalogue/DataMgr.h"
#include "common/lang/MultiLanguage.h"
#include "current/EnsureFileExtension.h"
#include "current/GlobalData.h"
#include "current/OutputReport.h"
#include "output/report/MVQPreviewForm.h"
#include "output/report/ReportControls.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/ReportEngine.h"
#include "project/FanSelItem.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "tests/current/ProgramFolder.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/StopOnFailure.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace reports_test {

// A duty each fan kind of the sample catalogue meets, with the series to search.
struct KindDuty {
    const char* word; // the kind word of the templates
    const char* typeCode;
    const char* series;
    int kind;
    double flow, pressure;
};
inline constexpr KindDuty Duties[] = {
    {"belt", "0101", "KT4-72", 0, 6000, 600},  {"direct", "0102", "KD-11", 1, 4000, 600},
    {"axial", "0103", "KA-40", 2, 12000, 200}, {"pipe", "0104", "KP-100", 3, 1500, 300},
    {"roof", "0105", "KR-30 屋顶", 4, 6000, 250},
};

// What a preview showed: the pages of the document and the titles of its parts, in order.
struct Previewed {
    std::vector<std::string> pageTexts;
    std::vector<int> pageParts;
    std::vector<std::string> partTitles;
};

class ReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool loaded = TheDataMgr().Load(NORVO4_DIR "/");
        ASSERT_TRUE(loaded);
    }

    void SetUp() override
    {
        report::SetTraceSink([](const std::string&) {});
        namespace fs = std::filesystem;
        fs::copy(NORVO_SOURCE_DIR "/data/norvo4/lib/Report", folder.Path() + "lib/Report", fs::copy_options::recursive);
        fs::create_directories(folder.Path() + "lib/data");
        fs::copy(NORVO4_DIR "/lib/data/dxf", folder.Path() + "lib/data/dxf", fs::copy_options::recursive);
        fs::copy_file(NORVO_SOURCE_DIR "/data/norvo4/lib/data/resultconfig.xml",
                      folder.Path() + "lib/data/resultconfig.xml");
        CMultiLanguage::GetInstance().LoadConfig(folder.Path() + "lib/lg/");
        settings.curvePicturePath = folder.Path() + "drawline.bmp";
        settings.runStamp = "77";
        settings.innerMode = true;
        TTMVQPreviewForm_5::ResetRunOptions();
        output::SetModalRunner([this](QDialog& dialog) {
            if (auto* preview = dynamic_cast<TTMVQPreviewForm_5*>(&dialog)) {
                previews.push_back(Read(*preview));
                if (onPreview)
                    onPreview(*preview);
            }
            return dialog.result();
        });
        previousMaker = SetOutlinePictureMaker([this](FanSelItem& item, int width, int height) {
            outlineRequests.push_back({item.GetModelName(), width, height});
            QImage picture(width, height, QImage::Format_RGB32);
            picture.fill(QColor(30, 90, 160));
            const std::string path = folder.Path() + "lib/data/dxf/tmpshow.bmp";
            return picture.save(QString::fromStdString(path), "BMP") ? path : std::string();
        });
        Project().NewUntitled(); // the brands of the sample's motor parts
        Project().projectName = "岚朔一号厂房";
        Project().createTime = 45366.75; // 2024-03-15 18:00
    }

    void TearDown() override
    {
        SetOutlinePictureMaker(std::move(previousMaker));
        output::SetModalRunner(nullptr);
        TTMVQPreviewForm_5::ResetRunOptions();
        Project().NewUntitled();
        report::SetTraceSink(nullptr);
    }

    static Previewed Read(TTMVQPreviewForm_5& preview)
    {
        Previewed shown;
        const report::Document& doc = preview.GRPrintViewer1->GetDocument();
        for (const report::Page& page : doc.pages) {
            shown.pageTexts.push_back(page.Text());
            shown.pageParts.push_back(page.part);
        }
        for (const report::DocumentPart& part : doc.parts)
            shown.partTitles.push_back(part.title);
        return shown;
    }

    FanSelProject& Project() { return TheFanSelProject(); }

    // An item of the kind selected over the sample catalogue, its first candidate chosen.
    void Select(FanSelItem& item, const KindDuty& d)
    {
        item.fanTypeCode = d.typeCode;
        item.useCode = "ptfj";
        item.flow = d.flow;
        item.pressure = d.pressure;
        auto* s = new SerieName;
        s->name = d.series;
        item.series.Add(s);
        ASSERT_TRUE(item.Select()) << d.series;
        ASSERT_EQ(item.GetKind(), d.kind);
    }
    // A selected item appended to the project.
    FanSelItem& AddItem(const KindDuty& d, const std::string& tagNo)
    {
        auto* item = new FanSelItem(Project().NextFreeNumber(), 1, d.flow, 0, 0, d.pressure, 0);
        Project().items.Add(item);
        item->tagNo = tagNo;
        Select(*item, d);
        testsupport::StopOnFatalFailure("selecting " + tagNo);
        return *item;
    }

    std::string Path(const std::string& name) const { return folder.Path() + name; }
    // The texts shown, without the blanks pdftotext puts between Chinese characters.
    static std::string Squeezed(std::string text)
    {
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
        return text;
    }
    // The number of pictures on the pages of a PDF file.
    static int PdfPictures(const std::string& pdf)
    {
        const std::string list = reporttest::Run("pdfimages", {"-list", QString::fromStdString(pdf)});
        return static_cast<int>(std::count(list.begin(), list.end(), '\n')) - 2;
    }
    // The file of a handbook name in "lib/data/".
    static std::string EnsureHandbookFile(const std::string& name)
    {
        return EnsureFileExtension(name.empty() ? std::string("default_cn") : name, ".out.grf");
    }
    // Handbook pages of a title: `pages` pages, each saying its title and number.
    static std::string HandbookTemplate(const std::string& title, int pages)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><report title=\"" + title + "\">";
        for (int p = 1; p <= pages; ++p)
            xml += "<staticPage><text x=\"0\" y=\"0\" w=\"100\" h=\"8\">" + title + " " + std::to_string(p) +
                   "</text></staticPage>";
        return xml + "</report>";
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const auto& m : dialogs->shown)
            out.push_back(m.text + "|" + m.caption);
        return out;
    }

    struct OutlineRequest {
        std::string model;
        int width, height;
    };

    norvo4_test::ProgramFolder folder;
    project::ScopedProjectSettings settings;
    platform::ScopedScriptedDialogs dialogs;
    std::vector<Previewed> previews;
    std::function<void(TTMVQPreviewForm_5&)> onPreview;
    std::vector<OutlineRequest> outlineRequests;
    OutlinePictureMaker previousMaker;
};

} // namespace reports_test
