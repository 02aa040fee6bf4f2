/*
 * Wraps an engine report with a data layer: callers add named fields and fill rows of text cells,
 * and the engine pulls them through its fetch-record callback. The wrapper also sets parameters
 * and pictures and holds a tree of sub-reports, each hosted in a control inserted into its
 * parent's engine report. Parent, HostControl and SubReports link the tree both ways, and
 * AddSubReport and the destructor keep those links consistent. ApplyPageSetup and SetExportMode
 * walk the tree to set each host's print and sheet flags. Export switches to spreadsheet mode for
 * XLSX and restores print mode afterwards. Preview applies the page setup and then shows the modal
 * preview bound to this report.
 */
#include "output/report/MVQReport.h"

#include "output/report/MVQPreviewForm.h"
#include "output/report/MVQReportConfig.h"
#include "output/report/ReportControls.h"
#include "platform/base/Numbers.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"

#include <cmath>
#include <exception>

// The spreadsheet entry is a real XLSX file.
const char* const ExportExtensions[ExportFormatCount] = {".pdf", ".xlsx", ".txt", ".htm", ".csv", ".rtf", ".tif"};
// Paired by position with ExportExtensions and the preview's filter table; the preview indexes all
// three with one position.
const int ExportTypes[ExportFormatCount] = {EXPORT_PDF, EXPORT_XLS, EXPORT_TXT, EXPORT_HTM, EXPORT_CSV, EXPORT_RTF, EXPORT_TIF};

CMVQReport::CMVQReport() : GridReport(std::make_unique<report::Report>())
{
    // The engine calls back into this object whenever it needs the data rows.
    GridReport->onFetchRecord = [this] { FetchRecord(); };
}

// Unlinks this report from its parent's list and clears the host's report pointer, so the parent's
// engine no longer refers to this report's engine report. Each child loses its links to this
// report, so a child destroyed later never reaches back into it.
CMVQReport::~CMVQReport()
{
    // A child deleted on its own first takes itself out of the parent, so the parent never
    // shows a report that is gone.
    if (Parent) {
        int index = Parent->SubReports.IndexOf(this);
        if (index >= 0)
            Parent->SubReports.Delete(index, 0);
        if (HostControl)
            HostControl->report = nullptr;
    }
    for (int i = 0; i < SubReports.Count(); ++i) {
        CMVQReport* child = SubReports.Get(i);
        child->Parent = nullptr;
        child->HostControl = nullptr;
    }
    GridReport.reset();
    Records.Clear();
    SubReports.Clear();
    Fields.Clear();
}

void CMVQReport::LoadFromFile(const std::string& path)
{
    TemplatePath = path;
    GridReport->LoadFromFile(path);
    // The template's title is used only when no title was set before loading.
    if (Title.empty())
        Title = GridReport->Title();
}

void CMVQReport::SetParameter(const std::string& name, const std::string& text)
{
    // A picture parameter set by text takes the text as the picture's file (Norvo's pipe sheet
    // hands its curve picture over that way).
    if (report::Parameter* p = GridReport->ParameterByName(name)) {
        if (p->Type() == report::ParameterType::Picture)
            p->LoadPicture(text);
        else
            p->SetAsString(text);
    }
    // Every name is recorded in ParameterTexts, even one the template lacks.
    ParameterTexts.Add(name, text);
}

void CMVQReport::SetParameterFloat(const std::string& name, double value)
{
    if (report::Parameter* p = GridReport->ParameterByName(name))
        p->SetAsFloat(value);
    // Non-finite values are recorded as empty text.
    ParameterTexts.Add(name, std::isfinite(value) ? platform::FormatFixed(value, 6) : std::string());
}

// Unlike the text and float setters, nothing is recorded in ParameterTexts.
void CMVQReport::SetParameterValue(const std::string& name, int32_t value)
{
    if (report::Parameter* p = GridReport->ParameterByName(name))
        p->SetAsInteger(value);
}

void CMVQReport::LoadPicture(const std::string& controlName, const std::string& file)
{
    // A picture-box control takes precedence over a picture parameter of the same name.
    if (auto control = GridReport->ControlByName(controlName); control && control->IsPictureBox()) {
        control->LoadPicture(file);
        return;
    }
    // A picture parameter of that name serves too.
    if (report::Parameter* p = GridReport->ParameterByName(controlName); p && p->Type() == report::ParameterType::Picture)
        p->LoadPicture(file);
}

