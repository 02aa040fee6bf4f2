#pragma once
// The print-preview control: shows a generated report page by page, pages through it, prints it
// and regenerates it on request. Printing goes through QPrinter; its print and page-setup dialogs
// go through a replaceable hook so tests never block.
#include "platform/report/ReportDocument.h"

#include <QWidget>

#include <functional>
#include <memory>

class QPrinter;
class QScrollArea;

namespace report {

class Report;

// Paints `doc` (its printable pages) on `printer`; false when the printer could not be used.
bool PrintDocument(const Document& doc, QPrinter& printer);

// The print and page-setup dialogs. The default shows Qt's dialogs; tests install their own.
struct PrintDialogHooks {
    std::function<bool(QPrinter&, QWidget*)> printSetup; // true: print
    std::function<bool(QPrinter&, QWidget*)> pageSetup;  // true: take the page setup
};
PrintDialogHooks SetPrintDialogHooks(PrintDialogHooks hooks); // returns the previous hooks

// Runs the print dialog for `report`, then prints it (the sub-reports that print). False when
// cancelled or failed. `output` (tests) redirects the printer to a PDF file.
bool PrintReport(Report& report, QWidget* parent, bool showDialog = true, const std::string& output = {});
// Runs the page-setup dialog and stores the choice in the report's printer settings.
bool PageSetupReport(Report& report, QWidget* parent);

class PrintViewer : public QWidget {
    Q_OBJECT
public:
    explicit PrintViewer(QWidget* parent = nullptr);
    ~PrintViewer() override;

    void SetReport(Report* report);
    void Start();   // generates the report and shows its first page
    void Stop();    // drops the generated pages
    void Refresh(); // generates again and keeps the current page where it can
    void ZoomToFit();
    void SetZoom(double zoom); // 1.0: 96 dpi
    double Zoom() const { return zoom_; }

    int PageCount() const;
    int CurPage() const { return curPage_; }
    // Pages are numbered from 1; a number outside the document shows the nearest page.
    void SetCurPage(int page);
    void FirstPage() { SetCurPage(1); }
    void PriorPage() { SetCurPage(curPage_ - 1); }
    void NextPage() { SetCurPage(curPage_ + 1); }
    void LastPage() { SetCurPage(PageCount()); }
    bool Print(bool showDialog);

    const Document& GetDocument() const { return doc_; }

signals:
    void CurPageChange(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowPage();

    Report* report_ = nullptr;
    Document doc_;
    int curPage_ = 0;
    double zoom_ = 1.0;
    bool fit_ = true;
    QScrollArea* scroll_ = nullptr;
    class PageWidget* page_ = nullptr;
};

// The display viewer that shows a report inside a page of a window (Stop, SetReport, Start) is the
// same control.
using DisplayViewer = PrintViewer;

} // namespace report
