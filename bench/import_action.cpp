// The duty-list import as the user waits for it, against the floor of its file. Each program runs
// offscreen as it starts, in a copy of its staged folder; its import command is given a list of
// 10,000 duties (the file chosen and the closing summary answered by script). The command is
// measured (the wait window, the import, the list refilled, the summary), and then the command with
// the events it leaves, which paint the windows it changed and the rows the list shows. The floor
// is the file read plainly (bench/support/ListFloors.h). The lists hold the
// program's own columns as a designer's list holds them, written as openpyxl writes an .xlsx
// (inline texts, every character past ASCII as a character reference), as an Excel 97 workbook
// (.xls), and as comma-separated text in code page 936 and in UTF-8 after its byte-order mark.
//
// Counters: items imported; import_ms (the command), shown_ms (with the events after it) and
// floor_ms, processor time, the least of the runs, the three run alternately; ratio (the command
// against the floor) and ratio_shown. Goals: an .xlsx list within 2.5 times its floor, a
// comma-separated one within 4 times. The cases ending in _50_duties import 50 duties of the UTF-8
// list against the floor of its 10,000: what the command spends whatever the list holds. Processor
// time is noisy on a shared machine; callgrind counts the instructions of each part alone with
// --toggle-collect='*MeasuredImportAction*', '*MeasuredEventsAfter*' or '*MeasuredListFloor*'.
// The wait window shows a text at most every 40 ms of the clock, so a run under callgrind, many
// times slower, shows many more of them than a run alone: CCutomProgres::SetText is to be counted
// at the rate a run alone shows them.
//
// Lists a spreadsheet program of older Macs saves end their lines with CR alone: the import of such
// lists (19,999 duties with a remark, 4.6 MB, alone and with a last line without a line end that
// makes the file 13 MB and 63.5 MB) is measured too, by its processor time, and so is the import of
// a list of one duty whose tag is 100,000 blanks, a letter and 100,000 double quotes.
#include "bench/support/FolderCopy.h"
#include "bench/support/ListFloors.h"
#include "bench/support/WidgetsMain.h"
#include "classic/app/NorvoApplication.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/project/FanSelProject.h"
#include "common/lang/MultiLanguage.h"
#include "current/DgvUnit.h"
#include "current/LogWin.h"
#include "current/MainUnit.h"
#include "current/Startup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/SafeFile.h"
#include "platform/base/SettingsStore.h"
#include "project/FanSelProject.h"
#include "tests/support/GeneratedWorkbooks.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

namespace {

enum class Program { Norvo4, Norvo };
enum class ListKind { Xlsx, Xls, Cp936Text, Utf8Text };

bool IsWorkbook(ListKind kind) { return kind == ListKind::Xlsx || kind == ListKind::Xls; }

// A program as it runs for its user: started in a copy of its staged folder, dialogs answered by
// script, nothing started outside. One at a time runs in this process.
class RunningProgram {
public:
    virtual ~RunningProgram() = default;
    virtual Program Which() const = 0;
    // The import command, the file chosen in its dialog as a workbook or as comma-separated text.
    virtual void Import(const std::string& path, bool workbook) = 0;
    // The project emptied and its list with it, for the next import.
    virtual void Empty() = 0;
    virtual int Items() const = 0;
    // Whether the last import ended without its summary: the list was refused.
    bool Refused() const
    {
        return std::none_of(dialogs_->shown.begin(), dialogs_->shown.end(), [](const platform::ShownMessage& m) {
            return m.kind == platform::ShownMessage::Kind::MessageBox && (m.flags & platform::MB_ICONINFORMATION) != 0;
        });
    }

    // The last message the import showed (its summary, or why the list was refused).
    std::string LastMessage() const { return dialogs_->shown.empty() ? std::string() : dialogs_->shown.back().text; }

protected:
    void Choose(const std::string& path, bool workbook)
    {
        dialogs_->shown.clear();
        dialogs_->fileAnswers = {platform::FileDialogResult{path, workbook ? 1 : 2}};
    }

