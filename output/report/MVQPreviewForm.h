#pragma once
// The modal report preview: page display, page counter, print, page setup and the export flow
// with the export format table and the run's export options.
#include <QDialog>

#include <memory>
#include <string>

class CLgForm;
class CMVQReport;
class CMVQReportConfig;
class QLabel;
class QLineEdit;
namespace report {
class PrintViewer;
class Report;
}

// The file-dialog filter texts of the export format table, by position.
extern const char* const ExportFilters[7];

class TTMVQPreviewForm_5 : public QDialog {
public:
    explicit TTMVQPreviewForm_5(QWidget* owner);
    ~TTMVQPreviewForm_5() override;

    void BindReport(CMVQReport* report);

    void BMPButton1Click(); // print
    void BMPButton2Click(); // page setup
    void BMPButton3Click(); // export
    void BMPButton4Click(); // first page
    void BMPButton5Click(); // previous page
    void BMPButton6Click(); // next page
    void BMPButton7Click(); // last page
    void GRPrintViewer1CurPageChange(int page);
    void ControlEditEnter();

    QWidget* Panel1 = nullptr;
    QWidget* BMPButton1 = nullptr;
    QWidget* BMPButton2 = nullptr;
    QWidget* BMPButton3 = nullptr;
    QWidget* BMPButton4 = nullptr;
    QWidget* BMPButton5 = nullptr;
    QWidget* BMPButton6 = nullptr;
    QWidget* BMPButton7 = nullptr;
    QLineEdit* ControlEdit1 = nullptr;
    QLabel* lab1 = nullptr; // null in Norvo's look
    report::PrintViewer* GRPrintViewer1 = nullptr;

    // Norvo's look (bitmap buttons, grey panel, no page count); set once at start-up.
    static void SetClassicLook(bool classic);
    // The export options shared by every preview of the run (made on the first export).
    static CMVQReportConfig* RunOptions();
    // Starts a new run: the shared options are read again on the next export.
    static void ResetRunOptions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<CLgForm> translator_;
    CMVQReport* report_ = nullptr;
    report::Report* gridReport_ = nullptr;
    bool offered_[7] = {true, true, true, true, true, true, true};
};
