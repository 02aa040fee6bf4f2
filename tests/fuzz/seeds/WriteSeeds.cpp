// Writes the seed corpora of the fuzz targets: the suite's fixtures, the sample data (data/ and what
// the build makes of it in the staged program folders) and a few files of each shape the earlier
// rounds of hostile files met, made by the tests' own generators. The seeds are kept in the tree as
// they are; this program is run again only to make them anew:
//
//   cmake --build build --target fuzz_seed_writer && build/tests/fuzz/fuzz_seed_writer tests/fuzz/corpus
//
// It writes only the files it names (a target's folder may hold further inputs added by hand).
#include "classic/catalogue/ClassicStream.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "common/catalogue/CatalogueLayout.h"
#include "common/catalogue/MyTable.h"
#include "platform/base/ByteStream.h"
#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"
#include "platform/base/SettingsStore.h"
#include "platform/cad/DxfLimits.h"
#include "project/FanSelItem.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/platform/cad/fixtures/PaintDrawings.h"
#include "tests/support/BoundWorkbooks.h"
#include "tests/support/CharacterDutyLists.h"
#include "tests/support/CsvDutyLists.h"
#include "tests/support/GeneratedWorkbooks.h"
#include "tests/support/RefusedDutyLists.h"
#include "tests/support/TempFolder.h"
#include "tools/classic-projectfile/ClassicProjectFileGenerator.h"
#include "tools/projectfile/ProjectFileGenerator.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// What a seed may be at most: a mutation of a larger one costs more than it finds.
constexpr std::size_t kMaxSeedBytes = 160 * 1024;

class Corpus {
public:
    explicit Corpus(std::string root) : root_(std::move(root)) {}

    void Put(const std::string& target, const std::string& name, const std::string& bytes)
    {
        if (bytes.size() > kMaxSeedBytes)
            throw std::runtime_error(target + "/" + name + " is larger than a seed may be");
        fs::create_directories(root_ + "/" + target);
        if (!platform::WriteFileAtomically(root_ + "/" + target + "/" + name, bytes))
            throw std::runtime_error("cannot write " + target + "/" + name);
        ++written_;
    }
    // A file of the tree or of a staged program folder, under a name of its own.
    void Copy(const std::string& target, const std::string& path, const std::string& name)
    {
        Put(target, name, Read(path));
    }
    static std::string Read(const std::string& path)
    {
        std::string bytes;
        if (!platform::ReadWholeFile(path, bytes))
            throw std::runtime_error("cannot read " + path);
        return bytes;
    }
    int Written() const { return written_; }

private:
    std::string root_;
    int written_ = 0;
};

const std::string kSource = NORVO_SOURCE_DIR;
const std::string kNorvo4 = NORVO4_DIR;
const std::string kNorvo = NORVO_CLASSIC_DIR;

// ---- Drawings -------------------------------------------------------------------------------------

