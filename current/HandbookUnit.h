#pragma once
// THandbookUnit: the technical-handbook page of the selection workbench (sheet "tsHandbook"). It
// shows the handbook of the current item's fan type, a report template under "lib/data/" of the
// program folder, inside the report engine's display viewer. The fan type names its handbook in
// the catalogue, per language; without a name the language's general handbook "default_<code>.grf"
// is shown, and a handbook that is not there gives way to "lib/Report/Handbook.grf". When even
// that is missing the view stays empty.
#include "common/forms/LgForm.h"
#include "current/WorkbenchPages.h"

#include <QWidget>

#include <memory>
#include <string>

class CMVQReport;
namespace report {
class PrintViewer;
}

class THandbookUnit : public QWidget, public HandbookPageInterface {
    Q_OBJECT

public:
    explicit THandbookUnit(QWidget* sheet);
    ~THandbookUnit() override;

    void ShowHandbook(const std::string& handbookName) override;
    void FormShow() {}

    // The template file name for a handbook name: "default_<language>.grf" for none, else the
    // name with ".grf" unless it has it.
    static std::string TemplateNameFor(const std::string& handbookName, const std::string& languageCode);
    // The template file shown for that name: lib/data/<name> when it exists, else the common
    // handbook of lib/Report/; empty when that is missing too.
    static std::string TemplatePathFor(const std::string& templateName);

    // The display viewer, filling the page.
    report::PrintViewer* grdsplyvwr1 = nullptr;
    std::string templateName;
    // The path of the template shown, empty when none could be.
    std::string shownPath;
    CMVQReport& Report() { return *report_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitWidth();

    CLgForm lgForm_;
    std::unique_ptr<CMVQReport> report_;
};

// The maker the workbench calls for its handbook sheet.
QWidget* MakeHandbookPage(QWidget* sheet, TDgvUnit& workbench);
