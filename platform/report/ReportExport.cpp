/*
 * Writes a generated Document to a file in the chosen export format. PDF pages go through the page
 * renderer at 600 dpi into a QPdfWriter whose device streams straight into a safe file writer.
 * TIFF pages are rasterised at 150 dpi into a multi-page LZW file written to a temporary path. The
 * spreadsheet and text formats first pass through BuildFlow, which filters page items, sorts them
 * into reading order and groups them into lines and sheets. ExportReport generates the report for
 * the export kind and hands the result to ExportDocument, which dispatches on the type.
 */
#include "platform/report/ReportExport.h"

#include "platform/base/SafeFile.h"
#include "platform/gui/GuiDialogs.h"
#include "platform/report/ExportLayout.h"
#include "platform/report/ExportWriters.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportEngine.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

#include <tiffio.h>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

using namespace exportdetail;

// ---- PDF ----

// The PDF writer's output: its many small writes go straight to the safe file writer. (In a
// buffer in memory every write that grows the buffer copies all of it: a quadratic cost.)
class SafeFileDevice final : public QIODevice {
public:
    // Opens itself write-only at once so the PDF writer can start writing. It holds only a
    // reference, so the SafeFileWriter must outlive it, as it does in WritePdf, where the file is
    // declared first.
    explicit SafeFileDevice(platform::SafeFileWriter& file) : file_(file) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Returning -1 makes Qt treat the write as failed; the writer's own failure state is checked
    // again before committing.
    qint64 writeData(const char* data, qint64 size) override
    {
        return file_.Write(data, static_cast<std::size_t>(size)) ? size : -1;
    }

private:
    platform::SafeFileWriter& file_;
};

bool WritePdf(const Document& doc, const std::string& path, std::string* error)
{
    platform::SafeFileWriter file(path);
    if (!file.IsOpen())
        return Failed(error, file.Error().empty() ? "cannot write " + path : file.Error());
    SafeFileDevice device(file);
    {
        // The inner block ends the writer's life before the device is closed and the file
        // committed.
        QPdfWriter writer(&device);
        constexpr int dpi = 600;
        writer.setResolution(dpi);
        writer.setTitle(platform::ToQ(doc.title));
        writer.setCreator(QStringLiteral("Norvo"));
        // Orientation stays portrait and the size is exact in millimetres, so a landscape page is
        // simply wider than it is tall. Zero margins let rendering start at the paper's corner.
        auto setPage = [&](double w, double h) {
            writer.setPageOrientation(QPageLayout::Portrait);
            writer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        };
        Page blank;
        const std::vector<Page> none{blank};
        // An empty document still yields one page with Page's default size, so the file is never
        // pageless.
        const std::vector<Page>& pages = doc.pages.empty() ? none : doc.pages;
        // The first page's size must be set before painter.begin; later pages set their size
        // before newPage.
        setPage(pages.front().width, pages.front().height);
        QPainter painter;
        if (!painter.begin(&writer))
            return Failed(error, "cannot start the PDF writer");
        // Pictures keep every pixel: outline drawings and charts are line art, which JPEG blurs.
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                setPage(pages[i].width, pages[i].height);
                if (!writer.newPage()) {
                    painter.end();
                    return Failed(error, "cannot start a PDF page");
                }
            }
            // Pixels per millimetre: 600 / 25.4 ≈ 23.62, so a 210 mm width spans about 4961 device
            // units.
            RenderPage(painter, pages[i], dpi / 25.4);
        }
        if (!painter.end())
            return Failed(error, "cannot finish the PDF");
    }
    device.close();
    // A write that failed while painting makes the file count as failed, so nothing is committed.
    if (file.Failed() || !file.Commit())
        return Failed(error, file.Error().empty() ? "cannot write " + path : file.Error());
    return true;
}

// ---- TIFF ----