void DrawingSeeds(Corpus& corpus)
{
    const std::string target = "dxf";
    for (const char* name : {"axial_fan.dxf", "centrifugal_fan.dxf", "outline_axial.dxf", "outline_box.dxf",
                             "outline_centrifugal.dxf", "default.dwg", "classic/KA-35.dxf", "classic/KD-11.dxf",
                             "classic/KP-100.dxf", "classic/KT4-72.dxf"})
        corpus.Copy(target, kSource + "/data/drawings/" + name, "sample-" + fs::path(name).filename().string());
    // A few of the drawing library's finished outlines, one of each kind.
    for (const char* name : {"KA-40-560.dwg", "KD-11-4A-I1-100L.dwg", "KP-315.dwg"})
        corpus.Copy(target, kNorvo4 + "/lib/dwg/" + name, "library-" + std::string(name));

    using namespace dxftest;
    // A block that inserts a block defined after it: the insert names a block the table does not
    // hold yet, while the block that names it is being read.
    {
        Dxf dxf;
        dxf.AddBlock("B0", P(0, "INSERT") + P(8, "0") + P(2, "B1") + P(10, "1") + P(20, "0") + P(30, "0"));
        dxf.AddBlock("B1", P(0, "INSERT") + P(8, "0") + P(2, "B2") + P(10, "1") + P(20, "0") + P(30, "0"));
        dxf.AddBlock("B2", Line("0", 0, 0, 10, 0) + P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, "1") + P(40, "1") +
                               P(1, "end"));
        dxf.entities = P(0, "INSERT") + P(8, "0") + P(2, "B0") + P(10, "0") + P(20, "0") + P(30, "0");
        corpus.Put(target, "forward-block.dxf", dxf.Text());
    }
    // Long texts: an MTEXT of 6,000 characters in pieces of 250 (groups 3, then 1), and a TEXT of
    // 5,000, each over the 4,096 bytes of a line of the file.
    {
        std::string words;
        while (words.size() < 6000)
            words += "fan duty " + std::to_string(words.size()) + " ";
        std::string pieces;
        std::size_t at = 0;
        for (; at + 250 < words.size(); at += 250)
            pieces += P(3, words.substr(at, 250));
        Dxf dxf;
        dxf.entities = P(0, "MTEXT") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "2.5") + P(41, "80") + pieces +
                       P(1, words.substr(at)) + Line("0", 0, -10, 100, -10);
        corpus.Put(target, "long-mtext.dxf", dxf.Text());
        Dxf single;
        single.entities = P(0, "MTEXT") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "2.5") + P(41, "80") +
                          P(1, words.substr(0, 5000)) + P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, "-20") +
                          P(40, "2") + P(1, words.substr(0, 5000) + "风机");
        corpus.Put(target, "long-text-line.dxf", single.Text());
        // An MTEXT just under the length past which texts are laid out only when a view shows them.
        Dxf under;
        under.entities = P(0, "MTEXT") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "2.5") + P(41, "80") +
                         P(1, words.substr(0, 4000));
        corpus.Put(target, "mtext-under-layout-limit.dxf", under.Text());
    }
    const std::vector<std::pair<std::string, std::function<std::string()>>> generated = {
        {"floor-plan.dxf", [] { return MetricFloorPlan(); }},
        {"circles.dxf", [] { return Circles(60); }},
        {"splines.dxf", [] { return Splines(10, 20); }},
        {"line-block-array.dxf", [] { return OneLineBlockArray(); }},
        {"mixed.dxf", [] { return MixedDrawing(300); }},
        {"lines.dxf", [] { return Lines(200); }},
        {"shifted-pattern-hatch-array.dxf", [] { return ShiftedPatternHatchArray(); }},
        {"shifted-fine-hatch-array.dxf", [] { return ShiftedFineHatchArray(); }},
        {"shifted-text-array.dxf", [] { return ShiftedTextArray(); }},
        {"hidden-layer-long-name.dxf", [] { return HiddenLayerWithLongName(2000, 5000); }},
        {"long-block-name.dxf", [] { return LongBlockName(5000); }},
        {"long-narrow-mtext.dxf", [] { return LongNarrowMText(3000); }},
        {"nested-arrays.dxf", [] { return NestedArrays(4, 6); }},
        {"nested-hidden-inserts.dxf", [] { return NestedHiddenInserts(); }},
        {"nested-visible-inserts.dxf", [] { return NestedVisibleInserts(); }},
        {"nested-empty-arrays.dxf", [] { return NestedEmptyArrays(); }},
        {"block-chain.dxf", [] { return BlockChain(6); }},
        {"block-chain-below-top.dxf", [] { return BlockChainBelowTop(6); }},
        {"fine-dashes-in-cells.dxf", [] { return FineDashesInCells(); }},
        {"gap-only-linetype.dxf", [] { return GapOnlyLinetypeInCells(); }},
        {"splines-announcing-items.dxf", [] { return SplinesAnnouncingItems(); }},
        {"leaders-announcing-items.dxf", [] { return LeadersAnnouncingItems(); }},
        {"polylines-announcing-items.dxf", [] { return PolylinesAnnouncingItems(); }},
        {"inserts-scaled-past-range.dxf", [] { return InsertsScaledPastRange(); }},
        {"hatch-of-many-loops.dxf", [] { return HatchOfManyLoops(40); }},
        {"inserted-solids.dxf", [] { return InsertedSolids(); }},
        {"far-coordinates-1e39.dxf", [] { return FarCoordinates(1e39); }},
        {"far-coordinates-1e308.dxf", [] { return FarCoordinates(1e308); }},
        {"zigzag-inserts-then-lines.dxf", [] { return ZigzagInsertsThenLines(40, 600, 20); }},
        {"line-array-among-damaged-records.dxf", [] { return LineArrayAmongDamagedRecords(); }},
        {"texts-in-inserts.dxf", [] { return TextsInInserts(12); }},
    };
    for (const auto& [name, text] : generated)
        corpus.Put(target, "generated-" + name, text());

    // On each bound of the reader that a small file reaches, and one past it (platform/cad/DxfLimits.h):
    // blocks nested as deep as a drawing may and one deeper, a line out to the largest coordinate and
    // past it, a polyline and a spline announcing the most items and one more, arcs of a thousand turns
    // and a little more, and a text as long as a value line the reader takes and one byte longer.
    using cadimage::kMaxEntityCount;
    const auto past = [](double bound) { return std::nextafter(bound, INFINITY); };
    const auto arc = [](double start, double end) {
        Dxf dxf;
        dxf.entities = P(0, "ARC") + P(8, "0") + P(10, "0") + P(20, "0") + P(30, "0") + P(40, "5") + P(50, Num(start)) +
                       P(51, Num(end));
        return dxf.Text();
    };
    const auto polyline = [](long announced) {
        Dxf dxf;
        dxf.entities = P(0, "LWPOLYLINE") + P(8, "0") + P(90, std::to_string(announced)) + P(70, "0") + P(10, "0") +
                       P(20, "0") + P(10, "10") + P(20, "5");
        return dxf.Text();
    };
    const auto spline = [](long announced) {
        Dxf dxf;
        dxf.entities = P(0, "SPLINE") + P(8, "0") + P(70, "8") + P(71, "3") + P(72, std::to_string(announced)) +
                       P(73, "4") + P(74, "0");
        for (int k = 0; k < 8; ++k)
            dxf.entities += P(40, k < 4 ? "0" : "1");
        for (int k = 0; k < 4; ++k)
            dxf.entities += P(10, std::to_string(k * 10)) + P(20, std::to_string(k % 2 * 10)) + P(30, "0");
        return dxf.Text();
    };
    const auto text = [](std::size_t length) {
        Dxf dxf;
        dxf.entities = P(0, "TEXT") + P(8, "0") + P(10, "0") + P(20, "0") + P(40, "2") + P(1, std::string(length, 'x'));
        return dxf.Text();
    };
    const std::vector<std::pair<std::string, std::string>> bounds = {
        {"nesting-deepest.dxf", BlockChainBelowTop(cadimage::kMaxBlockDepth)},
        {"nesting-past-deepest.dxf", BlockChain(cadimage::kMaxBlockDepth)},
        {"farthest-coordinates.dxf", FarCoordinates(cadimage::kMaxDrawingCoordinate)},
        {"coordinates-past-farthest.dxf", FarCoordinates(past(cadimage::kMaxDrawingCoordinate))},
        {"polyline-most-vertices.dxf", polyline(kMaxEntityCount)},
        {"polyline-vertices-past-most.dxf", polyline(kMaxEntityCount + 1)},
        {"spline-most-knots.dxf", spline(kMaxEntityCount)},
        {"spline-knots-past-most.dxf", spline(kMaxEntityCount + 1)},
        {"arc-most-turns.dxf", arc(-cadimage::kMaxArcDegrees, cadimage::kMaxArcDegrees)},
        {"arc-past-most-turns.dxf", arc(0, past(cadimage::kMaxArcDegrees))},
        {"text-longest-line.dxf", text(cadimage::kReaderLineRoom)},
        {"text-past-longest-line.dxf", text(cadimage::kReaderLineRoom + 1)},
    };
    for (const auto& [name, drawing] : bounds)
        corpus.Put(target, "bound-" + name, drawing);
}

