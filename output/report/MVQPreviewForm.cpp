/*
 * Builds the modal report preview: a fixed bar of print, page-setup and export buttons plus four
 * page-navigation buttons around a page-number edit, above a print viewer that shows the bound
 * report. BindReport attaches a CMVQReport and its engine report, and the button handlers forward
 * to the viewer or the report engine. The viewer's page-change signal writes the page into the
 * edit and, outside the classic look, the page count into a label. Two process-wide values live in
 * function statics: the look flag, read at construction, and the export options shared by every
 * preview until ResetRunOptions. Export builds the file filter from the offered formats, maps the
 * chosen entry back to its format position, and hands that position to CMVQReport::Export.
 */
#include "output/report/MVQPreviewForm.h"

#include "output/report/MVQReport.h"
#include "output/report/MVQReportConfig.h"
#include "output/report/ReportControls.h"
#include "output/report/ReportTexts.h"
#include "common/forms/LgForm.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiDialogs.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/ReportEngine.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

// The spreadsheet entry names real XLSX files.
const char* const ExportFilters[7] = {
    "PDF(*.PDF)|*.pdf",          "EXCEL(*.xlsx)|*.xlsx",  "Text File(*.txt)|*.txt", "HTML File(*.htm)|*.htm",
    "CSV File(*.csv)|*.csv",     "RTF File(*.rtf)|*.rtf", "Image File(*.tif)|*.tif",
};

namespace {
constexpr const char* kFormName = "TMVQPreviewForm_5";
constexpr const char* kGroup = "TTMVQPreviewForm_5 *";
// The spreadsheet format's position in the filter, extension and type tables; it is the only
// format for which the export-options dialog is shown.
constexpr int kExcelPosition = 1;

// Both process-wide values are function-local statics, created on first use, so code elsewhere can
// reach them at any time.
bool& ClassicLook()
{
    static bool classic = false;
    return classic;
}

std::unique_ptr<CMVQReportConfig>& SharedOptions()
{
    static std::unique_ptr<CMVQReportConfig> options;
    return options;
}

} // namespace

void TTMVQPreviewForm_5::SetClassicLook(bool classic)
{
    ClassicLook() = classic;
}

// The options object is made lazily on the first call. Every later call, from any preview, returns
// the same object until ResetRunOptions.
CMVQReportConfig* TTMVQPreviewForm_5::RunOptions()
{
    if (!SharedOptions())
        SharedOptions() = std::make_unique<CMVQReportConfig>();
    return SharedOptions().get();
}

void TTMVQPreviewForm_5::ResetRunOptions()
{
    // Destroys the shared options; the next RunOptions call makes a fresh object.
    SharedOptions().reset();
}

