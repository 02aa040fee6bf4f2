/*
 * Builds the handbook page as a print viewer that fills the widget. It picks the template for a
 * handbook name and the run's language, loads it into the page's own report, and rescales the view
 * after each show and resize so the first page spans the viewer's width. The viewer is stopped
 * before its report changes.
 */
#include "current/HandbookUnit.h"

#include "current/EnsureFileExtension.h"
#include "current/GlobalData.h"
#include "output/report/MVQReport.h"
#include "platform/base/Paths.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/ReportEngine.h"

#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

THandbookUnit::THandbookUnit(QWidget* sheet) : QWidget(sheet), report_(std::make_unique<CMVQReport>())
{
    setObjectName("HandbookUnit");
    grdsplyvwr1 = new report::PrintViewer(this);
    grdsplyvwr1->setObjectName("grdsplyvwr1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdsplyvwr1);
    lgForm_.SetForm(this);
}

THandbookUnit::~THandbookUnit()
{
    // The viewer must not keep the report it shows past the report.
    grdsplyvwr1->Stop();
    grdsplyvwr1->SetReport(nullptr);
}

std::string THandbookUnit::TemplateNameFor(const std::string& handbookName, const std::string& languageCode)
{
    if (handbookName.empty())
        return "default_" + languageCode + ".grf";
    return EnsureFileExtension(handbookName, ".grf");
}

std::string THandbookUnit::TemplatePathFor(const std::string& templateName)
{
    // The name comes from the catalogue, written for any platform and letter case.
    const std::string own = platform::ProgramFile("lib/data/" + platform::DesignPath(templateName));
    if (platform::FileExists(own))
        return own;
    const std::string common = platform::ProgramFile("lib/Report/Handbook.grf");
    return platform::FileExists(common) ? common : std::string();
}

void THandbookUnit::ShowHandbook(const std::string& handbookName)
{
    grdsplyvwr1->Stop();
    templateName = TemplateNameFor(handbookName, TheGlobalData().languageCode);
    shownPath = TemplatePathFor(templateName);
    if (shownPath.empty()) {
        grdsplyvwr1->SetReport(nullptr);
        return;
    }
    report_->LoadFromFile(shownPath);
    grdsplyvwr1->SetReport(report_->GridReport.get());
    grdsplyvwr1->Start();
    FitWidth();
}

void THandbookUnit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitWidth();
}

// The handbook is read down the narrow sheet: its pages take the viewer's width and scroll.
void THandbookUnit::FitWidth()
{
    const report::Document& doc = grdsplyvwr1->GetDocument();
    // With no page, or a first page without positive width, the zoom stays as it is and no
    // division by zero happens.
    if (doc.pages.empty() || !(doc.pages.front().width > 0))
        return;
    constexpr int pageMargin = 12;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double room = grdsplyvwr1->width() - 2.0 * pageMargin - scrollBar - 8;
    // The page width is taken as millimetres at 96 pixels per inch. A 210 mm page is about 794
    // pixels; a viewer 830 wide with a 17-pixel scroll bar leaves 830 - 24 - 17 - 8 = 781, a zoom
    // of about 0.98.
    const double zoom = room / (doc.pages.front().width * 96.0 / 25.4);
    // 0.1 is the floor when the margins leave no room, so the zoom never reaches zero or below.
    grdsplyvwr1->SetZoom(std::max(0.1, zoom));
}

QWidget* MakeHandbookPage(QWidget* sheet, TDgvUnit&) { return new THandbookUnit(sheet); }
