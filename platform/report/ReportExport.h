#pragma once
// Export of a generated report to a file: PDF and TIFF through the page renderer (pictures kept
// pixel for pixel), XLSX through libxlsxwriter, HTML and RTF from the boxes of the pages with their
// pictures, plain text and CSV from their texts. Every file is written to a temporary file in the
// target folder and renamed into place when complete; a failure removes the temporary file.
#include "platform/report/ReportDocument.h"

#include <string>
#include <vector>

namespace report {

class Report;

// The engine's export types.
enum class ExportType { Xls = 1, Txt = 2, Htm = 3, Rtf = 4, Pdf = 5, Csv = 6, Tif = 7 };

struct ExportOption {
    std::string fileName;
    bool keepPrintLayout = false; // spreadsheet: page headers and footers, repeated titles, page breaks
};

// The boxes of a document arranged in lines and sheets, as the table-like exports write them.
struct FlowCell {
    std::string text;
    double x = 0, width = 0; // mm
    bool bold = false;
    bool grid = false; // a grid title or cell
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    bool number = false; // the value of a number field or parameter
    std::shared_ptr<const Picture> picture; // a picture box (it has no text)
    double top = 0, height = 0; // mm: below the line's top, and the box's height
};
struct FlowLine {
    std::vector<FlowCell> cells;
    bool pageBreak = false; // the line starts a new printed page
    int page = 0;           // the document page it comes from
    double top = 0;         // mm on that page
    double height = 0;      // mm: its tallest box
};
struct FlowSheet {
    std::string name;
    std::vector<FlowLine> lines;
    PageSetup page; // the printed page of the sheet's first part
};

// One sheet, or a new sheet at each part marked newSheet when `splitSheets`. Picture boxes are
// cells of their lines; the texts-only exports leave them out.
std::vector<FlowSheet> BuildFlow(const Document& doc, bool printLayout, bool splitSheets);

// Writes `doc` as `type` to option.fileName; false with a reason when the file was not written.
bool ExportDocument(const Document& doc, ExportType type, const ExportOption& option, std::string* error = nullptr);

// Generates `report` for the export type (a spreadsheet takes the sub-reports whose sheet switch is
// on, the others those that print) and writes it.
bool ExportReport(Report& report, ExportType type, const ExportOption& option, std::string* error = nullptr);

// The flow's texts: cells separated by `separator`, lines by '\n'; pictures left out.
std::string FlowText(const std::vector<FlowSheet>& sheets, const std::string& separator);

} // namespace report
