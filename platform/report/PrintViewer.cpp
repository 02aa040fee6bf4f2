/*
 * Connects generated report pages to the printer and to an on-screen preview, and paints both
 * through RenderPage. Printing sets each printer page to the size of the page being printed before
 * drawing it. Page setup runs a dialog and writes the chosen orientation, a recognised paper name
 * and the margins back into the report's printer settings. Both dialogs are reached through a
 * process-wide hooks object. PrintViewer keeps one generated Document, a 1-based current page and
 * a zoom, and each change of page, zoom or size goes through ShowPage.
 */
#include "platform/report/PrintViewer.h"

#include "platform/gui/GuiDialogs.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportEngine.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

PrintDialogHooks& Hooks()
{
    // A function-local static, created on first use, that holds Qt's modal dialogs. Each hook
    // returns true when its dialog was accepted.
    static PrintDialogHooks hooks{
        [](QPrinter& printer, QWidget* parent) { return QPrintDialog(&printer, parent).exec() == QDialog::Accepted; },
        [](QPrinter& printer, QWidget* parent) { return QPageSetupDialog(&printer, parent).exec() == QDialog::Accepted; },
    };
    return hooks;
}

void SetPrinterPage(QPrinter& printer, const Page& page)
{
    // Page sizes are stored as printed, so a landscape page is already wider than high and the
    // layout stays Portrait. Zero margins in full-page mode put painter coordinates at the paper's
    // corner.
    QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFullPage(true);
}

} // namespace

PrintDialogHooks SetPrintDialogHooks(PrintDialogHooks hooks)
{
    PrintDialogHooks previous = Hooks();
    Hooks() = std::move(hooks);
    return previous;
}

bool PrintDocument(const Document& doc, QPrinter& printer)
{
    // An empty document counts as printed without opening the printer.
    if (doc.pages.empty())
        return true;
    // The first page's size is set before begin(), so the printer opens with it. Each later page
    // sets its own size just before newPage().
    SetPrinterPage(printer, doc.pages.front());
    QPainter painter;
    if (!painter.begin(&printer)) {
        Trace("printer not available");
        return false;
    }
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0) {
            SetPrinterPage(printer, doc.pages[i]);
            if (!printer.newPage()) {
                painter.end();
                return false;
            }
        }
        // Pixels per mm follow from the printer's dpi; for example, 1200 dpi gives about 47.2
        // px/mm.
        double pxPerMm = printer.resolution() / 25.4;
        RenderPage(painter, doc.pages[i], pxPerMm);
    }
    return painter.end();
}

bool PrintReport(Report& report, QWidget* parent, bool showDialog, const std::string& output)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!output.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(platform::ToQ(output));
    }
    // Without showDialog, or with no print hook installed, printing goes ahead directly. A
    // declined dialog returns false before anything is generated.
    if (showDialog && Hooks().printSetup && !Hooks().printSetup(printer, parent))
        return false;
    // Generated for Print, so only sub-reports marked printable are included.
    return PrintDocument(report.Generate(OutputKind::Print), printer);
}