// ---- Duty lists -----------------------------------------------------------------------------------

struct ListTargets {
    std::string csv, xlsx, xls;
    int columns;
    std::function<std::string(int, int)> cell;
};

void DutyListSeeds(Corpus& corpus, const ListTargets& to, const std::string& programFolder)
{
    // The program's own import templates (header rows only), as the build writes them.
    for (const char* code : {"cn", "en"}) {
        const std::string stem = programFolder + "/lib/template/import_" + code;
        corpus.Copy(to.csv, stem + ".csv", std::string("template-") + code + ".csv");
        // Norvo4's workbook templates are .xlsx, Norvo's .xls.
        if (fs::exists(stem + ".xlsx"))
            corpus.Copy(to.xlsx, stem + ".xlsx", std::string("template-") + code + ".xlsx");
        if (fs::exists(stem + ".xls"))
            corpus.Copy(to.xls, stem + ".xls", std::string("template-") + code + ".xls");
    }
    // An ordinary list of 30 duties in each form a spreadsheet program or a script saves it.
    const std::string utf8 = CommaSeparatedList(32, to.columns, to.cell);
    corpus.Put(to.csv, "list-cp936.csv", platform::Utf8ToCp936(utf8));
    corpus.Put(to.csv, "list-utf8-mark.csv", "\xEF\xBB\xBF" + utf8);
    corpus.Put(to.csv, "list-quoted.csv", platform::Utf8ToCp936("序号,设备编号\r\nNo.,Tag\r\n1,\"A,1\",'x, y',\"\"\r\n"
                                                                "2 , B-2 ,,,,3000/1500,600/300,,,,,2,,\"备注\"\r\n\r\n3,C\r\n"));
    corpus.Put(to.xlsx, "list-shared-texts.xlsx", PackageBytes(SpreadsheetList(32, to.columns, to.cell)));
    corpus.Put(to.xlsx, "list-inline-texts.xlsx", PackageBytes(InlineTextList(32, to.columns, to.cell)));
    // Stored, not deflated: a mutation of a part's bytes changes its XML (the target mends the
    // part's checksum).
    corpus.Put(to.xlsx, "list-shared-texts-stored.xlsx", PackageBytes(SpreadsheetList(8, to.columns, to.cell), ZIP_CM_STORE));
    corpus.Put(to.xlsx, "list-inline-texts-stored.xlsx", PackageBytes(InlineTextList(8, to.columns, to.cell), ZIP_CM_STORE));
    corpus.Put(to.xlsx, "column-a-list.xlsx", PackageBytes(ColumnAList(200, true)));
    corpus.Put(to.xlsx, "many-sheets.xlsx", PackageBytes(ManySheetsWorkbook(40, 3, 40)));
    corpus.Put(to.xls, "biff8-column-a.xls", CompoundFile(BiffWorkbookStream(2, 60)));
    corpus.Put(to.xls, "biff8-texts.xls",
               CompoundFile(BiffSheetStream(0x0600, "",
                                            BiffNumber(2, 0, 1) + BiffLabel(2, 1, Biff8Text(u"风机-1", true)) +
                                                BiffNumber(2, 3, 3000) + BiffNumber(2, 4, 500) + BiffNumber(2, 5, 500) +
                                                BiffNumber(2, 6, 500) + BiffNumber(3, 0, 2) +
                                                BiffLabel(3, 1, Biff8Text(u"AF-2", false)))));
    corpus.Put(to.xls, "biff5-texts.xls",
               CompoundFile(BiffSheetStream(0x0500, BiffRecord(0x0042, std::string("\xA8\x03", 2)),
                                            BiffNumber(2, 0, 1) + BiffLabel(2, 1, Biff5Text("\xB7\xE7\xBB\xFA")))));
    // The suite's workbooks.
    for (const auto& entry : fs::directory_iterator(kSource + "/tests/fixtures/spreadsheet"))
        if (entry.path().extension() == ".xls")
            corpus.Copy(to.xls, entry.path().string(), "fixture-" + entry.path().filename().string());
    corpus.Copy(to.xls, kSource + "/tests/classic/project/fixtures/duty_list.xls", "fixture-classic-duty_list.xls");

    // Workbooks on each bound of the readers and one past it (tests/support/BoundWorkbooks.h). A list
    // of the most rows an import takes is no seed: each input of its size costs a fifth of a second
    // under the sanitizers, and the imports' tests hold that bound.
    std::vector<BoundWorkbook> bounds = XlsRecordBounds();
    for (auto more : {SharedTextIndexBounds(), GridBounds(), SheetCountBounds()})
        bounds.insert(bounds.end(), more.begin(), more.end());
    for (const BoundWorkbook& workbook : bounds)
        corpus.Put(workbook.name.ends_with(".xlsx") ? to.xlsx : to.xls, "bound-" + workbook.name, workbook.bytes);

    // The lists the imports refuse, and the lists of characters that are no plain text.
    TempFolder folder;
    std::vector<std::string> paths;
    for (const RefusedDutyList& list : WriteRefusedDutyLists(folder.Path()))
        paths.push_back(list.path);
    for (const CharacterDutyList& list : WriteCharacterDutyLists(folder))
        paths.push_back(list.path);
    int n = 0;
    for (const std::string& path : paths) {
        if (!fs::is_regular_file(path) || fs::file_size(path) > 48 * 1024)
            continue;
        const std::string extension = fs::path(path).extension().string();
        const std::string name = "hostile-" + std::to_string(++n) + extension;
        if (extension == ".csv")
            corpus.Copy(to.csv, path, name);
        else if (extension == ".xlsx")
            corpus.Copy(to.xlsx, path, name);
        else if (extension == ".xls")
            corpus.Copy(to.xls, path, name);
    }
}

