#pragma once
// The system's one way to produce a printed or exported document: one report of our report engine
// (platform/report) with the detail rows kept here as plain texts and handed to the engine
// whenever it generates, sub-reports, a modal preview and export to seven file formats.
//
// Both programs use this class. Norvo4's callers use the text, number and integer parameter
// setters and the text and "%d" cell setters; Norvo's also the formatted cell setter. A parent
// report owns the sub-reports appended to it and deletes them with itself.
#include "common/MyList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace report {
class Report;
struct SubReportHost;
}
class CMVQReportConfig;

class CMVQReportField {
public:
    std::string Name;
};

class CMVQReportRecord {
public:
    explicit CMVQReportRecord(int fieldCount) : Values(static_cast<std::size_t>(fieldCount > 0 ? fieldCount : 0)) {}
    std::vector<std::string> Values;
};

// The export types of the engine and the file extensions of the export format table, by position
// (0 PDF, 1 spreadsheet, 2 text, 3 HTML, 4 CSV, 5 RTF, 6 TIFF).
enum MVQExportType : int {
    EXPORT_XLS = 1, EXPORT_TXT = 2, EXPORT_HTM = 3, EXPORT_RTF = 4, EXPORT_PDF = 5, EXPORT_CSV = 6, EXPORT_TIF = 7,
};
inline constexpr int ExportFormatCount = 7;
extern const char* const ExportExtensions[ExportFormatCount];
extern const int ExportTypes[ExportFormatCount];

class CMVQReport {
public:
    CMVQReport();
    ~CMVQReport();
    CMVQReport(const CMVQReport&) = delete;
    CMVQReport& operator=(const CMVQReport&) = delete;

    std::string TemplatePath;
    CMyList<CMVQReportRecord> Records{true};
    CMyList<CMVQReportField> Fields{true};
    report::SubReportHost* HostControl = nullptr; // the place of this report inside its parent
    CMVQReport* Parent = nullptr;
    CMyList<CMVQReport> SubReports{true};
    std::unique_ptr<report::Report> GridReport;
    std::string Title;
    bool SubSheetFlag = true;
    bool SubPrintFlag = true;
    bool Landscape = false; // preview and print in landscape; otherwise the template decides
    // The text and number parameters set so far (a number as "%f"), for callers and tests.
    CMyMap<std::string, std::string> ParameterTexts{std::string()};

    // Loads a template; a missing or broken file leaves an empty template (traced).
    void LoadFromFile(const std::string& path);
    void SetParameter(const std::string& name, const std::string& text);
    void SetParameterFloat(const std::string& name, double value);
    void SetParameterValue(const std::string& name, int32_t value);
    // Loads the picture into the named picture box now (callers reuse one scratch file).
    void LoadPicture(const std::string& controlName, const std::string& file);
    // Size of the named box in screen pixels; false (outputs untouched) when there is none.
    bool GetControlSize(const std::string& controlName, int& width, int& height);

    void AddField(const std::string& name);
    void SetCellText(int row, int column, const std::string& text);
    void SetCellInt(int row, int column, int32_t value);
    // Norvo: the value formatted by a printf-style format with one number conversion
    // ("%.1f", "%6.2f kW", "%d"); a format without exactly one such conversion gives the value's
    // general text (traced).
    void SetCellFormat(int row, int column, double value, const std::string& format);

    // Appends and takes ownership of a child; null, this report, an ancestor or a child that
    // already has a parent are ignored.
    void AddSubReport(CMVQReport* child);

    // The modal preview, from which the user prints and exports.
    void Preview();
    // Exports to `file`; `options` may be null. True when the file was written.
    bool Export(const std::string& file, int exportType, CMVQReportConfig* options);

    // The engine's record-fetch event.
    void FetchRecord();
    void ApplyPageSetup();
    void SetExportMode(bool spreadsheet);
};

// Norvo's formatting of one number by a caller's format (see SetCellFormat); false when the
// format is not accepted.
bool FormatCellNumber(const std::string& format, double value, std::string& out);