TTMVQPreviewForm_5::TTMVQPreviewForm_5(QWidget* owner) : QDialog(owner)
{
    // The look is read once here, so SetClassicLook affects only previews built after it.
    const bool classic = ClassicLook();
    setObjectName(QString::fromLatin1(kFormName));
    setWindowTitle(QStringLiteral("报表预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Maximised where a window manager takes the request; without one a window opens at its own
    // geometry, so that is the screen's work area already.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    QFont font = platform::DesignFont("宋体", 9);
    // A pixel size of 13 replaces the design font's point size.
    font.setPixelSize(13);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    // Norvo's panel colour 15658211 is the platform's BGR value of RGB(227, 236, 238).
    palette.setColor(QPalette::Window, classic ? QColor(0xE3, 0xEC, 0xEE) : QColor(Qt::white));
    Panel1->setPalette(palette);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setSpacing(4);
    const output::ButtonLook look = classic ? output::ButtonLook::Bitmap : output::ButtonLook::Image;
    // Each button runs its handler through a pointer-to-member, so the buttons of both looks share
    // one handler set.
    auto button = [&](const char* name, const char* text, void (TTMVQPreviewForm_5::*handler)()) {
        QWidget* b = output::MakeReportButton(look, Panel1, name, text, [this, handler] { (this->*handler)(); });
        bar->addWidget(b);
        return b;
    };
    BMPButton1 = button("BMPButton1", "打印", &TTMVQPreviewForm_5::BMPButton1Click);
    BMPButton2 = button("BMPButton2", "配置", &TTMVQPreviewForm_5::BMPButton2Click);
    BMPButton3 = button("BMPButton3", "导出", &TTMVQPreviewForm_5::BMPButton3Click);
    bar->addSpacing(16);
    BMPButton4 = button("BMPButton4", "|<<", &TTMVQPreviewForm_5::BMPButton4Click);
    BMPButton5 = button("BMPButton5", "<", &TTMVQPreviewForm_5::BMPButton5Click);
    ControlEdit1 = output::MakePageEdit(Panel1, "ControlEdit1", classic);
    // The filter lets Return or Enter in the edit jump to the typed page (see eventFilter).
    ControlEdit1->installEventFilter(this);
    bar->addWidget(ControlEdit1);
    if (!classic) {
        // The page-count label exists only outside the classic look; its placeholder text is
        // replaced on the first page change.
        lab1 = new QLabel(QStringLiteral("/1000"), Panel1);
        lab1->setObjectName(QStringLiteral("lab1"));
        bar->addWidget(lab1);
    }
    BMPButton6 = button("BMPButton6", ">", &TTMVQPreviewForm_5::BMPButton6Click);
    BMPButton7 = button("BMPButton7", ">>|", &TTMVQPreviewForm_5::BMPButton7Click);
    bar->addStretch(1);
    layout->addWidget(Panel1);

    GRPrintViewer1 = new report::PrintViewer(this);
    GRPrintViewer1->setObjectName(QStringLiteral("GRPrintViewer1"));
    // Stretch 1 lets the viewer fill everything below the 41-pixel bar.
    layout->addWidget(GRPrintViewer1, 1);
    connect(GRPrintViewer1, &report::PrintViewer::CurPageChange, this,
            [this](int page) { GRPrintViewer1CurPageChange(page); });
    // Norvo4's window follows the chosen language; Norvo's has no translator.
    if (!classic) {
        translator_ = std::make_unique<CLgForm>();
        translator_->SetForm(this);
    }
}

TTMVQPreviewForm_5::~TTMVQPreviewForm_5() = default;

// The viewer is stopped before the report is swapped, then fitted and restarted. A null report
// leaves gridReport_ null, and the print and page-setup handlers check for that.
void TTMVQPreviewForm_5::BindReport(CMVQReport* report)
{
    report_ = report;
    gridReport_ = report ? report->GridReport.get() : nullptr;
    GRPrintViewer1->Stop();
    GRPrintViewer1->SetReport(gridReport_);
    GRPrintViewer1->ZoomToFit();
    GRPrintViewer1->Start();
}

void TTMVQPreviewForm_5::BMPButton1Click()
{
    if (gridReport_)
        report::PrintReport(*gridReport_, this, true);
}

void TTMVQPreviewForm_5::BMPButton2Click()
{
    // The viewer is refreshed only when page setup reports a change.
    if (gridReport_ && report::PageSetupReport(*gridReport_, this))
        GRPrintViewer1->Refresh();
}

void TTMVQPreviewForm_5::BMPButton3Click()
{
    if (!report_)
        return;
    platform::FileDialogRequest request;
    request.fileName = report_->Title;
    // positions[] maps filter entries to format positions. For example, with offered_[0] false,
    // entry 0 is the spreadsheet filter, so positions[0] is 1.
    int positions[7];
    int entries = 0;
    for (int i = 0; i < 7; ++i) {
        if (!offered_[i])
            continue;
        if (entries)
            request.filter += "|";
        request.filter += ExportFilters[i];
        positions[entries++] = i;
    }
    std::optional<platform::FileDialogResult> chosen = platform::SaveFileDialog(request);
    if (!chosen || chosen->path.empty())
        return;
    // The dialog's filter index counts from 1. An index out of range falls back to the first
    // offered entry.
    int entry = chosen->filterIndex - 1;
    if (entry < 0 || entry >= entries)
        entry = 0;
    const int position = positions[entry];

    CMVQReportConfig* options = RunOptions();
    // A missing "NextTimeView" counts as 1. The options dialog is loaded then, but shown modally
    // only for the spreadsheet format.
    if (options->GetInt("NextTimeView", 1) == 1) {
        TExportConfigForm dialog(this);
        dialog.LoadOptions(options);
        if (position == kExcelPosition)
            output::RunModal(dialog);
    }

    // The extension is replaced by the chosen format's, so a name typed with another extension
    // still matches the file written.
    const std::string file = platform::ChangeFileExt(chosen->path, ExportExtensions[position]);
    // On success the file is opened with its system handler; on failure the message names the
    // file.
    if (report_->Export(file, ExportTypes[position], options)) {
        platform::OpenDocument(file);
    } else {
        platform::MessageBox(output::ReportText(kGroup, "导出失败：") + file, platform::CaptionError,
                             platform::MB_OK | platform::MB_ICONERROR);
    }
}

void TTMVQPreviewForm_5::BMPButton4Click() { GRPrintViewer1->FirstPage(); }
void TTMVQPreviewForm_5::BMPButton5Click() { GRPrintViewer1->PriorPage(); }
void TTMVQPreviewForm_5::BMPButton6Click() { GRPrintViewer1->NextPage(); }
void TTMVQPreviewForm_5::BMPButton7Click() { GRPrintViewer1->LastPage(); }

void TTMVQPreviewForm_5::GRPrintViewer1CurPageChange(int page)
{
    // The page that the viewer moved to is written into the edit, so the edit always shows the
    // current page.
    ControlEdit1->setText(platform::ToQ(platform::IntToStr(page)));
    if (lab1)
        lab1->setText(platform::ToQ("/" + platform::IntToStr(GRPrintViewer1->PageCount())));
}

void TTMVQPreviewForm_5::ControlEditEnter()
{
    // Leading digits only, 0 when there are none; the viewer shows the nearest page it has.
    std::string text = platform::FromQ(ControlEdit1->text());
    // Parses leading digits: "12a" gives 12 and "abc" gives 0. Digits stop being added once the
    // value passes 1000000, so the int cast stays in range. For example, "99999999" gives 9999999.
    long long page = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || page > 1000000)
            break;
        page = page * 10 + (c - '0');
    }
    GRPrintViewer1->SetCurPage(static_cast<int>(page));
}

bool TTMVQPreviewForm_5::eventFilter(QObject* watched, QEvent* event)
{
    // Return and Enter in the page edit are consumed (true), so they go no further than the jump.
    // Every other event goes on to QDialog's handling.
    if (watched == ControlEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ControlEditEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
