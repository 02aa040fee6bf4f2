// The spreadsheet export through libxlsxwriter.
#include "platform/report/ExportLayout.h"
#include "platform/report/ExportWriters.h"

#include "platform/base/Numbers.h"
#include "platform/gui/GuiDialogs.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <strings.h>
#include <tuple>

namespace report::exportdetail {

namespace {

// Millimetres to pixels at 96 per inch: 20 mm gives about 75.6 pixels.
constexpr double kPixelsPerMm = 96.0 / 25.4;
// Millimetres to points at 72 per inch, the unit of row heights: 10 mm gives about 28.35 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kMaxRowPoints = 409;   // the tallest row a sheet can have
constexpr double kMaxColumnPixels = 1790; // the widest column (255 characters)
// WriteSheet drops lines beyond kMaxRows, columns beyond kMaxColumns and page breaks beyond
// kMaxPageBreaks instead of writing them.
constexpr std::size_t kMaxRows = 1000000;
constexpr std::size_t kMaxColumns = 16000;
constexpr std::size_t kMaxPageBreaks = 1000;

// Drops the characters filtered below and keeps at most 28 UTF-16 units, as QString::left counts
// them. When nothing is left, the name is "Sheet" and the 1-based index. It then appends "(2)",
// "(3)" and so on until the name is not in `used`, which it joins. Two sheets named "Data" become
// "Data" and "Data(2)"; an empty third name becomes "Sheet3".
std::string SheetName(const std::string& wanted, int index, std::set<std::string>& used)
{
    std::string name;
    for (char32_t c : CodePoints(wanted))
        if (c != '[' && c != ']' && c != ':' && c != '*' && c != '?' && c != '/' && c != '\\' && c != '\'')
            name += platform::FromQ(QString::fromUcs4(&c, 1));
    QString q = platform::ToQ(name).left(28);
    name = platform::FromQ(q);
    if (name.empty())
        name = "Sheet" + std::to_string(index + 1);
    std::string unique = name;
    for (int n = 2; used.count(unique); ++n)
        unique = name + "(" + std::to_string(n) + ")";
    used.insert(unique);
    return unique;
}

// The sheet's paper number in the workbook format; 0 (the printer's own) for a paper it lacks.
std::uint8_t PaperNumber(const std::string& paper)
{
    static const std::map<std::string, std::uint8_t> numbers{
        {"Letter", 1}, {"Legal", 5}, {"A3", 8}, {"A4", 9}, {"A5", 11}, {"B5", 34},
    };
    // Names match without regard to case, so "a4" gives 9.
    for (const auto& [name, number] : numbers)
        if (strcasecmp(name.c_str(), paper.c_str()) == 0)
            return number;
    return 0;
}

// Printing the sheet gives the report's pages: its paper, orientation and margins, and the
// columns scaled to the width of one page.
void SetUpPrinting(lxw_worksheet* ws, const PageSetup& page)
{
    if (page.landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    // A paper with no number leaves the sheet's default paper as it is.
    if (std::uint8_t paper = PaperNumber(page.paper))
        worksheet_set_paper(ws, paper);
    constexpr double mmPerInch = 25.4;
    // The page holds its margins in millimetres and the writer takes inches: 25.4 mm becomes 1.
    worksheet_set_margins(ws, page.left / mmPerInch, page.right / mmPerInch, page.top / mmPerInch,
                          page.bottom / mmPerInch);
    // One page wide and, with 0, as many pages tall as the rows need.
    worksheet_fit_to_pages(ws, 1, 0);
}

// The workbook's cell formats, made once for each look: bold, grid border, alignment, wrapping
// and the number of decimals of a number.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook) : workbook_(workbook) {}

    // `decimals` below 0: a text cell.
    lxw_format* For(const FlowCell& cell, int decimals)
    {
        // Wrapping is also switched on for every grid cell, so two grid cells that differ only in
        // their wrap flag share one format.
        const Look look{cell.bold, cell.grid, static_cast<int>(cell.halign), static_cast<int>(cell.valign),
                        cell.wrap || cell.grid, decimals};
        // operator[] inserts a null pointer for a new look, so Make builds each look's format once
        // and later calls reuse it.
        lxw_format*& format = made_[look];
        if (!format)
            format = Make(look);
        return format;
    }

private:
    struct Look {
        bool bold, grid;
        int halign, valign;
        bool wrap;
        int decimals;
        // Comparing tuples orders the looks field by field, giving the strict order std::map
        // needs.
        auto Key() const { return std::tuple(bold, grid, halign, valign, wrap, decimals); }
        bool operator<(const Look& other) const { return Key() < other.Key(); }
    };

    lxw_format* Make(const Look& look)
    {
        // The format belongs to the workbook; made_ keeps only the pointer.
        lxw_format* f = workbook_add_format(workbook_);
        if (look.bold)
            format_set_bold(f);
        if (look.grid)
            format_set_border(f, LXW_BORDER_THIN);
        if (look.wrap)
            format_set_text_wrap(f);
        static const std::uint8_t across[] = {LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT};
        static const std::uint8_t down[] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER, LXW_ALIGN_VERTICAL_BOTTOM};
        // An out-of-range alignment is clamped to an index, so values below 0 align left (or top)
        // and values above 2 align right (or bottom).
        format_set_align(f, across[std::clamp(look.halign, 0, 2)]);
        format_set_align(f, down[std::clamp(look.valign, 0, 2)]);
        if (look.decimals >= 0) {
            // 2 decimals give the pattern "0.00" and 0 give "0"; a text cell (-1) gets no number
            // format.
            std::string pattern = look.decimals > 0 ? "0." + std::string(static_cast<std::size_t>(look.decimals), '0') : "0";
            format_set_num_format(f, pattern.c_str());
        }
        return f;
    }

