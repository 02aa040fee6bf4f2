#include "tests/fuzz/targets/FuzzInput.h"

#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/base/SettingsStore.h"
#include "tests/support/TempFolder.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

// The sanitizers' settings of every run, however the target is started. A stack frame is kept
// poisoned after its function returned, so a reference that outlives it is reported where it is
// used (a drawing's text laid out at a paint long after the read). Fontconfig keeps its caches to the
// end of the process.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=1:detect_leaks=1:handle_abort=1";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fuzz {
namespace {

platform::ScriptedDialogs* dialogs = nullptr;

testsupport::TempFolder& Scratch()
{
    static testsupport::TempFolder folder;
    return folder;
}

// Qt's warnings about odd drawings (a font of no size, a huge pen) would flood the log of a run.
void DropQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt: %s\n", message.toLocal8Bit().constData());
        std::abort();
    }
}

} // namespace

void StartTarget()
{
    qInstallMessageHandler(DropQtMessage);
    platform::SetProgramFolder(Folder());
    platform::SetSettingsFile(Folder() + "registry.ini");
    auto backend = std::make_unique<platform::ScriptedDialogs>();
    dialogs = backend.get();
    platform::SetDialogBackend(std::move(backend));
}

void StartGuiApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

const std::string& Folder() { return Scratch().Path(); }

std::string WriteInput(const std::uint8_t* data, std::size_t size, std::string_view name)
{
    return WriteInput(std::string_view(reinterpret_cast<const char*>(data), size), name);
}

std::string WriteInput(std::string_view bytes, std::string_view name)
{
    const std::string path = Scratch().File(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        Fail("cannot make " + path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written)
        Fail("cannot write the input to " + path);
    return path;
}

void ForgetShownMessages()
{
    if (dialogs)
        dialogs->shown.clear();
}

void Fail(std::string_view what)
{
    std::fprintf(stderr, "fuzz target: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

std::string Norvo4CatalogueFolder() { return NORVO_FUZZ_CORPUS_DIR "/norvo4_catalogue/"; }
std::string NorvoCataloguePath() { return NORVO_FUZZ_CORPUS_DIR "/norvo_catalogue/Kestrane.par"; }

} // namespace fuzz