// Comma-separated lists at the readers' bounds, in the program's columns: quoted cells holding line
// ends, a quote open at the end, the rare line ends, a line and a cell of 255 bytes (the longest
// the list format carries) and one more, rows of the most cells the import reads, one more, two more
// and many. The lists of the most rows and one more are too large for seeds; the imports' unit tests
// read them.
void CsvBoundSeeds(Corpus& corpus, const std::string& target, ListColumns columns, int mostCells)
{
    const auto list = [columns](const std::vector<std::string>& rows, const std::string& end) {
        std::string text;
        for (const std::string& line : HeaderLines(columns))
            text += line + end;
        for (const std::string& row : rows)
            text += row + end;
        return platform::Utf8ToCp936(text);
    };
    const auto row = [columns](int n, const std::string& tag, const std::string& remark) {
        return DutyLine(columns, std::to_string(n), tag, remark);
    };
    corpus.Put(target, "bound-quoted-line-ends.csv",
               list({row(1, "\"AHU\n-1\"", "\"line one\r\nline two\""), row(2, " \"say \"\"hi\"\",\rbye\"", "r2"),
                     row(3, "A-3", "r3,\"past the cells\nread\",x"), row(4, "A-4", "'Fan's motor\"")},
                    "\r\n"));
    corpus.Put(target, "bound-quote-open-at-end.csv", list({row(1, "A-1", "r1"), row(2, "\"A-2", "r2"), row(3, "A-3", "r3")}, "\r\n"));
    corpus.Put(target, "bound-lf-cr.csv", list({row(1, "A-1", "r1"), row(2, "A-2", "r2"), row(3, "A-3", "r3")}, "\n\r"));
    corpus.Put(target, "bound-cr-cr-lf.csv",
               list({row(1, "A-1", "r1"), row(2, "A-2", "r2"), "", row(4, "A-4", "r4"), ",,,,"}, "\r\r\n"));
    const std::string shortLine = row(1, "A-1", "");
    for (const std::size_t length : {std::size_t{255}, std::size_t{256}}) {
        const std::string bytes = std::to_string(length);
        corpus.Put(target, "bound-line-" + bytes + ".csv", list({shortLine + std::string(length - shortLine.size(), 'r')}, "\r\n"));
        corpus.Put(target, "bound-cell-" + bytes + ".csv", list({row(1, std::string(length, 't'), "r1")}, "\r\n"));
    }
    // The first cell past those read is quoted: a reader then goes on cutting the row's cells after it
    // rather than passing over them up to the line's end.
    const auto cells = [&row, mostCells](int count) {
        std::string line = row(3, "A-3", "r3");
        for (int cell = 1 + static_cast<int>(std::count(line.begin(), line.end(), ',')); cell < count; ++cell)
            line += cell == mostCells ? ",\"c" + std::to_string(cell + 1) + "\"" : cell + 1 == count ? ",c" + std::to_string(count) : ",";
        return line;
    };
    // The row of most cells last, where the list's room for its rows ends.
    for (const int count : {mostCells, mostCells + 1, mostCells + 2, 1000})
        corpus.Put(target, "bound-cells-" + std::to_string(count) + ".csv", list({row(2, "A-2", "r2"), cells(count)}, "\r\n"));
}

