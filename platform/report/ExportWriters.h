#pragma once
// The writers behind ExportDocument: the workbook and the formats made of text.
#include "platform/report/ReportExport.h"

#include <string>
#include <vector>

namespace report::exportdetail {

// A workbook with one sheet per flow sheet: texts and numbers in cells that never overlap,
// pictures where the page has them, rows and columns as high and wide as on the page, and the
// print set-up of the sheet's page.
bool WriteXlsx(std::vector<FlowSheet> sheets, const std::string& path, std::string* error);

std::string PlainText(const std::vector<FlowSheet>& sheets);
std::string CsvText(const std::vector<FlowSheet>& sheets);
// One self-contained page: the pictures are inside it as PNG data.
std::string HtmlText(const std::vector<FlowSheet>& sheets, const std::string& title);
// The pages of the printed layout, each on a page of its own size and orientation.
std::string RtfText(const Document& doc);

} // namespace report::exportdetail