    lxw_workbook* workbook_;
    std::map<Look, lxw_format*> made_;
};

void WriteSlot(lxw_worksheet* ws, lxw_row_t row, const Slot& slot, Formats& formats)
{
    // A slot without a style writes nothing here; WriteSheet still inserts its pictures.
    if (!slot.style)
        return;
    double value = 0;
    int decimals = -1;
    // A slot is written as a number only when it is marked as one and PlainDecimal accepts its
    // text; otherwise its text is written as it stands.
    const bool number = slot.number && PlainDecimal(slot.text, value, decimals);
    lxw_format* format = formats.For(*slot.style, number ? decimals : -1);
    const auto first = static_cast<lxw_col_t>(slot.first);
    const auto last = static_cast<lxw_col_t>(slot.last);
    // A slot spanning several columns is merged first. For a number the merge gets an empty
    // string, and the value is then written into the first cell, so the merged cell keeps the
    // number and its format.
    if (last > first)
        worksheet_merge_range(ws, row, first, row, last, number ? "" : slot.text.c_str(), format);
    if (number)
        worksheet_write_number(ws, row, first, value, format);
    else if (last == first)
        worksheet_write_string(ws, row, first, slot.text.c_str(), format);
}

// The picture over the cells, where and as large as the page shows it.
void InsertPicture(lxw_worksheet* ws, lxw_row_t row, const Slot& slot, const FlowCell& picture,
                   const Columns& columns, std::deque<QByteArray>& keep)
{
    // `box` is the picture's space in millimetres and `shown` the part of it the picture fills; an
    // empty result inserts nothing.
    const QSizeF box(picture.width, picture.height);
    const QSizeF shown = FittedSize(*picture.picture, box);
    if (shown.isEmpty())
        return;
    const QImage pixels = EmbeddedPixels(*picture.picture);
    // The bytes stay in `keep`; deque::push_back leaves earlier elements in place, so the bytes of
    // pictures already inserted keep their addresses.
    keep.push_back(PngBytes(pixels));
    const QByteArray& png = keep.back();
    if (png.isEmpty())
        return;
    // The writer sizes a picture by its pixels and the resolution PngBytes marks it with.
    const double naturalDpi = 3780 * 0.0254;
    // 3780 × 0.0254 is 96.012, so the natural size is just under the pixel count: a picture 400
    // pixels wide comes to about 399.95.
    const double naturalWidth = pixels.width() * 96.0 / naturalDpi;
    const double naturalHeight = pixels.height() * 96.0 / naturalDpi;
    lxw_image_options options = {};
    // The offset is the one Columns::OffsetIn gives from the slot's first column, plus half the
    // width left beside the picture. A 40 mm box showing a 30 mm picture adds 5 mm, about 19
    // pixels.
    options.x_offset = static_cast<std::int32_t>(
        std::lround((columns.OffsetIn(picture, slot.first) + (box.width() - shown.width()) / 2) * kPixelsPerMm));
    // The picture is centred the same way from its top, but never placed above the row.
    options.y_offset = static_cast<std::int32_t>(
        std::lround(std::max(0.0, picture.top + (box.height() - shown.height()) / 2) * kPixelsPerMm));
    // The scales turn the natural size into the shown one: 50 mm shown (about 189 pixels) over a
    // natural width of 399.95 gives about 0.47.
    options.x_scale = shown.width() * kPixelsPerMm / naturalWidth;
    options.y_scale = shown.height() * kPixelsPerMm / naturalHeight;
    options.description = const_cast<char*>("");
    worksheet_insert_image_buffer_opt(ws, row, static_cast<lxw_col_t>(slot.first),
                                      reinterpret_cast<const unsigned char*>(png.constData()),
                                      static_cast<std::size_t>(png.size()), &options);
}

void WriteSheet(lxw_worksheet* ws, const FlowSheet& sheet, Formats& formats, std::deque<QByteArray>& pictures)
{
    SetUpPrinting(ws, sheet.page);
    const Columns columns(sheet);
    // Each column width goes from millimetres to whole pixels, held between 4 and
    // kMaxColumnPixels: 20 mm gives 75 pixels after truncation.
    for (std::size_t c = 0; c < columns.widths.size() && c < kMaxColumns; ++c)
        worksheet_set_column_pixels(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                    static_cast<std::uint32_t>(std::clamp(columns.widths[c] * kPixelsPerMm, 4.0, kMaxColumnPixels)),
                                    nullptr);
    std::vector<lxw_row_t> breaks;
    for (std::size_t r = 0; r < sheet.lines.size() && r < kMaxRows; ++r) {
        const FlowLine& line = sheet.lines[r];
        const auto row = static_cast<lxw_row_t>(r);
        // A break before the first row is left out, because the writer's break list ends at a 0
        // entry and a break at row 0 would end it early.
        if (line.pageBreak && r > 0 && breaks.size() < kMaxPageBreaks)
            breaks.push_back(row);
        // Row heights go from millimetres to points, capped at kMaxRowPoints; a 10 mm line advance
        // gives about 28.35 points.
        worksheet_set_row(ws, row, std::min(kMaxRowPoints, LineAdvance(sheet.lines, r) * kPointsPerMm), nullptr);
        for (const Slot& slot : PlaceLine(line, columns)) {
            // A slot beyond the column limit is skipped together with its pictures.
            if (slot.first >= kMaxColumns)
                continue;
            WriteSlot(ws, row, slot, formats);
            for (const FlowCell* picture : slot.pictures)
                InsertPicture(ws, row, slot, *picture, columns, pictures);
        }
    }
    if (!breaks.empty()) {
        // The zero ends the list for worksheet_set_h_pagebreaks.
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(ws, breaks.data());
    }
}

} // namespace