// ---- Project files --------------------------------------------------------------------------------

// The file `generate` makes of a description in which "%" stands for the length of a text of three
// bytes "ZZZ": given the length that reaches the end of the file, plus `beyond`.
std::string TextToTheEnd(const std::function<std::string(const std::string&)>& generate, const std::string& description,
                         std::size_t beyond)
{
    const auto with = [&](std::size_t length) {
        std::string text = description;
        text.replace(text.find('%'), 1, std::to_string(length));
        return generate(text);
    };
    const std::string probe = with(3);
    const std::size_t at = probe.find(std::string("\3\0\0\0ZZZ", 7));
    if (at == std::string::npos)
        throw std::runtime_error("no text of three bytes in " + description);
    return with(probe.size() - (at + 4) + beyond);
}

// Files on the readers' bounds and one past them: counts of items that take the least bytes an item
// may, exactly as many as the bytes left hold and one more; a count of candidates one past what the
// bytes left hold; a text whose length reaches the end of the file and one byte beyond it.
void ProjectBoundSeeds(Corpus& corpus)
{
    const auto norvo4 = [](const std::string& json) { return projectgen::GenerateProjectFile(json); };
    const auto norvo = [](const std::string& json) { return projectgen::GenerateClassicProjectFile(json); };
    // Norvo4's least item: an empty use and nothing else set.
    const std::string least = R"({"useCode": ""})";
    const std::string leastItems = R"({"items": [)" + least + "," + least + "]";
    if (norvo4(leastItems + "}").size() != norvo4(R"({"items": []})").size() + 2 * FanSelItem::MinimumStoredBytes)
        throw std::runtime_error("Norvo4's least item is not the least an item takes");
    const std::string candidate = R"({"kind": 0, "texts": {"1": "4A"}, "values": {"0": 1450}})";
    const std::vector<std::pair<std::string, std::string>> norvo4Files = {
        {"least-items-fill-file.qnz", norvo4(leastItems + "}")},
        {"least-items-count-past-file.qnz", norvo4(leastItems + R"(, "itemsCount": 3})")},
        {"candidates-count-past-file.qnz",
         norvo4(R"({"items": [{"candidates": [)" + candidate + "," + candidate + R"(], "candidatesCount": 3}]})")},
        {"text-to-end.qnz", TextToTheEnd(norvo4, R"({"items": [{"tagNo": {"length": %, "hex": "5A5A5A"}}]})", 0)},
        {"text-past-end.qnz", TextToTheEnd(norvo4, R"({"items": [{"tagNo": {"length": %, "hex": "5A5A5A"}}]})", 1)},
    };
    for (const auto& [name, bytes] : norvo4Files)
        corpus.Put("norvo4_project", "bound-" + name, bytes);

    // Norvo's least item is a new one; its kind is written before it.
    const std::size_t leastNorvoItem = 4 + classic::FanSelItem::MinRecordBytes;
    if (norvo(R"({"items": [{}, {}]})").size() != norvo(R"({"items": []})").size() + 2 * leastNorvoItem)
        throw std::runtime_error("Norvo's new item is not the least an item takes");
    const std::vector<std::pair<std::string, std::string>> norvoFiles = {
        {"least-items-fill-file.qnz", norvo(R"({"items": [{}, {}]})")},
        {"least-items-count-past-file.qnz", norvo(R"({"items": [{}, {}], "itemsCount": 3})")},
        {"results-count-past-file.qnz", norvo(R"({"items": [{"Results": [)" + candidate + "," + candidate + R"(], "ResultsCount": 3}]})")},
        {"text-to-end.qnz", TextToTheEnd(norvo, R"({"items": [{"EquipmentNo": {"length": %, "hex": "5A5A5A"}}]})", 0)},
        {"text-past-end.qnz", TextToTheEnd(norvo, R"({"items": [{"EquipmentNo": {"length": %, "hex": "5A5A5A"}}]})", 1)},
    };
    for (const auto& [name, bytes] : norvoFiles)
        corpus.Put("norvo_project", "bound-" + name, bytes);
}