    mutable platform::ScopedScriptedDialogs dialogs_;
    platform::ScopedRecordingProcesses processes_;
};

class RunningNorvo4 : public RunningProgram {
public:
    RunningNorvo4() : folder_(NORVO4_DIR)
    {
        platform::SetProgramFolder(folder_.Path());
        platform::SetSettingsFile(folder_.Path() + "registry.ini");
        language_.emplace(LgRevision::Current);
        Norvo4Startup::Options options;
        options.runMessageLoop = false;
        options.runSplash = [](TLogWin& splash) { splash.ImageButton1Click(); };
        startup_.emplace(options);
        startup_->Run();
        QApplication::processEvents();
    }
    ~RunningNorvo4() override
    {
        Empty();
        startup_.reset();
        language_.reset();
        platform::SetSettingsFile({});
        platform::SetProgramFolder({});
    }
    Program Which() const override { return Program::Norvo4; }
    bool Started() const { return startup_->MainWindow() != nullptr; }
    void Import(const std::string& path, bool workbook) override
    {
        Choose(path, workbook);
        try {
            startup_->MainWindow()->btnImportClick();
        } catch (const platform::Exception&) {
            // Shown by the event handler's guard in the program; the summary is not.
        }
    }
    void Empty() override
    {
        TheFanSelProject().NewUntitled();
        if (DgvUnit()) DgvUnit()->RefreshItemList();
        QApplication::processEvents();
    }
    int Items() const override { return TheFanSelProject().GetItemCount(); }

private:
    bench::FolderCopy folder_;
    std::optional<CMultiLanguageSession> language_;
    std::optional<Norvo4Startup> startup_;
};

class RunningNorvo : public RunningProgram {
public:
    RunningNorvo() : folder_(NORVO_CLASSIC_DIR)
    {
        platform::SetProgramFolder(folder_.Path());
        platform::SetSettingsFile(folder_.Path() + "registry.ini");
        language_.emplace(LgRevision::Classic);
        application_.emplace();
        if (application_->Start({})) application_->MainForm()->show();
        QApplication::processEvents();
    }
    ~RunningNorvo() override
    {
        Empty();
        application_.reset();
        language_.reset();
        platform::SetSettingsFile({});
        platform::SetProgramFolder({});
    }
    Program Which() const override { return Program::Norvo; }
    bool Started() const { return application_->MainForm() != nullptr; }
    void Import(const std::string& path, bool workbook) override
    {
        Choose(path, workbook);
        application_->MainForm()->act_import->trigger();
    }
    void Empty() override
    {
        classic::TheProject().Items.Clear();
        application_->MainForm()->lv1->clear();
        QApplication::processEvents();
    }
    int Items() const override { return classic::TheProject().Items.Count(); }

private:
    bench::FolderCopy folder_;
    std::optional<CMultiLanguageSession> language_;
    std::optional<classic::NorvoApplication> application_;
};

// The program that runs, one at a time; ended before the application object.
std::unique_ptr<RunningProgram>& Running()
{
    static std::unique_ptr<RunningProgram> running;
    return running;
}

// The program of the case, started when another one ran before.
RunningProgram* ProgramFor(Program program)
{
    std::unique_ptr<RunningProgram>& running = Running();
    if (running && running->Which() == program) return running.get();
    running.reset();
    if (program == Program::Norvo4) {
        auto norvo4 = std::make_unique<RunningNorvo4>();
        if (norvo4->Started()) running = std::move(norvo4);
    } else {
        auto norvo = std::make_unique<RunningNorvo>();
        if (norvo->Started()) running = std::move(norvo);
    }
    return running.get();
}

// ---- The lists -----------------------------------------------------------------------------------

const std::string TempPrefix =
    (std::filesystem::temp_directory_path() / ("bench_import_action_" + std::to_string(getpid()) + "_")).string();

// A list file of this run, removed at its end.
class ListFile {
public:
    ListFile(std::string path, const std::string& bytes) : path_(std::move(path))
    {
        if (!platform::WriteFileAtomically(path_, bytes)) path_.clear();
    }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;
    ~ListFile()
    {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The bytes of a package of parts, as WritePackage writes it.
std::string PackageBytes(const std::vector<testsupport::PackagePart>& parts)
{
    const std::string path = TempPrefix + "package.xlsx";
    std::string bytes;
    if (testsupport::WritePackage(path, parts)) platform::ReadWholeFile(path, bytes);
    std::remove(path.c_str());
    return bytes;
}

// The list of `duties` duties (two header rows before them) of the program as `kind`.
const std::string& DutyList(Program program, ListKind kind, int duties = 10000)
{
    static std::map<std::tuple<Program, ListKind, int>, std::unique_ptr<ListFile>> written;
    auto& file = written[{program, kind, duties}];
    if (!file) {
        const bool norvo4 = program == Program::Norvo4;
        const auto cell = norvo4 ? testsupport::Norvo4ListCell : testsupport::NorvoListCell;
        const int rows = duties + 2, columns = norvo4 ? 14 : 13;
        const std::string name = TempPrefix + (norvo4 ? "norvo4_" : "norvo_") + std::to_string(duties);
        switch (kind) {
        case ListKind::Xlsx:
            file = std::make_unique<ListFile>(name + ".xlsx", PackageBytes(testsupport::InlineTextList(rows, columns, cell)));
            break;
        case ListKind::Xls: file = std::make_unique<ListFile>(name + ".xls", testsupport::BiffList(rows, columns, cell)); break;
        case ListKind::Cp936Text:
            file = std::make_unique<ListFile>(name + ".csv", platform::Utf8ToCp936(testsupport::CommaSeparatedList(rows, columns, cell)));
            break;
        case ListKind::Utf8Text:
            file = std::make_unique<ListFile>(name + "_utf8.csv", "\xEF\xBB\xBF" + testsupport::CommaSeparatedList(rows, columns, cell));
            break;
        }
    }
    return file->Path();
}

// ---- Against the floor ---------------------------------------------------------------------------

[[gnu::noinline]] void MeasuredImportAction(RunningProgram& program, const std::string& path, bool workbook)
{
    program.Import(path, workbook);
}

// What the command left for the event loop: the windows it changed painted, the list with them.
[[gnu::noinline]] void MeasuredEventsAfter()
{
    QApplication::processEvents();
}

[[gnu::noinline]] int MeasuredListFloor(ListKind kind, const std::string& path)
{
    switch (kind) {
    case ListKind::Xlsx: return bench::InflateAndParseSheet(path);
    case ListKind::Xls: return bench::ReadWorkbookRecords(path);
    case ListKind::Cp936Text: return bench::ReadAndSplitList(path, false);
    case ListKind::Utf8Text: return bench::ReadAndSplitList(path, true);
    }
    return -1;
}

// The least processor time of each part over the benchmark's runs: the command on `list`, the
// command with the events after it, and the floor of `floorList`.
struct ActionTimes {
    double command = 1e9, shown = 1e9, floor = 1e9;
    int items = 0, floorUnits = 0;
};

ActionTimes TimeImportAction(benchmark::State& state, RunningProgram& program, ListKind kind,
                             const std::string& list, const std::string& floorList)
{
    ActionTimes least;
    for (auto _ : state) {
        program.Empty();
        double start = bench::ThreadSeconds();
        MeasuredImportAction(program, list, IsWorkbook(kind));
        least.command = std::min(least.command, bench::ThreadSeconds() - start);
        MeasuredEventsAfter();
        least.shown = std::min(least.shown, bench::ThreadSeconds() - start);
        least.items = program.Items();
        start = bench::ThreadSeconds();
        least.floorUnits = MeasuredListFloor(kind, floorList);
        least.floor = std::min(least.floor, bench::ThreadSeconds() - start);
    }
    program.Empty();
    return least;
}

// The command on a list of `duties` duties, set against the floor of the 10,000-duty list.
//
// Given 50 duties, more than either program's list shows at once, the command costs what it spends
// whatever the list (the wait window, the windows it repaints, the list's first paint); what it costs
// beyond that grows with the duties. Its ratio_shown is the part of a goal spent before the first
// duty is read.
void BM_ImportAction(benchmark::State& state, Program which, ListKind kind, int duties)
{
    const std::string& list = DutyList(which, kind, duties);
    const std::string& floorList = DutyList(which, kind);
    RunningProgram* program = ProgramFor(which);
    if (list.empty() || floorList.empty() || !program) {
        state.SkipWithError("the list cannot be written or the program started");
        return;
    }
    const ActionTimes least = TimeImportAction(state, *program, kind, list, floorList);
    if (least.items != duties || least.floorUnits < 0) state.SkipWithError("the list was not imported whole, or its floor not read");
    state.counters["items"] = least.items;
    state.counters["import_ms"] = least.command * 1e3;
    state.counters["shown_ms"] = least.shown * 1e3;
    state.counters["floor_ms"] = least.floor * 1e3;
    state.counters["ratio"] = least.command / least.floor;
    state.counters["ratio_shown"] = least.shown / least.floor;
}

BENCHMARK_CAPTURE(BM_ImportAction, norvo4_xlsx, Program::Norvo4, ListKind::Xlsx, 10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAction, norvo4_xls, Program::Norvo4, ListKind::Xls, 10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAction, norvo4_csv_cp936, Program::Norvo4, ListKind::Cp936Text, 10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAction, norvo4_csv_utf8, Program::Norvo4, ListKind::Utf8Text, 10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAction, norvo4_csv_utf8_50_duties, Program::Norvo4, ListKind::Utf8Text, 50)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- Lines ended by CR alone ----------------------------------------------------------------------

// A comma-separated list of the program in code page 936 whose lines end in CR alone: two header
// lines, 19,999 duties with a remark of 200 characters, then, when `fileBytes` is not 0, the 20,000th
// duty whose remark goes on without a line end to make the file that long.
std::string CrEndedList(Program program, std::size_t fileBytes)
{
    const bool norvo4 = program == Program::Norvo4;
    std::string text = "序号,设备编号,用途,风机类型,系列,风量,全压,静压,功率,噪声,电机类型,数量,双风机,备注\r"
                       "No.,Tag,Use,Type,Series,Flow,Total,Static,Power,Noise,Motor,Count,Double,Remark\r";
    const auto duty = [norvo4](int n) {
        const std::string flow = std::to_string(3000 + n % 50 * 100), pressure = std::to_string(300 + n % 20 * 10);
        return norvo4 ? std::to_string(n) + ",PF-" + std::to_string(n) + ",,,," + flow + "," + pressure + ",,5.5,78,,1,,"
                      : std::to_string(n) + ",AF-" + std::to_string(n) + ",离心风机," + flow + "," + pressure
                            + ",,5.5,70,西门子,Y132S-4 B3,1,送风,";
    };
    const std::string remark(200, 'r');
    for (int n = 1; n <= 19999; ++n) text += duty(n) + remark + "\r";
    std::string list = platform::Utf8ToCp936(text);
    if (fileBytes > list.size()) {
        list += platform::Utf8ToCp936(duty(20000));
        list.resize(std::max(fileBytes, list.size()), 't');
    }
    return list;
}

// One import of the list at `path` by the program, measured by its processor time: the command and
// the events after it, the least of the runs.
void TimeOneImport(benchmark::State& state, Program which, const std::string& path)
{
    RunningProgram* program = ProgramFor(which);
    if (path.empty() || !program) {
        state.SkipWithError("the list cannot be written or the program started");
        return;
    }
    double least = 1e9, user = 0, system = 0, faults = 0;
    for (auto _ : state) {
        program->Empty();
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        const double start = bench::ThreadSeconds();
        MeasuredImportAction(*program, path, false);
        MeasuredEventsAfter();
        const double seconds = bench::ThreadSeconds() - start;
        getrusage(RUSAGE_THREAD, &after);
        if (seconds < least) {
            least = seconds;
            const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3; };
            user = ms(after.ru_utime) - ms(before.ru_utime);
            system = ms(after.ru_stime) - ms(before.ru_stime);
            faults = static_cast<double>(after.ru_minflt - before.ru_minflt);
        }
    }
    // Of the processor time, the system's is mostly the pages the import first touches.
    state.counters["user_ms"] = user;
    state.counters["system_ms"] = system;
    state.counters["page_faults"] = faults;
    state.counters["items"] = program->Items();
    state.counters["refused"] = program->Refused() ? 1 : 0;
    if (program->Refused()) {
        // The refusal, cut short where a character starts.
        std::string message = program->LastMessage();
        std::size_t cut = std::min<std::size_t>(message.size(), 160);
        while (cut < message.size() && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
        state.SetLabel(message.substr(0, cut));
    }
    state.counters["cpu_ms"] = least * 1e3;
    std::error_code ec;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path, ec)) / (1 << 20);
    program->Empty();
}

// `fileKilobytes` 0: the list alone.
void BM_CrEndedList(benchmark::State& state, Program which, std::size_t fileKilobytes)
{
    static std::map<std::pair<Program, std::size_t>, std::unique_ptr<ListFile>> written;
    auto& file = written[{which, fileKilobytes}];
    if (!file)
        file = std::make_unique<ListFile>(TempPrefix + (which == Program::Norvo4 ? "norvo4" : "norvo") + "_cr_" +
                                              std::to_string(fileKilobytes) + ".csv",
                                          CrEndedList(which, fileKilobytes << 10));
    TimeOneImport(state, which, file->Path());
}

// ---- A cell of blanks and quotes -----------------------------------------------------------------

// A comma-separated list of one duty whose tag is 100,000 blanks, a letter and 100,000 double quotes
// (200 KB): a split that looks at the cell's text from its start again at every quote spends the
// square of the cell's length.
std::string BlanksAndQuotesList(Program program)
{
    const std::string tag = std::string(100000, ' ') + "a" + std::string(100000, '"');
    return "No.,Tag\r\nno,tag\r\n1," + tag + (program == Program::Norvo4 ? ",,,,3000,300\r\n" : ",,3000,300\r\n");
}

void BM_BlanksAndQuotes(benchmark::State& state, Program which)
{
    static std::map<Program, std::unique_ptr<ListFile>> written;
    auto& file = written[which];
    if (!file)
        file = std::make_unique<ListFile>(TempPrefix + (which == Program::Norvo4 ? "norvo4" : "norvo") + "_blanks_quotes.csv",
                                          BlanksAndQuotesList(which));
    TimeOneImport(state, which, file->Path());
}

BENCHMARK_CAPTURE(BM_BlanksAndQuotes, norvo4, Program::Norvo4)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_CrEndedList, norvo4_list_alone, Program::Norvo4, 0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrEndedList, norvo4_tail_to_13MB, Program::Norvo4, 13 << 10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrEndedList, norvo4_tail_to_63_5MB, Program::Norvo4, 127 << 9)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_ImportAction, norvo_xlsx, Program::Norvo, ListKind::Xlsx, 10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAction, norvo_xls, Program::Norvo, ListKind::Xls, 10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAction, norvo_csv_cp936, Program::Norvo, ListKind::Cp936Text, 10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAction, norvo_csv_utf8, Program::Norvo, ListKind::Utf8Text, 10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportAction, norvo_csv_utf8_50_duties, Program::Norvo, ListKind::Utf8Text, 50)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrEndedList, norvo_list_alone, Program::Norvo, 0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrEndedList, norvo_tail_to_13MB, Program::Norvo, 13 << 10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrEndedList, norvo_tail_to_63_5MB, Program::Norvo, 127 << 9)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BlanksAndQuotes, norvo, Program::Norvo)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithWidgets(argc, argv, [] { Running().reset(); });
}