bool WriteXlsx(std::vector<FlowSheet> sheets, const std::string& path, std::string* error)
{
    if (sheets.empty()) // an empty report still gives a workbook with one (empty) sheet
        sheets.push_back(FlowSheet{});
    // The workbook is written to a temporary file, and Commit moves it into place only after
    // workbook_close succeeds; each failure returns before that.
    TempFile temp(path);
    const platform::ScopedCNumericLocale cNumbers; // the writer formats widths and numbers with the locale
    lxw_workbook* workbook = workbook_new(temp.Path().c_str());
    if (!workbook)
        return Failed(error, "cannot create " + path);
    Formats formats(workbook);
    std::deque<QByteArray> pictures; // the writer reads the pictures' bytes when it closes
    // The names already given, shared by all sheets so that no name repeats.
    std::set<std::string> used;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        lxw_worksheet* ws = workbook_add_worksheet(workbook, SheetName(sheets[s].name, static_cast<int>(s), used).c_str());
        if (!ws) {
            // The workbook is closed before returning so the writer releases it; only the sheet
            // failure is reported.
            workbook_close(workbook);
            return Failed(error, "cannot add a sheet to " + path);
        }
        WriteSheet(ws, sheets[s], formats, pictures);
    }
    // The writer assembles and writes the file when it closes, so writing errors show up here.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR)
        return Failed(error, std::string("cannot write ") + path + ": " + lxw_strerror(result));
    return temp.Commit(error);
}

} // namespace report::exportdetail