void ProjectSeeds(Corpus& corpus)
{
    const std::string candidate = R"({"kind": 0, "texts": {"0": "KT4-72", "1": "KT4-72-4A", "9": "风机"},
                                      "textBytes": {"3": "c4e3bac3ff00"}, "values": {"0": 1450, "1": 3000, "5": 5.5}})";
    const std::vector<std::pair<std::string, std::string>> norvo4 = {
        {"empty-v6.qnz", R"({})"},
        {"items-v6.qnz", R"({"view": [["curvetype", "1"], ["zoom", "2"]],
             "header": {"projectName": "工程", "brandByPart": [["电机", "西门子"]]},
             "items": [{"tagNo": "PF-1", "series": [{"name": "KT4-72", "models": ["4A", "5A"]}],
                        "displayMap": [["flow", "3000"]], "accessories": [["减振器", "1"]],
                        "candidates": [)" + candidate + "," + candidate + R"(], "beltDrive": )" + candidate + R"(},
                       {"tagNo": "EF-2"}]})"},
        {"items-v5.qnz", R"({"version": 5, "view": [["curvetype", 1]], "items": [{"tagNo": "A"}]})"},
        {"items-v4.qnz", R"({"version": 4, "items": [{"tagNo": "A", "candidates": [)" + candidate + R"(]}]})"},
        {"no-smart-settings.qnz", R"({"header": {"smartSettings": false}, "items": [{}]})"},
        {"cut-short.qnz", R"({"items": [{"candidates": [)" + candidate + R"(]}], "cutAt": 900})"},
        {"counts-past-end.qnz", R"({"items": [{"candidatesCount": 100000, "seriesCount": 7}]})"},
        {"other-signature.qnz", R"({"signature": "not a project"})"},
        {"newer-version.qnz", R"({"version": 7})"},
        {"text-lengths.qnz", R"({"items": [{"tagNo": {"length": 1000000, "hex": "41"}}]})"},
    };
    for (const auto& [name, json] : norvo4)
        corpus.Put("norvo4_project", name, projectgen::GenerateProjectFile(json));

    const std::string result = R"({"kind": 0, "texts": {"0": "KT4-72", "1": "4A"}, "values": {"0": 1450, "2": 3000}})";
    const std::vector<std::pair<std::string, std::string>> norvo = {
        {"empty-v109.qnz", R"({})"},
        {"items-v109.qnz", R"({"header": {"Name": "工程", "Customer": "客户", "Tel": "123"},
             "items": [{"EquipmentNo": "AF-1", "Parts": [{"Brand": "B", "Part": "P", "Spec": "S", "Quantity": 2}],
                        "KeyValues": [["a", "1"], ["b", "2"]], "Results": [)" + result + "," + result +
                                     R"(], "BeltDriveResult": )" + result + R"(, "DrawingName": "KT4-72.dxf"},
                       {"kind": 3, "EquipmentNo": "AX-2"}]})"},
        {"v100-no-customer.qnz", R"({"version": 100, "items": [{}]})"},
        {"v102-positions.qnz", R"({"version": 102, "items": [{}, {}]})"},
        {"cut-short.qnz", R"({"items": [{"Results": [)" + result + R"(]}], "cutAt": 300})"},
        {"counts-past-end.qnz", R"({"items": [{"ResultsCount": 100000}]})"},
        {"newer-version.qnz", R"({"version": 110})"},
        {"other-magic.qnz", R"({"magic": "GARVEM"})"},
    };
    for (const auto& [name, json] : norvo)
        corpus.Put("norvo_project", name, projectgen::GenerateClassicProjectFile(json));
    ProjectBoundSeeds(corpus);
    // Each program's file given to the other program's open.
    corpus.Put("norvo_project", "norvo4-file.qnz", projectgen::GenerateProjectFile(R"({"items": [{}]})"));
    corpus.Put("norvo4_project", "norvo-file.qnz", projectgen::GenerateClassicProjectFile(R"({"items": [{}]})"));
}

// ---- Catalogues -----------------------------------------------------------------------------------

// A table of Norvo4's catalogue as its reader takes it: header version 1, one field of `elements`
// doubles, the record count `records` and `written` records of ones, then the byte that names the
// first file (targets/norvo4_catalogue.cpp).
std::string DoubleTable(std::int32_t elements, std::int32_t records, std::int32_t written)
{
    platform::ByteWriter out;
    out.WriteRaw(std::string_view("HBDA\0", 5));
    out.WriteInt32(1);
    out.WriteInt32(1);
    out.WritePrefixedRaw("Value");
    for (std::int32_t v : {static_cast<std::int32_t>(CT_DOUBLE), elements, static_cast<std::int32_t>(CT_DOUBLE)})
        out.WriteInt32(v);
    out.WriteInt32(records);
    for (std::int32_t k = 0; k < written * elements; ++k)
        out.WriteDouble(1);
    return out.Take() + '\0';
}

