#pragma once
// A generated report: pages of placed items in millimetres, ready for the page renderer and the
// exporters. Each page belongs to one part: the report itself or one of its sub-reports.
#include "platform/report/ReportTemplate.h"

#include <QPointF>
#include <QRectF>

#include <string>
#include <vector>

namespace report {

enum class ItemRole { PageHeader, PageFooter, ReportHeader, GridTitle, GridCell, ReportFooter, Static };

struct PageItem {
    BoxKind kind = BoxKind::Text;
    ItemRole role = ItemRole::ReportHeader;
    QRectF rect; // mm on the page; a line runs from topLeft to bottomRight
    std::string text;
    BoxStyle style;
    bool repeated = false; // a grid title repeated on a continuation page
    bool number = false;   // the text is the value of a number field or parameter alone
    std::shared_ptr<const Picture> picture;
};

struct Page {
    double width = 210, height = 297; // mm, as printed (landscape pages are wider than high)
    int part = 0;
    std::vector<PageItem> items;
    // The texts of the page, one line per row of items (top to bottom, left to right).
    std::string Text() const;
};

struct DocumentPart {
    std::string title;
    bool newSheet = false; // a spreadsheet export starts a new sheet here
    int depth = 0;
    PageSetup page; // the part's effective page setup (paper, orientation, margins)
};

// Top to bottom (to the millimetre), then left to right: the order in which texts are read.
bool ReadingOrder(const PageItem* a, const PageItem* b);

struct Document {
    std::vector<Page> pages;
    std::vector<DocumentPart> parts;
    std::string title;
};

} // namespace report