// Returns false, leaving width and height untouched, when no control has that name. Sizes are
// converted from report units to pixels.
bool CMVQReport::GetControlSize(const std::string& controlName, int& width, int& height)
{
    auto control = GridReport->ControlByName(controlName);
    if (!control)
        return false;
    width = report::Report::UnitToPixels(control->Width());
    height = report::Report::UnitToPixels(control->Height());
    return true;
}

void CMVQReport::AddField(const std::string& name)
{
    auto* field = new CMVQReportField;
    field->Name = name;
    Fields.Add(field);
}

void CMVQReport::SetCellText(int row, int column, const std::string& text)
{
    CMVQReportRecord* record = nullptr;
    // Any row outside the existing ones, negative or past the end, appends a new row. For example,
    // with 3 rows, row 7 writes into the new row at index 3.
    if (row >= 0 && row < Records.Count()) {
        record = Records.Get(row);
    } else {
        // A new row has one value per field defined now. Fields added later are out of range in
        // earlier rows, and their cells are traced and dropped.
        record = new CMVQReportRecord(Fields.Count());
        Records.Add(record);
    }
    if (column < 0 || static_cast<std::size_t>(column) >= record->Values.size()) {
        report::Trace(Title + ": cell (" + std::to_string(row) + ", " + std::to_string(column) +
                      ") ignored: no such field in that row");
        return;
    }
    record->Values[static_cast<std::size_t>(column)] = text;
}

void CMVQReport::SetCellInt(int row, int column, int32_t value)
{
    SetCellText(row, column, platform::IntToStr(value));
}

namespace {
bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
} // namespace

// Splits the format into literal prefix, a single conversion, and literal suffix. For example,
// "Flow: %8.2f m3/h" gives prefix "Flow: ", spec "%8.2", conversion 'f' and suffix " m3/h". "%%"
// becomes a literal '%'. Width and precision are limited to 2 digits each. An 'l' length is
// accepted but left out of spec.
bool FormatCellNumber(const std::string& format, double value, std::string& out)
{
    // The caller's text is never handed to printf as it is: only one validated conversion is,
    // and the literal text around it is copied.
    std::string prefix, suffix, spec;
    char conversion = 0;
    std::size_t i = 0;
    std::string* literal = &prefix;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            *literal += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            *literal += '%';
            i += 2;
            continue;
        }
        if (conversion)
            return false; // a second conversion
        std::size_t j = i + 1;
        while (j < format.size() && IsFlag(format[j]))
            ++j;
        std::size_t widthStart = j;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            ++j;
        if (j - widthStart > 2)
            return false;
        if (j < format.size() && format[j] == '.') {
            std::size_t precisionStart = ++j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
                ++j;
            if (j - precisionStart > 2)
                return false;
        }
        std::size_t specEnd = j;
        if (j < format.size() && format[j] == 'l')
            ++j;
        if (j >= format.size())
            return false;
        conversion = format[j];
        if (std::string("fFeEgGdi").find(conversion) == std::string::npos)
            return false;
        spec = format.substr(i, specEnd - i);
        i = j + 1;
        literal = &suffix;
    }
    if (!conversion)
        return false;
    // A non-finite value prints only the literal text around the conversion.
    if (!std::isfinite(value)) {
        out = prefix + suffix;
        return true;
    }
    std::string number;
    if (conversion == 'd' || conversion == 'i') {
        // Larger magnitudes would not fit a long long, so they are rejected. The rest are rounded
        // to the nearest integer and printed with "lld".
        if (std::fabs(value) > 9.2e18)
            return false;
        number = platform::Sprintf((spec + "lld").c_str(), static_cast<long long>(std::llround(value)));
    } else {
        number = platform::Sprintf((spec + conversion).c_str(), value);
    }
    out = prefix + number + suffix;
    return true;
}

void CMVQReport::SetCellFormat(int row, int column, double value, const std::string& format)
{
    std::string text;
    // A rejected format is traced, and the value falls back to the default float text (empty text
    // when non-finite).
    if (!FormatCellNumber(format, value, text)) {
        report::Trace(Title + ": cell format \"" + format + "\" not accepted");
        text = std::isfinite(value) ? platform::FloatToStr(value) : std::string();
    }
    SetCellText(row, column, text);
}

