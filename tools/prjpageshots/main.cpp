// Screenshots of the project-data page over a filled-in project header, at the main window's
// smallest content size and larger, and of the smart-selection settings for both product lines;
// each in Chinese and in English.
#include "common/catalogue/DataMgr.h"
#include "common/lang/MultiLanguage.h"
#include "controls/MyImage.h"
#include "current/GlobalData.h"
#include "current/PrjUnit.h"
#include "current/SmartSetUnit.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuardedApplication.h"
#include "project/FanSelProject.h"

#include <QDir>

#include <cstdio>
#include <string>

namespace {

bool Save(QWidget& window, const std::string& folder, const std::string& name)
{
    // Pending events are processed first so the just-shown widget has been laid out and painted
    // before grab; one "saved" or "FAILED" line is printed per file, and the result is folded into
    // main's exit code.
    QApplication::processEvents();
    const QString path = QString::fromStdString(folder + "/" + name);
    const bool saved = window.grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.toUtf8().constData());
    return saved;
}

void FillHeader(FanSelProject& project)
{
    // Every header field gets a fixed sample value, and the motor safety factor is set together
    // with its use flag.
    project.projectName = "滨江大厦通风工程";
    project.creator = "王工";
    project.customerName = "滨江置业有限公司";
    project.contact = "李经理";
    project.telephone = "021-6288 1234";
    project.fax = "021-6288 1235";
    project.mobile = "139 1234 5678";
    project.remark = "地下车库排烟与送风\n屋面排风机 12 台";
    project.altitude = 1000;
    project.temperature = 20;
    project.airDensity = 1.062;
    project.useMotorSafetyFactor = true;
    project.motorSafetyFactor = 15;
}

// The page in a content panel of the given size, in the current language.
bool ShootPage(const std::string& out, const std::string& name, QSize size)
{
    QWidget panel;
    panel.setWindowTitle("Norvo4");
    panel.resize(size);
    // The page is made a child of the panel and stored in the global PrjUnit; the header is filled
    // before LoadFromProject, so the page loads these values.
    PrjUnit = new TPrjUnit(&panel);
    FillHeader(TheFanSelProject());
    panel.show();
    PrjUnit->LoadFromProject();
    const bool ok = Save(panel, out, name);
    // The page is deleted while the panel still exists, so the next shot starts from a newly made
    // page.
    delete PrjUnit.data();
    return ok;
}

bool ShootSettings(const std::string& out, const std::string& name, int productLine)
{
    // The global product line is set before the form exists and stays set after the call, so later
    // code sees the last value.
    TheGlobalData().productLine = static_cast<std::uint8_t>(productLine);
    TSmartSetForm form;
    form.LoadSettings();
    form.show();
    return Save(form, out, name);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: prjpageshots <program folder> <output folder>\n");
        return 2;
    }
    platform::GuardedApplication app(argc, argv);
    // Dialogs are scripted for the whole run; the messages they record are printed at the end.
    platform::ScopedScriptedDialogs dialogs;
    // The trailing slash lets the resource folders below be appended directly.
    const std::string folder = std::string(argv[1]) + "/";
    const std::string out = argv[2];
    QDir().mkpath(QString::fromStdString(out));
    platform::SetProgramFolder(folder);
    CMultiLanguageSession language(LgRevision::Current);
    CMultiLanguage::GetInstance().LoadConfig(folder + "lib/lg/");
    CMyImage::Instance().SetFolder(folder + "res/img/");
    TheDataMgr().Load(folder);
    TheGlobalData().innerMode = false;
    TheGlobalData().productLine = 1;

    bool ok = true;
    // Language and project are reset for each language. The product line is set back to 1 because
    // the last settings shot of the previous pass leaves it at 0.
    for (const char* lang : {"cn", "en"}) {
        CMultiLanguage::GetInstance().SetLanguage(lang, true);
        TheGlobalData().languageCode = lang;
        TheGlobalData().productLine = 1;
        TheFanSelProject().NewUntitled();
        const std::string suffix = std::string("-") + lang + ".png";
        ok &= ShootPage(out, "prjpage-1010x540" + suffix, QSize(1010, 540));
        TheGlobalData().productLine = 0;
        ok &= ShootPage(out, "prjpage-1280x760-aircon" + suffix, QSize(1280, 760));
        ok &= ShootSettings(out, "smartset-engineering" + suffix, 1);
        ok &= ShootSettings(out, "smartset-aircon" + suffix, 0);
    }
    // The language is set back to Chinese after both passes.
    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    // Every message a dialog would have shown is listed, so a shot taken over an unexpected
    // message can be spotted.
    for (const auto& m : dialogs->shown)
        std::printf("message: %s | %s\n", m.text.c_str(), m.caption.c_str());
    return ok ? 0 : 1;
}