bool WriteTiff(const Document& doc, const std::string& path, std::string* error)
{
    // The same dpi is recorded in the resolution tags, so viewers can show each page at its
    // printed size.
    constexpr double dpi = 150;
    TempFile temp(path);
    TIFF* tif = TIFFOpen(temp.Path().c_str(), "w");
    if (!tif)
        return Failed(error, "cannot create " + path);
    Page blank;
    const std::vector<Page> none{blank};
    const std::vector<Page>& pages = doc.pages.empty() ? none : doc.pages;
    bool ok = true;
    for (std::size_t p = 0; ok && p < pages.size(); ++p) {
        // RGB888 gives 3 bytes per pixel per scanline, which matches the 8-bit, 3-sample tags set
        // below.
        QImage image = RenderPageImage(pages[p], dpi).convertToFormat(QImage::Format_RGB888);
        const uint32_t w = static_cast<uint32_t>(image.width()), h = static_cast<uint32_t>(image.height());
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // The page number is zero-based, followed by the total page count.
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(p), static_cast<uint16_t>(pages.size()));
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        // Passing 0 lets libtiff choose the number of rows per strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
        // `ok` stops the scanline loop at the first failure and also stops the remaining pages.
        for (uint32_t row = 0; ok && row < h; ++row)
            ok = TIFFWriteScanline(tif, image.scanLine(static_cast<int>(row)), row, 0) >= 0;
        // Writing the directory closes this page, so the next round of TIFFSetField calls
        // describes a new page.
        ok = ok && TIFFWriteDirectory(tif) == 1;
    }
    // Closing writes what is still buffered without saying whether it could: flush first.
    ok = ok && TIFFFlush(tif) == 1;
    // The handle is closed even after a failure; the temporary file is committed only when every
    // step succeeded.
    TIFFClose(tif);
    if (!ok)
        return Failed(error, "cannot write " + path);
    return temp.Commit(error);
}

// An empty reason from the atomic writer falls back to a generic message.
bool WriteBytes(const std::string& path, const std::string& bytes, std::string* error)
{
    std::string why;
    if (!platform::WriteFileAtomically(path, bytes, &why))
        return Failed(error, why.empty() ? "cannot write " + path : why);
    return true;
}

} // namespace

namespace {

// Only text and picture boxes pass. A picture passes only when it actually has a picture, and a
// text passes only when it is non-empty, except that grid titles and cells pass even when empty.
// Example without print layout: a page header on a part's second page is dropped, while the one on
// its first page is kept.
bool Wanted(const PageItem& item, bool printLayout, bool partStarts)
{
    // Without the printed layout the page header appears once per part (it names the project or
    // document), page footers and repeated grid titles not at all.
    if (!printLayout && ((item.role == ItemRole::PageHeader && !partStarts) || item.role == ItemRole::PageFooter ||
                         item.repeated))
        return false;
    if (item.kind == BoxKind::Picture)
        return item.picture != nullptr;
    if (item.kind != BoxKind::Text)
        return false;
    const bool grid = item.role == ItemRole::GridTitle || item.role == ItemRole::GridCell;
    return grid || !item.text.empty();
}

// The cell's top is measured from the line's top: an item at 52.4 mm on a line at 52.0 mm gets a
// top of 0.4. Picture cells return early and carry no text or style.
FlowCell CellOf(const PageItem& item, double lineTop)
{
    FlowCell cell;
    cell.x = item.rect.left();
    cell.width = item.rect.width();
    cell.top = item.rect.top() - lineTop;
    cell.height = item.rect.height();
    if (item.kind == BoxKind::Picture) {
        cell.picture = item.picture;
        return cell;
    }
    cell.text = item.text;
    cell.bold = item.style.font.bold || item.role == ItemRole::GridTitle;
    cell.grid = item.role == ItemRole::GridTitle || item.role == ItemRole::GridCell;
    cell.halign = item.style.halign;
    cell.valign = item.style.valign;
    cell.wrap = item.style.wrap;
    cell.number = item.number;
    return cell;
}

// Orientation is taken from the page's own proportions and overrides whatever the part's page
// setup says.
FlowSheet SheetFor(const Document& doc, const Page& page, const DocumentPart* part)
{
    FlowSheet sheet;
    sheet.name = part ? part->title : doc.title;
    if (part)
        sheet.page = part->page;
    sheet.page.landscape = page.width > page.height;
    return sheet;
}

} // namespace

