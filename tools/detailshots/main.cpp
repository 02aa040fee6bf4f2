// Screenshots of the workbench's accessories, outline and belt-drive pages for a belt-driven item
// selected over the staged sample catalogue, in Chinese and in English: each page as it first shows
// the item, the outline page after another outlet form, and the belt-drive page after a design run
// and with a drive picked and saved.
#include "common/catalogue/DataMgr.h"
#include "common/lang/MultiLanguage.h"
#include "controls/ImageButton.h"
#include "controls/MyImage.h"
#include "current/BeltUnit.h"
#include "current/DgvUnit.h"
#include "current/GlobalData.h"
#include "current/PartsUnit.h"
#include "current/SizeUnit.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "project/SerieName.h"

#include <QDir>
#include <QListWidget>
#include <QToolButton>

#include <cstdio>
#include <string>

namespace {

bool Save(QWidget& window, const std::string& folder, const std::string& name)
{
    QApplication::processEvents();
    const QString path = QString::fromStdString(folder + "/" + name);
    const bool saved = window.grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.toUtf8().constData());
    return saved;
}

FanSelItem* BeltItem()
{
    auto* item = new FanSelItem(1, 2, 6000, 0, 0, 600, 0);
    item->useCode = "ptfj";
    item->fanTypeCode = "0101";
    item->tagNo = "PF-1";
    auto* series = new SerieName;
    series->name = "KT4-72";
    item->series.Add(series);
    if (!item->Select())
        std::fprintf(stderr, "the sample selected no fan\n");
    return item;
}

void Sheet(TDgvUnit& unit, int page) { unit.btnSheet1Click(unit.btnSheet[static_cast<std::size_t>(page)]); }

// The accessories, outline and belt-drive pages of the project's belt-driven item.
bool Tour(QWidget& window, const std::string& out, const std::string& suffix)
{
    TDgvUnit& unit = ShowDgvUnit(&window);
    unit.RefreshItemList();
    bool ok = true;
    Sheet(unit, 2);
    ok &= Save(window, out, "parts" + suffix);
    Sheet(unit, 3);
    ok &= Save(window, out, "size" + suffix);
    if (auto* size = unit.findChild<TSizeUnit*>()) {
        if (size->OutletButtons().size() > 1)
            size->OutletButtons()[1]->click();
        ok &= Save(window, out, "size-second-outlet" + suffix);
        size->OutletButtons()[0]->click();
    }
    Sheet(unit, 4);
    ok &= Save(window, out, "belt" + suffix);
    if (auto* belt = unit.findChild<TBeltUnit*>()) {
        for (int i = 0; i < belt->chklst2->count(); ++i)
            belt->chklst2->item(i)->setCheckState(Qt::Checked);
        belt->btnSelect->ClickEvent();
        unit.lv1->SelectRows(3, 1);
        unit.lv1SelectionChanged();
        ok &= Save(window, out, "belt-designs" + suffix);
        belt->btnSave->ClickEvent();
        ok &= Save(window, out, "belt-saved" + suffix);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: detailshots <program folder> <output folder>\n");
        return 2;
    }
    platform::GuardedApplication app(argc, argv);
    platform::ScopedScriptedDialogs dialogs;
    const std::string folder = std::string(argv[1]) + "/";
    const std::string out = argv[2];
    QDir().mkpath(QString::fromStdString(out));
    platform::SetProgramFolder(folder);
    CMultiLanguageSession language(LgRevision::Current);
    CMultiLanguage::GetInstance().LoadConfig(folder + "lib/lg/");
    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    CMyImage::Instance().SetFolder(folder + "res/img/");
    TheGlobalData().innerMode = true;
    // The model reads the run's language from here, as the program's start-up installs it.
    project::ScopedProjectSettings settings;
    settings.innerMode = true;
    if (!TheDataMgr().Load(folder)) {
        std::fprintf(stderr, "the catalogue of %s cannot be read\n", folder.c_str());
        return 1;
    }
    SetWorkbenchPageMaker(WorkbenchPage::Parts, MakePartsPage);
    SetWorkbenchPageMaker(WorkbenchPage::Size, MakeSizePage);
    SetWorkbenchPageMaker(WorkbenchPage::Belt, MakeBeltPage);

    FanSelProject& project = TheFanSelProject();
    project.NewUntitled();
    project.projectName = "滨江大厦通风工程";

    QWidget window;
    window.setWindowTitle("Norvo4");
    window.resize(1010, 560);
    window.show();
    bool ok = true;
    // Captions are translated when the forms are made: the workbench is made anew per language.
    for (const std::string lang : {"cn", "en"}) {
        CMultiLanguage::GetInstance().SetLanguage(lang, true);
        TheGlobalData().languageCode = lang;
        settings.languageCode = lang;
        project.items.Clear();
        project.items.Add(BeltItem());
        ok &= Tour(window, out, "-" + lang + ".png");
        DestroyDgvUnit();
    }
    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    for (const platform::ShownMessage& m : dialogs->shown)
        std::printf("message: %s | %s\n", m.text.c_str(), m.caption.c_str());
    return ok ? 0 : 1;
}
