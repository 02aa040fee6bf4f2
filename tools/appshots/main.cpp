// appshots <staged program folder> <output folder>: opens Drawlo's and Renovo's windows in their
// states worth looking at, in Chinese and English, and saves a PNG of the screen for each. Messages
// are answered by the scripted dialogs, so nothing waits for a click.
#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "tests/platform/cad/DxfFixture.h"
#include "updater/RenovoUpdate.h"
#include "updater/TMVQRenovo.h"
#include "viewer/TDrawloForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QToolButton>

#include <iostream>

namespace {

QString g_output;

void Settle(int ms = 600)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Drawlo paints its view on a thread of its own: the shot waits for the picture of its view, once
// the drawing is read, and settles.
void SettleDrawlo(TDrawloForm& form)
{
    Settle();
    QElapsedTimer clock;
    clock.start();
    while (!form.Reading() && form.Cad().IsOpen() && !form.PictureReady() && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Shoot(const char* name)
{
    Settle();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = g_output + "/" + name + ".png";
    std::cout << (shot.save(path) ? "" : "NOT SAVED ") << path.toStdString() << "\n";
}

// Drawlo showing a drawing of the text given, written to a file of the name given for the shot.
void ShootWritten(const std::string& fileName, const std::string& text, const std::string& shot)
{
    const std::string path = QDir::tempPath().toStdString() + "/" + fileName;
    platform::WriteFileAtomically(path, text);
    TDrawloForm form;
    form.SetPendingPath(path);
    form.ShowMaximised();
    SettleDrawlo(form);
    Shoot(shot.c_str());
    platform::DeleteFile(path);
}

void Drawlo(const std::string& folder, const char* prefix)
{
    const std::string sample = folder + "lib/dwg/centrifugal_fan.dxf";
    {
        TDrawloForm form;
        form.SetPendingPath(sample);
        form.ShowMaximised();
        SettleDrawlo(form);
        Shoot((std::string(prefix) + "drawlo-fitted").c_str());
        form.findChild<QToolButton*>("btnUp")->click();
        form.findChild<QToolButton*>("btnUp")->click();
        SettleDrawlo(form);
        Shoot((std::string(prefix) + "drawlo-zoomed").c_str());
    }
    {
        // A large drawing while it is read: the window says so over a wait cursor.
        std::string lines;
        for (int i = 0; i < 200000; ++i)
            lines += dxftest::WrittenLine(i);
        dxftest::Dxf drawing;
        drawing.entities = lines;
        ShootWritten("appshots lines.dxf", drawing.Text(), std::string(prefix) + "drawlo-reading");
    }
    {
        // A drawing that does not exist: the default drawing beside the viewer.
        TDrawloForm form;
        form.SetPendingPath(folder + "lib/dwg/no such drawing.dxf");
        form.ShowMaximised();
        SettleDrawlo(form);
        Shoot((std::string(prefix) + "drawlo-default").c_str());
    }
    ShootWritten("appshots outline.dwg", std::string("AC1032\0\0\0\0\0\0", 12) + std::string(300, '\x11'),
                 std::string(prefix) + "drawlo-dwg");
    {
        // A drawing past the library's bounds: array inserts of a block nested three deep, a
        // billion cells from a file of a few hundred bytes.
        using dxftest::P;
        dxftest::Dxf arrays;
        const std::string array = P(0, "INSERT") + P(8, "0") + P(70, "1000") + P(71, "1") + P(44, "1") + P(45, "1");
        arrays.AddBlock("EMPTY", "");
        arrays.AddBlock("A1", array + P(2, "EMPTY"));
        arrays.AddBlock("A2", array + P(2, "A1"));
        arrays.entities = array + P(2, "A2");
        ShootWritten("appshots arrays.dxf", arrays.Text(), std::string(prefix) + "drawlo-refused");
    }
    {
        // A drawing past what one paint may do: 2,000 solids covering the view hundreds of times,
        // then a red line, shown as its box, and the note along the bottom.
        using dxftest::Num;
        using dxftest::P;
        dxftest::Dxf crowded;
        for (int i = 0; i < 2000; ++i)
            crowded.entities += P(0, "SOLID") + P(8, "0") + P(10, Num(i * 0.001)) + P(20, "0") + P(11, Num(i * 0.001 + 60)) +
                                P(21, "0") + P(12, Num(i * 0.001)) + P(22, "60") + P(13, Num(i * 0.001 + 60)) + P(23, "60");
        crowded.entities += dxftest::Line("0", 20, 20, 80, 50, P(62, "1")) + dxftest::Line("0", 0, 0, 100, 100, P(62, "8"));
        ShootWritten("appshots crowded.dxf", crowded.Text(), std::string(prefix) + "drawlo-simplified");
    }
}

void Renovo(const std::string& folder, const char* prefix)
{
    renovo::CRenovoUpdate update(folder);
    TMVQRenovo form(update);
    form.ShowOffer();
    Settle(3000); // the fade-in
    Shoot((std::string(prefix) + "renovo-offer").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: appshots <staged program folder> <output folder>\n";
        return 2;
    }
    const std::string folder = platform::IncludeTrailingSlash(argv[1]);
    g_output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_output);
    platform::SetProgramFolder(folder);
    platform::ScopedScriptedDialogs dialogs;

    CMultiLanguage::Startup(LgRevision::Classic);
    Drawlo(folder, "cn-");
    CMultiLanguage::GetInstance().SetLanguage("en");
    Drawlo(folder, "en-");
    CMultiLanguage::Shutdown();

    CMultiLanguage::Startup(LgRevision::Current);
    CMultiLanguage::GetInstance().LoadConfig(folder + "lib/lg/");
    CMultiLanguage::GetInstance().SetLanguage("cn", true);
    Renovo(folder, "cn-");
    CMultiLanguage::GetInstance().SetLanguage("en", true);
    Renovo(folder, "en-");
    CMultiLanguage::Shutdown();

    for (const auto& shown : dialogs->shown)
        std::cout << "message: " << shown.text << "\n";
    return 0;
}
