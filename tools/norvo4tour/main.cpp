// Screenshot tour of Norvo4: norvo4tour <program folder> <output folder>
//
// Copies the program folder to a temporary one (the tour changes the language configuration),
// then, once per language, runs the start-up as the program does, with every dialog answered by
// script and nothing started: the splash window, the main window on a new project, the main window
// maximised and the workbench page are saved as splash_<lang>.png, main_<lang>.png,
// main_max_<lang>.png and workbench_<lang>.png, the wait window of a selection run as
// wait_<lang>.png, a question in the program's message box as question_<lang>.png; a sample list
// of the string grid as grid.png.
#include "common/lang/MultiLanguage.h"
#include "controls/ImageButton.h"
#include "controls/WaitProgres.h"
#include "current/DetailPages.h"
#include "current/LogWin.h"
#include "current/MainUnit.h"
#include "current/PrjUnit.h"
#include "current/Startup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/GuiDialogs.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QThread>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

bool Save(QWidget* window, const std::string& path)
{
    Settle();
    const bool ok = window->grab().save(QString::fromStdString(path), "PNG");
    std::printf("%s %s\n", ok ? "saved" : "FAILED", path.c_str());
    return ok;
}

// A question as the program's own dialog backend shows it, saved and then answered with its first
// button.
bool ShootMessage(const std::string& path, const std::string& text, const std::string& caption, unsigned flags)
{
    bool ok = false;
    int tries = 0;
    std::function<void()> poll = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (++tries < 100)
                QTimer::singleShot(50, poll);
            return;
        }
        ok = Save(box, path);
        box->buttons().first()->click();
    };
    QTimer::singleShot(50, poll);
    platform::GuiDialogs().MessageBox(text, caption, flags);
    return ok;
}

void WriteLanguage(const std::string& folder, const std::string& code)
{
    const std::string path = folder + "lib/lg/config.ini";
    std::string text;
    platform::ReadWholeFile(path, text);
    const auto at = text.find("default=");
    if (at != std::string::npos)
        text.replace(at, text.find_first_of("\r\n", at) - at, "default=" + code);
    platform::WriteFileAtomically(path, text);
}

bool Tour(const std::string& folder, const std::string& out, const std::string& code)
{
    WriteLanguage(folder, code);
    bool ok = true;
    Norvo4Startup::Options options;
    options.runMessageLoop = false;
    options.runSplash = [&](TLogWin& splash) {
        splash.show();
        ok &= Save(&splash, out + "splash_" + code + ".png");
        splash.ImageButton1->ClickEvent();
    };
    Norvo4Startup startup(options);
    startup.Run();
    TMainUnit* main = startup.MainWindow();
    if (!main)
        return false;
    ok &= Save(main, out + "main_" + code + ".png");
    ok &= ShootMessage(out + "question_" + code + ".png", LgText("COutputReport *", "是否导出技术规范？"),
                       LgText("COutputReport *", "注意"),
                       platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    main->ImageButton3Click();
    ok &= Save(main, out + "main_max_" + code + ".png");
    main->ImageButton3Click();
    if (PrjUnit)
        PrjUnit->GoToWorkbench();
    ok &= Save(main, out + "workbench_" + code + ".png");
    {
        CCutomProgres wait(LgText("TDgvUnit *", "正在选型，请稍候..."), main);
        if (TWaitProgres* window = CCutomProgres::Window())
            ok &= Save(window, out + "wait_" + code + ".png");
    }
    main->hide();
    TheFanSelProject().Reset(); // the next round starts as a fresh run would
    return ok;
}

// The string grid as the lists use it: two header rows with a merged title, the hidden number
// column, check boxes, a coloured cell, sorted by a column.
bool GridShot(const std::string& out)
{
    platform::StringGrid grid;
    grid.resize(520, 200);
    grid.SetFixedRows(2);
    grid.SetDefaultRowHeight(21);
    grid.SetColCount(6);
    grid.SetColWidth(0, 0);
    grid.SetColWidth(1, 30);
    grid.SetDefaultAlignment(Qt::AlignCenter);
    grid.SetRowSelect(true);
    grid.SetSelectionColors(QColor(18, 158, 56), Qt::white);
    const char* titles[] = {"No", "", "序号", "风机型号", "内效率", ""};
    const char* units[] = {"", "", "", "", "全压", "静压"};
    for (int c = 0; c < 6; ++c) {
        grid.SetCells(c, 0, titles[c]);
        grid.SetCells(c, 1, units[c]);
    }
    grid.MergeCells(4, 0, 2, 1);
    const char* rows[][4] = {{"3", "KT4-72 No5A", "81.2", "76.0"}, {"1", "SWF-I No6", "78.5", "70.1"},
                             {"2", "GXF-B No8", "80.0", "73.3"}};
    grid.SetRowCount(5);
    for (int i = 0; i < 3; ++i) {
        grid.SetCells(0, i + 2, std::to_string(i));
        grid.AddCheckBox(1, i + 2, i != 1);
        for (int c = 0; c < 4; ++c)
            grid.SetCells(c + 2, i + 2, rows[i][c]);
    }
    grid.SetCellFontColor(5, 3, Qt::red);
    grid.SortSettings().column = 2;
    grid.SortSettings().autoFormat = true;
    grid.QSort();
    grid.SelectRows(grid.FindRowNumber(2));
    grid.show();
    return Save(&grid, out + "grid.png");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: norvo4tour <program folder> <output folder>\n");
        return 2;
    }
    const std::string source = argv[1];
    const std::string out = platform::IncludeTrailingSlash(argv[2]);
    const fs::path copy = fs::temp_directory_path() / ("norvo4tour-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(out, ec);
    fs::copy(source, copy, fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "cannot copy %s: %s\n", source.c_str(), ec.message().c_str());
        return 1;
    }
    platform::SetProgramFolder(copy.string());
    platform::GuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::ScopedScriptedDialogs dialogs;
    platform::ScopedRecordingProcesses processes;
    bool ok = true;
    {
        CMultiLanguageSession language(LgRevision::Current);
        // As the entry point does: the workbench places these pages when the main window makes it.
        RegisterDetailPages();
        for (const char* code : {"cn", "en"})
            ok &= Tour(platform::ProgramFolder(), out, code);
        ok &= GridShot(out);
    }
    for (const platform::ShownMessage& m : dialogs->shown)
        std::printf("message: [%s] %s\n", m.caption.c_str(), m.text.c_str());
    fs::remove_all(copy, ec);
    return ok ? 0 : 1;
}