bool PageSetupReport(Report& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    PageSetup current = report.EffectivePage();
    // The dialog is pre-filled with the report's effective page. The size is given as width and
    // height, and the orientation separately.
    QPageSize size(QSizeF(current.width, current.height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    printer.setPageLayout(QPageLayout(size, current.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(current.left, current.top, current.right, current.bottom),
                                      QPageLayout::Millimeter));
    if (!Hooks().pageSetup || !Hooks().pageSetup(printer, parent))
        return false;
    QPageLayout layout = printer.pageLayout();
    PrinterSettings& settings = report.Printer();
    // 2 means landscape and 1 portrait, the same codes that EffectivePage reads back.
    settings.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    std::string paper;
    // The chosen size is matched against these paper names within 1 mm in each dimension; if two
    // names matched, the later one in the list would be kept. An unmatched size leaves the stored
    // paper as it was, while the orientation and margins are still stored.
    for (const char* name : {"A3", "A4", "A5", "B5", "Letter", "Legal"}) {
        double w = 0, h = 0;
        if (PaperSize(name, w, h) && std::abs(w - mm.width()) < 1 && std::abs(h - mm.height()) < 1)
            paper = name;
    }
    if (!paper.empty())
        settings.paper = paper;
    QMarginsF m = layout.margins(QPageLayout::Millimeter);
    settings.left = m.left();
    settings.top = m.top();
    settings.right = m.right();
    settings.bottom = m.bottom();
    return true;
}

class PageWidget : public QWidget {
public:
    explicit PageWidget(QWidget* parent) : QWidget(parent) {}
    const Page* page = nullptr;
    double zoom = 1.0;
    static constexpr int kMargin = 12;

    QSize Wanted() const
    {
        if (!page)
            return QSize(1, 1);
        // Zoom 1.0 is 96 pixels per inch, about 3.78 px/mm. An A4 page becomes 793 × 1122 pixels,
        // or 817 × 1146 with the 12-pixel margins.
        double px = zoom * 96.0 / 25.4;
        return QSize(static_cast<int>(page->width * px) + 2 * kMargin, static_cast<int>(page->height * px) + 2 * kMargin);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        if (!page)
            return;
        double px = zoom * 96.0 / 25.4;
        QRectF sheet(kMargin, kMargin, page->width * px, page->height * px);
        // A grey copy offset by 3 pixels acts as a shadow under the white sheet. The painter is
        // then moved so the page's mm origin sits at the sheet's corner.
        painter.fillRect(sheet.translated(3, 3), QColor(64, 64, 64));
        painter.fillRect(sheet, Qt::white);
        painter.translate(sheet.topLeft());
        RenderPage(painter, *page, px);
    }
};

PrintViewer::PrintViewer(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    page_ = new PageWidget(scroll_);
    scroll_->setWidget(page_);
    layout->addWidget(scroll_);
}

PrintViewer::~PrintViewer() = default;

void PrintViewer::SetReport(Report* report)
{
    report_ = report;
}

void PrintViewer::Start()
{
    // Resetting to page 0 makes SetCurPage(1) count as a change, so the signal fires. Without a
    // report, an empty document is shown.
    doc_ = report_ ? report_->Generate(OutputKind::Screen) : Document{};
    curPage_ = 0;
    SetCurPage(1);
}

void PrintViewer::Stop()
{
    doc_ = Document{};
    curPage_ = 0;
    ShowPage();
}

void PrintViewer::Refresh()
{
    // The old page number is kept and clamped into the new page count, so a document that shrank
    // shows its last page.
    int keep = curPage_;
    doc_ = report_ ? report_->Generate(OutputKind::Screen) : Document{};
    curPage_ = 0;
    SetCurPage(std::max(1, keep));
}

int PrintViewer::PageCount() const
{
    return static_cast<int>(doc_.pages.size());
}

void PrintViewer::SetCurPage(int page)
{
    int count = PageCount();
    // An empty document gives page 0. Otherwise the request is clamped into 1..count: asking for
    // page 7 of 5 shows page 5 and traces the correction.
    int wanted = count == 0 ? 0 : std::clamp(page, 1, count);
    if (count > 0 && wanted != page)
        Trace("page " + std::to_string(page) + " not in the document; showing " + std::to_string(wanted));
    bool changed = wanted != curPage_;
    curPage_ = wanted;
    ShowPage();
    // Fires on every call while pages exist, even when the page stays the same. With no pages it
    // fires only when the number drops to 0.
    if (changed || count > 0)
        emit CurPageChange(curPage_);
}

void PrintViewer::ZoomToFit()
{
    fit_ = true;
    ShowPage();
}

void PrintViewer::SetZoom(double zoom)
{
    fit_ = false;
    // Setting a zoom turns fit mode off; the value stays between 0.1 and 8.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    ShowPage();
}

bool PrintViewer::Print(bool showDialog)
{
    return report_ && PrintReport(*report_, this, showDialog);
}

void PrintViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (fit_)
        ShowPage();
}

void PrintViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (fit_)
        ShowPage();
}

void PrintViewer::ShowPage()
{
    // A current page out of range, including 0, shows no page.
    page_->page = (curPage_ >= 1 && curPage_ <= PageCount()) ? &doc_.pages[static_cast<std::size_t>(curPage_ - 1)] : nullptr;
    if (fit_ && page_->page) {
        // The viewer's own size: the scroll area's viewport is laid out only after this resize.
        const int frame = 2 * scroll_->frameWidth() + 2;
        QSize area(width() - frame, height() - frame);
        double px96 = 96.0 / 25.4;
        double zx = (area.width() - 2.0 * PageWidget::kMargin) / (page_->page->width * px96);
        double zy = (area.height() - 2.0 * PageWidget::kMargin) / (page_->page->height * px96);
        // The smaller ratio makes the whole page fit. Example: in an 896 × 696 area with an A4
        // page, the width ratio is 872 / 793.7 ≈ 1.10 and the height ratio is 672 / 1122.5 ≈ 0.60,
        // so the zoom is 0.60.
        zoom_ = std::clamp(std::min(zx, zy), 0.1, 8.0);
    }
    page_->zoom = zoom_;
    // Resizing the inner widget sets the scroll range, and update() repaints even when the size is
    // unchanged.
    page_->resize(page_->Wanted());
    page_->update();
}

} // namespace report