std::vector<FlowSheet> BuildFlow(const Document& doc, bool printLayout, bool splitSheets)
{
    std::vector<FlowSheet> sheets;
    int currentPart = -1;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        const Page& page = doc.pages[p];
        // Each page is compared with the previous page's part, starting from -1. A first page
        // whose part is -1 therefore does not count as a part start.
        bool partStarts = page.part != currentPart;
        currentPart = page.part;
        const DocumentPart* part = page.part >= 0 && static_cast<std::size_t>(page.part) < doc.parts.size()
                                       ? &doc.parts[static_cast<std::size_t>(page.part)]
                                       : nullptr;
        // The first sheet is always created. A later sheet starts only at a part start, when
        // splitting is on and the part is valid and marked newSheet.
        if (sheets.empty() || (partStarts && splitSheets && part && part->newSheet))
            sheets.push_back(SheetFor(doc, page, part));
        std::vector<const PageItem*> items;
        for (const PageItem& item : page.items)
            if (Wanted(item, printLayout, partStarts))
                items.push_back(&item);
        // A stable sort keeps the page's own order among items that compare equal.
        std::stable_sort(items.begin(), items.end(), ReadingOrder);
        FlowSheet& sheet = sheets.back();
        bool firstLineOfPage = true;
        for (const PageItem* item : items) {
            // Items join the current line while their top lies within 1 mm of that line's first
            // top. With a line at 20.0, items at 20.8 join it and an item at 21.2 starts a new
            // line. Each page always starts a fresh line.
            if (firstLineOfPage || std::abs(item->rect.top() - sheet.lines.back().top) > 1.0) {
                FlowLine line;
                // In the printed layout, a page break is marked on each page's first line except
                // on the first document page.
                line.pageBreak = printLayout && firstLineOfPage && p > 0;
                line.page = static_cast<int>(p);
                line.top = item->rect.top();
                sheet.lines.push_back(std::move(line));
                firstLineOfPage = false;
            }
            FlowLine& line = sheet.lines.back();
            line.cells.push_back(CellOf(*item, line.top));
            // Example: a cell at 0.4 mm with a height of 5 mm gives the line a height of at least
            // 5.4 mm.
            line.height = std::max(line.height, line.cells.back().top + item->rect.height());
        }
    }
    return sheets;
}

// Separators go only between text cells. A line holding nothing but pictures produces no output
// line at all.
std::string FlowText(const std::vector<FlowSheet>& sheets, const std::string& separator)
{
    std::string out;
    for (const FlowSheet& sheet : sheets)
        for (const FlowLine& line : sheet.lines) {
            std::string text;
            bool first = true, any = false;
            for (const FlowCell& cell : line.cells) {
                if (cell.picture)
                    continue;
                if (!first)
                    text += separator;
                text += cell.text;
                first = false;
                any = true;
            }
            if (any)
                out += text + '\n';
        }
    return out;
}

bool ExportDocument(const Document& doc, ExportType type, const ExportOption& option, std::string* error)
{
    const std::string& path = option.fileName;
    // An empty file name fails before any rendering or flow building is done.
    if (path.empty())
        return Failed(error, "no file name");
    switch (type) {
    case ExportType::Pdf:
        return WritePdf(doc, path, error);
    case ExportType::Tif:
        return WriteTiff(doc, path, error);
    case ExportType::Xls:
        // Only the spreadsheet honours keepPrintLayout and splits sheets; the text formats flatten
        // everything into one sheet without the print layout.
        return WriteXlsx(BuildFlow(doc, option.keepPrintLayout, true), path, error);
    case ExportType::Txt:
        return WriteBytes(path, PlainText(BuildFlow(doc, false, false)), error);
    case ExportType::Htm:
        return WriteBytes(path, HtmlText(BuildFlow(doc, false, false), doc.title), error);
    case ExportType::Csv:
        return WriteBytes(path, CsvText(BuildFlow(doc, false, false)), error);
    case ExportType::Rtf:
        return WriteBytes(path, RtfText(doc), error);
    }
    // Reached only for a value outside the enumerators.
    return Failed(error, "unknown export type " + std::to_string(static_cast<int>(type)));
}

bool ExportReport(Report& report, ExportType type, const ExportOption& option, std::string* error)
{
    int t = static_cast<int>(type);
    // The range check rejects an unknown type before the costly generation runs; an Xls export is
    // generated as a Spreadsheet.
    if (t < 1 || t > 7)
        return Failed(error, "unknown export type " + std::to_string(t));
    Document doc = report.Generate(type == ExportType::Xls ? OutputKind::Spreadsheet : OutputKind::Export);
    return ExportDocument(doc, type, option, error);
}

} // namespace report
