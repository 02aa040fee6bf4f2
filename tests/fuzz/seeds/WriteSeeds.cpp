// Writes the seed corpora of the fuzz targets: the suite's fixtures, the sample data (data/ and what
// the build makes of it in the staged program folders) and a few files of each shape the earlier
// rounds of hostile files met, made by the tests' own generators. The seeds are kept in the tree as
// they are; this program is run again only to make them anew:
//
//   cmake --build build --target fuzz_seed_writer && build/tests/fuzz/fuzz_seed_writer tests/fuzz/corpus
//
// It writes only the files it names (a target's folder may hold further inputs added by hand).
#include "classic/catalogue/ParaData.h"
#include "common/catalogue/CatalogueLayout.h"
#include "platform/base/Encoding.h"
#include "platform/base/SafeFile.h"
#include "platform/base/SettingsStore.h"
#include "tests/platform/cad/DxfFixture.h"
#include "tests/platform/cad/fixtures/GeneratedDrawings.h"
#include "tests/support/CharacterDutyLists.h"
#include "tests/support/GeneratedWorkbooks.h"
#include "tests/support/RefusedDutyLists.h"
#include "tests/support/TempFolder.h"
#include "tools/classic-projectfile/ClassicProjectFileGenerator.h"
#include "tools/projectfile/ProjectFileGenerator.h"

#include <QString>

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

std::string Package(const std::vector<PackagePart>& parts, zip_int32_t method = ZIP_CM_DEFAULT)
{
    TempFolder folder;
    const std::string path = folder.File("package.xlsx");
    if (!WritePackage(path, parts, method))
        throw std::runtime_error("cannot write a package");
    return Corpus::Read(path);
}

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
    };
    for (const auto& [name, text] : generated)
        corpus.Put(target, "generated-" + name, text());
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
    corpus.Put(to.xlsx, "list-shared-texts.xlsx", Package(SpreadsheetList(32, to.columns, to.cell)));
    corpus.Put(to.xlsx, "list-inline-texts.xlsx", Package(InlineTextList(32, to.columns, to.cell)));
    // Stored, not deflated: a mutation of a part's bytes changes its XML (the target mends the
    // part's checksum).
    corpus.Put(to.xlsx, "list-shared-texts-stored.xlsx", Package(SpreadsheetList(8, to.columns, to.cell), ZIP_CM_STORE));
    corpus.Put(to.xlsx, "list-inline-texts-stored.xlsx", Package(InlineTextList(8, to.columns, to.cell), ZIP_CM_STORE));
    corpus.Put(to.xlsx, "column-a-list.xlsx", Package(ColumnAList(200, true)));
    corpus.Put(to.xlsx, "many-sheets.xlsx", Package(ManySheetsWorkbook(40, 3, 40)));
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

// ---- Project files --------------------------------------------------------------------------------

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
    // Each program's file given to the other program's open.
    corpus.Put("norvo_project", "norvo4-file.qnz", projectgen::GenerateProjectFile(R"({"items": [{}]})"));
    corpus.Put("norvo4_project", "norvo-file.qnz", projectgen::GenerateClassicProjectFile(R"({"items": [{}]})"));
}

// ---- Catalogues -----------------------------------------------------------------------------------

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
