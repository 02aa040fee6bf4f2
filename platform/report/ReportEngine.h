#pragma once
// Our report engine: one report object loads a template, takes parameter values and pictures,
// receives its detail records through a fetch callback whenever it generates, hosts sub-reports
// and lays everything out into pages. Output (preview, print, export) works on the generated
// Document; see PageRenderer.h, ReportExport.h and PrintViewer.h.
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportTemplate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace report {

// Writes a trace line to the debugger output (standard error); tests may capture the lines.
void Trace(const std::string& line);
void SetTraceSink(std::function<void(const std::string&)> sink); // null: standard error

class Report;

class Parameter {
public:
    explicit Parameter(ParameterDef def);
    const std::string& Name() const { return def_.name; }
    ParameterType Type() const { return def_.type; }
    void SetAsString(std::string text);
    void SetAsFloat(double value);
    void SetAsInteger(long long value);
    // Takes the file's picture now (LoadPictureFile): the file may be overwritten right after.
    // False when unreadable (the parameter then shows no picture).
    bool LoadPicture(const std::string& file);
    // The text a box shows for this parameter.
    std::string DisplayText() const;
    const std::shared_ptr<const report::Picture>& Picture() const { return picture_; }

private:
    ParameterDef def_;
    enum class Kind { Default, Text, Number, Integer } kind_ = Kind::Default;
    std::string text_;
    double number_ = 0;
    long long integer_ = 0;
    std::shared_ptr<const report::Picture> picture_;
};

// A named box of the template.
class Control {
public:
    explicit Control(Box* box) : box_(box) {}
    BoxKind Kind() const { return box_->kind; }
    double Width() const { return box_->w; }  // mm
    double Height() const { return box_->h; } // mm
    bool IsPictureBox() const { return box_->kind == BoxKind::Picture; }
    // Takes the file's picture now (see Parameter::LoadPicture); false for a non-picture box or an
    // unreadable file.
    bool LoadPicture(const std::string& file);
    const std::shared_ptr<const report::Picture>& Picture() const { return box_->picture; }

private:
    Box* box_;
};

// The place of a sub-report inside its parent, with the switches that decide where it goes.
struct SubReportHost {
    Report* report = nullptr;
    bool printable = true;  // printed on paper (and in non-spreadsheet exports)
    bool sheetSwitch = true; // taken into a spreadsheet export
    bool newSheet = false;   // starts a sheet of its own in a spreadsheet export
};

// Page setup chosen at run time over the template's.
struct PrinterSettings {
    int orientation = 0; // 0: the template's, 1: portrait, 2: landscape
    std::optional<std::string> paper;
    std::optional<double> left, top, right, bottom;
};

enum class OutputKind { Screen, Print, Export, Spreadsheet };

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Replaces the template. A missing or broken file leaves an empty template and returns false
    // with the reason in LoadError().
    bool LoadFromFile(const std::string& path);
    const std::string& LoadError() const { return loadError_; }
    const std::string& Title() const { return template_.title; }
    const Template& GetTemplate() const { return template_; }

    Parameter* ParameterByName(const std::string& name);
    const std::vector<Parameter>& Parameters() const { return parameters_; }
    std::optional<Control> ControlByName(const std::string& name);
    // Millimetres to pixels of the 96-dpi screen.
    static int UnitToPixels(double mm);

    // Detail records. The fetch callback runs at the start of every generation and fills the
    // record set afresh through BeginRecord / SetFieldText / PostRecord.
    std::function<void()> onFetchRecord;
    int FieldByName(const std::string& name) const; // -1 when the record set lacks it
    void BeginRecord();
    void SetFieldText(int field, std::string text); // ignored (traced) without a record or field
    void PostRecord();
    const std::vector<std::vector<std::string>>& Records() const { return records_; }

    // Sub-reports, each in a place of its own, in the order inserted.
    SubReportHost& InsertSubReport();
    const std::vector<std::unique_ptr<SubReportHost>>& SubReports() const { return subReports_; }

    PrinterSettings& Printer() { return printer_; }
    const PrinterSettings& Printer() const { return printer_; }
    // The effective page of this report (template page with the printer settings over it).
    PageSetup EffectivePage() const;

    // Fetches the records of this report and its sub-reports and lays them out.
    Document Generate(OutputKind kind);

private:
    void LayoutInto(Document& doc, OutputKind kind, int depth, bool newSheet);

    Template template_;
    std::string loadError_;
    std::vector<Parameter> parameters_;
    std::vector<std::vector<std::string>> records_;
    bool recordOpen_ = false;
    std::vector<std::unique_ptr<SubReportHost>> subReports_;
    PrinterSettings printer_;
};

// Text with its references replaced. `field` answers "${field.X}", `page` the page references.
std::string ResolveText(const std::string& text, const std::function<std::string(const std::string&)>& lookup);

} // namespace report