// Norvo's smart-selection file of `keys` keys of which `written` follow, each an empty text and no
// records: the least a key takes.
std::string EmptySmartKeys(std::int32_t keys, std::int32_t written)
{
    classic::ClassicWriter out;
    classic::WriteCatalogueHeader(out);
    out.Int(keys);
    for (std::int32_t k = 0; k < written; ++k) {
        out.Text("");
        out.Int(0);
    }
    return out.Take();
}

// Files on the readers' bounds and one past them: records that fill the bytes left exactly and a
// count of one more; one record of no bytes more than a table may hold (the most, a million, is no
// seed: each input of it costs half a second under the sanitizers, and the table's tests hold that
// bound); keys of the least size that fill Norvo's file and a count of one more.
void CatalogueBoundSeeds(Corpus& corpus)
{
    const std::int32_t mostEmpty = 1000000;  // the most records of no bytes a table holds
    corpus.Put("norvo4_catalogue", "bound-records-fill-file.para", DoubleTable(1, 3, 3));
    corpus.Put("norvo4_catalogue", "bound-records-count-past-file.para", DoubleTable(1, 4, 3));
    corpus.Put("norvo4_catalogue", "bound-empty-records-past-most.para", DoubleTable(0, mostEmpty + 1, 0));
    corpus.Put("norvo_catalogue", "bound-smart-keys-fill-file.para", EmptySmartKeys(3, 3));
    corpus.Put("norvo_catalogue", "bound-smart-keys-count-past-file.para", EmptySmartKeys(4, 3));
}

template <typename List>
void KeepFirst(List& list, int count)
{
    while (list.Count() > count)
        list.Delete(list.Count() - 1);
}

void CatalogueSeeds(Corpus& corpus)
{
    // Norvo4's thirteen files whole, each with the byte that tells the target which file it is
    // appended (targets/norvo4_catalogue.cpp). The targets that need a catalogue load them from here:
    // the load passes over the byte.
    for (int file = 0; file < catalogue::FileCount; ++file) {
        const std::string name(catalogue::Files[file].fileName);
        corpus.Put("norvo4_catalogue", name, Corpus::Read(kNorvo4 + "/" + name) + static_cast<char>(file));
    }

    // Norvo's seven files under their own names (the targets that need a catalogue load them from
    // here), the axial and motor files cut down to a few series each, and its accessory catalogue.
    classic::CParaData catalogue;
    catalogue.OpenAll(kNorvo + "/Kestrane.par");
    catalogue.GetAxialSeries().ForEach([](classic::CFanSeries_Axial* series) {
        KeepFirst(series->Impellers, 2);
        series->Impellers.ForEach([](classic::CFanImpeller_Axial* impeller) {
            KeepFirst(impeller->Blades, 2);
            impeller->Blades.ForEach([](classic::CFanLamina_Axial* blades) {
                KeepFirst(blades->Poles, 2);
                blades->Poles.ForEach([](classic::CFanPole_Axial* poles) { KeepFirst(poles->Angles, 3); });
            });
        });
    });
    for (int file = 0; file < classic::ClassicFileCount; ++file) {
        const auto kind = static_cast<classic::ClassicFile>(file);
        corpus.Put("norvo_catalogue", classic::CatalogueFileName("Kestrane.par", kind), catalogue.FileBytes(kind));
    }
    corpus.Copy("norvo_catalogue", kNorvo + "/lib/data/part.dat", "part.dat");
    CatalogueBoundSeeds(corpus);
}

// ---- INI, language and release files --------------------------------------------------------------