// A null child, this report, any ancestor (found by walking the Parent chain) or a report that
// already has a parent is refused, which keeps the tree acyclic. The new host starts not
// printable, switching sheets and sharing a sheet; ApplyPageSetup and Export set these again
// later.
void CMVQReport::AddSubReport(CMVQReport* child)
{
    if (!child)
        return;
    bool cycle = child == this;
    for (CMVQReport* a = Parent; a && !cycle; a = a->Parent)
        cycle = a == child;
    if (cycle || child->Parent) {
        report::Trace(Title + ": sub-report ignored: it is this report, an ancestor or another report's child");
        return;
    }
    try {
        SubReports.Add(child);
        child->Parent = this;
        report::SubReportHost& host = GridReport->InsertSubReport();
        host.printable = false;
        host.sheetSwitch = true;
        host.newSheet = false;
        host.report = child->GridReport.get();
        child->HostControl = &host;
    } catch (const std::exception& e) {
        report::Trace(Title + ": sub-report: " + e.what());
    }
}

// Field names are resolved to engine field indices once per fetch. Unknown names are traced and
// their cells skipped. Cells past either the field count or the row's size are ignored.
void CMVQReport::FetchRecord()
{
    report::Trace(Title + " Begin");
    std::vector<int> engineFields;
    for (int i = 0; i < Fields.Count(); ++i) {
        int f = GridReport->FieldByName(Fields.Get(i)->Name);
        if (f < 0)
            report::Trace(Title + ": field \"" + Fields.Get(i)->Name + "\" is not in the template");
        engineFields.push_back(f);
    }
    for (int r = 0; r < Records.Count(); ++r) {
        CMVQReportRecord* record = Records.Get(r);
        GridReport->BeginRecord();
        for (std::size_t c = 0; c < engineFields.size() && c < record->Values.size(); ++c)
            if (engineFields[c] >= 0)
                GridReport->SetFieldText(engineFields[c], record->Values[c]);
        GridReport->PostRecord();
    }
    report::Trace(Title + " End");
}

void CMVQReport::ApplyPageSetup()
{
    // Landscape turns the pages; otherwise the template's own orientation holds, so the preview
    // and print show the same pages as an export.
    GridReport->Printer().orientation = Landscape ? 2 : 0;
    // The host's print flag comes from SubPrintFlag, and the whole subtree is set the same way.
    if (HostControl)
        HostControl->printable = SubPrintFlag;
    for (int i = 0; i < SubReports.Count(); ++i)
        SubReports.Get(i)->ApplyPageSetup();
}

void CMVQReport::SetExportMode(bool spreadsheet)
{
    // In spreadsheet mode a host stops printing and switches sheets per SubSheetFlag. Otherwise it
    // prints and switches sheets.
    if (HostControl) {
        HostControl->printable = !spreadsheet;
        HostControl->sheetSwitch = spreadsheet ? SubSheetFlag : true;
    }
    for (int i = 0; i < SubReports.Count(); ++i)
        SubReports.Get(i)->SetExportMode(spreadsheet);
}

bool CMVQReport::Export(const std::string& file, int exportType, CMVQReportConfig* options)
{
    const bool spreadsheet = exportType == EXPORT_XLS;
    SetExportMode(spreadsheet);
    report::ExportOption option;
    option.fileName = file;
    if (spreadsheet) {
        // Without options, or with the option missing, a sub-report does not start a new sheet and
        // the print layout is not kept. The new-sheet choice reaches only the hosts of direct
        // children.
        bool newSheet = options && options->GetInt("ExportNewSheet", 0) == 1;
        for (int i = 0; i < SubReports.Count(); ++i)
            if (SubReports.Get(i)->HostControl)
                SubReports.Get(i)->HostControl->newSheet = newSheet;
        option.keepPrintLayout = options && options->GetInt("SameAsPrint", 0) == 1;
    }
    // An engine failure or an exception is traced and gives false. Either way, print mode is
    // restored afterwards.
    bool ok = false;
    try {
        std::string error;
        ok = report::ExportReport(*GridReport, static_cast<report::ExportType>(exportType), option, &error);
        if (!ok)
            report::Trace(Title + ": export to " + file + " failed: " + error);
    } catch (const std::exception& e) {
        report::Trace(Title + ": export to " + file + " failed: " + e.what());
    }
    SetExportMode(false);
    return ok;
}

void CMVQReport::Preview()
{
    ApplyPageSetup();
    // The preview has no owner window, and this call returns only after it is closed.
    TTMVQPreviewForm_5 form(nullptr);
    form.BindReport(this);
    output::RunModal(form);
}