void TextFileSeeds(Corpus& corpus)
{
    corpus.Copy("ini", kSource + "/data/norvo4/lg/config.ini", "norvo4-lg-config.ini");
    corpus.Copy("ini", kSource + "/data/norvo/lib/lg/config.ini", "norvo-lib-lg-config.ini");
    corpus.Copy("ini", kSource + "/data/norvo4/norvo4.qnzx", "norvo4.qnzx");
    corpus.Copy("ini", kNorvo + "/lib/resource/config.ini", "norvo-settings-cp936.ini");
    corpus.Put("ini", "utf8-mark-lf.ini", "\xEF\xBB\xBF[setting]\ndefault=en\n\n[en]\nfilename=en.lg\nfont-name=宋体\ndissize=-2\n");
    corpus.Put("ini", "odd-lines.ini", platform::Utf8ToCp936("; a comment\r\nkey before=any section\r\n[ Setting ]\r\n"
                                                             "Default = cn \r\n[setting]\r\ndefault=en\r\n[]\r\n=empty key\r\n"
                                                             "[half\r\nname=值\r\nsize=0x7FFFFFFFFFFFFFFFFF\r\n[last]\r\nx=1"));
    {
        // The settings store as the programs leave it.
        TempFolder folder;
        platform::SetSettingsFile(folder.File("registry.ini"));
        if (auto key = platform::SettingsKey::Open("\\Software\\SoftGold\\CS_Plugins", true)) {
            key->WriteString("SearchPaths", "lib/fonts;C:\\Fonts");
            key->WriteString("UseSHXFonts", "1");
        }
        if (auto key = platform::SettingsKey::Open("\\Software\\Kestrane\\Norvo4\\Recent", true))
            key->WriteString("File1", "/home/user/工程.qnz");
        platform::SetSettingsFile({});
        corpus.Copy("ini", folder.File("registry.ini"), "settings-store.ini");
    }

    corpus.Copy("language", kSource + "/data/norvo4/lg/en.lg", "norvo4-en.lg");
    corpus.Copy("language", kSource + "/data/norvo/lib/lg/cn.lg", "norvo-cn.lg");
    corpus.Copy("language", kSource + "/data/norvo/lg/en.lg", "drawlo-en.lg");
    const std::string small = "<?xml version=\"1.0\"?>\n<lang><!-- groups --><trans><group name=\"TQuickEnter *\">"
                              "<item name=\"风量\" value=\"Flow\"/><item name=\"\" value=\"empty\"/></group>"
                              "<group name=\"fantype\"><item name=\"送风\" value=\"Supply\"/></group></trans></lang>";
    corpus.Put("language", "small.lg", small);
    corpus.Put("language", "gbk-declared.lg",
               platform::Utf8ToCp936("<?xml version=\"1.0\" encoding=\"GBK\"?>" + small.substr(small.find('\n'))));
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : QString::fromStdString(small).toStdU16String())
        utf16 += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    corpus.Put("language", "utf16.lg", utf16);

    corpus.Put("renovo_config", "release.txt",
               "[time]\r\ndate=2024-3-15\r\n[file]\r\nsha256=" + std::string(64, 'a') + "\r\n");
    corpus.Put("renovo_config", "padded-date.txt", "\xEF\xBB\xBF[TIME]\ndate = 2099-01-01 \n[file]\nsha256= AB CD \n");
    corpus.Put("renovo_config", "bad-dates.txt", "[time]\r\ndate=2024--2-30\r\n[time]\r\ndate=1-1-1\r\n");
    corpus.Put("renovo_config", "other-section.txt", "[other]\r\nkey=1\r\n");

    // Numbers on the bounds of what they are read as, and one past: an int, a long long, a hex long
    // long, the shortest hex prefix that holds no digit and one that holds one.
    corpus.Put("ini", "bound-numbers.ini",
               "[setting]\r\nint=2147483647\r\npastint=2147483648\r\nnegint=-2147483648\r\npastnegint=-2147483649\r\n"
               "long=9223372036854775807\r\npastlong=9223372036854775808\r\nhexlong=0x7FFFFFFFFFFFFFFF\r\n"
               "pasthexlong=0x8000000000000000\r\nhexempty=0x\r\nhexone=0x1\r\n"
               "float=1.7976931348623157e308\r\npastfloat=1.8e308\r\n");
    // Release dates on the bounds of the calendar and one past.
    corpus.Put("renovo_config", "bound-last-date.txt", "[time]\r\ndate=9999-12-31\r\n");
    corpus.Put("renovo_config", "bound-date-past-last.txt", "[time]\r\ndate=10000-1-1\r\n");
    corpus.Put("renovo_config", "bound-first-date.txt", "[time]\r\ndate=1-1-1\r\n");
    corpus.Put("renovo_config", "bound-date-before-first.txt", "[time]\r\ndate=0-12-31\r\n");
    corpus.Put("renovo_config", "bound-leap-day.txt", "[time]\r\ndate=2024-2-29\r\n");
    corpus.Put("renovo_config", "bound-day-past-february.txt", "[time]\r\ndate=2023-2-29\r\n");
    corpus.Put("renovo_config", "bound-year-past-int.txt", "[time]\r\ndate=2147483648-1-1\r\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        Corpus corpus(argv[1]);
        DrawingSeeds(corpus);
        DutyListSeeds(corpus, {"norvo4_dutylist_csv", "norvo4_dutylist_xlsx", "norvo4_dutylist_xls", 14, Norvo4ListCell},
                      kNorvo4);
        DutyListSeeds(corpus, {"norvo_dutylist_csv", "norvo_dutylist_xlsx", "norvo_dutylist_xls", 13, NorvoListCell}, kNorvo);
        CsvBoundSeeds(corpus, "norvo4_dutylist_csv", ListColumns::Norvo4, 14);
        CsvBoundSeeds(corpus, "norvo_dutylist_csv", ListColumns::Norvo, 13);
        ProjectSeeds(corpus);
        CatalogueSeeds(corpus);
        TextFileSeeds(corpus);
        std::printf("%d seeds written to %s\n", corpus.Written(), argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
