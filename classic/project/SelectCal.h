#pragma once
// The per-kind presenters: every window, list and report asks the presenter of an item for
// kind-correct values instead of testing the kind itself. GetSelectCal(item) makes the item the
// current one and hands out the presenter of its kind (the chosen candidate's kind when there is
// one); every operation then reads the current item and its chosen candidate.
//
// The presenters hold no data; one of each lives for the whole run. The current item is only a
// reference: an item forgets itself here when it is destroyed, and with no current item every
// operation answers as for an item without a selection (nothing is filled, nothing is found).
#include "classic/catalogue/BeltRecords.h"
#include "classic/catalogue/CatalogueRecord.h"
#include "classic/catalogue/DirectPipeRecords.h"
#include "common/MyList.h"

#include <array>
#include <functional>
#include <string>

class CMVQReport;
class CResultRecord;

namespace classic {

class FanSelItem;

// One row of the equipment list: cell k is column k (UTF-8 texts; empty when no rule fills it).
inline constexpr int EquipmentRowCells = 50;
using EquipmentRow = std::array<std::string, EquipmentRowCells>;

// The key/value pairs the outline-drawing templates are filled with.
using DrawingValues = CMyMap<std::string, std::string>;

class SelectCal {
public:
    virtual ~SelectCal() = default;

    // The data sheet's parameters: here the common ones (project, number, date, remark, index);
    // each kind adds its own list and the curve picture "PIC1".
    virtual void FillReport(CMVQReport& report);
    // The outline bitmap at the size of the picture box "PIC2" loaded into it; false (nothing
    // loaded) when no bitmap was made.
    virtual bool FillReportPicture(CMVQReport& report);
    // The chosen candidate's motor power (kW) and poles; false when there is none to report.
    virtual bool GetMotorPowerAndPoles(double& motorPower, int& poles);
    // Flow and the duty pressure of the item in the units it was typed in; total pressure when the
    // pressure type is total, else -1; static pressure the other way round; speed, motor power and
    // noise -1 and the spare value -1. The kinds overwrite from the chosen candidate.
    virtual void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                                    double& motorPower, int& spare, double& noise);
    // The model name of the candidate at the index (-1: the chosen one) by the naming template of
    // the chosen candidate's series for the item's fan use; empty without a chosen candidate or
    // template.
    virtual std::string GetModelName(int index);
    // The key under which the accessory catalogue matches the chosen candidate; empty here.
    virtual std::string GetModelKey();
    // The item's category translated in the group "SelectCal *"; empty when it has none.
    virtual std::string GetCategoryName();
    // The chosen candidate's outline size (values 90 to 92); left as it was without one.
    virtual void GetOutSize(COutSize& size);
    // The item's outline bitmap at that size; its path, or empty when none was made.
    virtual std::string GetDrawingBitmap(int width, int height);
    // Runs the kind's selection over the item's duty and appends the candidates to the item's own
    // list; false (candidates unchanged) when it found none. Here: all four kinds, always true.
    virtual bool RunSelection(const std::string& seriesList, const std::string& subSeriesList);
    // One equipment-list row of the item; the whole row is cleared first.
    virtual void FillEquipmentRow(EquipmentRow& row);
    // Number, count, model name and the operating values for the outline-drawing templates.
    virtual void GetDrawingValues(DrawingValues& values);

protected:
    // The current item; null when there is none.
    static FanSelItem* Current();
    // The current item's chosen candidate; null when it has none.
    static const ::CResultRecord* Chosen();
    // The kind's curve picture at the size of the data sheet's box; the path, or empty when no
    // picture is made.
    virtual std::string SheetCurvePicture(int& width, int& height);
    // The kind's picture handed to the sheet: loaded into the picture box "PIC1", or (pipe) its
    // path set as the text parameter "PIC1". A picture box of no size gets no picture.
    void FillCurvePicture(CMVQReport& report, bool asParameter);
    // The list the direct and pipe sheets share; the pipe sheet adds "D15" and "DIANYA" and hands
    // its picture over as a text parameter.
    void FillDirectOrPipeReport(CMVQReport& report, const std::string& languageGroup, bool pipe);
};

class CBeltSelection : public SelectCal {
public:
    void FillReport(CMVQReport& report) override;
    bool GetMotorPowerAndPoles(double& motorPower, int& poles) override;
    void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                            double& motorPower, int& spare, double& noise) override;
    std::string GetModelKey() override;
    bool RunSelection(const std::string& seriesList, const std::string& subSeriesList) override;
    void FillEquipmentRow(EquipmentRow& row) override;

    // The catalogue series, sub-type and model of the chosen candidate; each output is null first
    // and stays null from the first level that is not found.
    void FindCatalogueModel(CFanSeries** series, CFanSubType** subType, CFanModel** model);
    // The chosen candidate's curves drawn into the curve-picture file (which is deleted first):
    // the characteristic sheet at the duty when the full-chart flag is set, else the single-fan
    // curves. The colour is not used. Returns the file's path.
    std::string DrawCurvePicture(bool& fullChart, int& width, int& height, unsigned colour, bool caption);

protected:
    std::string SheetCurvePicture(int& width, int& height) override;
};

class CDirectSelection : public SelectCal {
public:
    void FillReport(CMVQReport& report) override;
    bool GetMotorPowerAndPoles(double& motorPower, int& poles) override;
    void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                            double& motorPower, int& spare, double& noise) override;
    std::string GetModelKey() override;
    bool RunSelection(const std::string& seriesList, const std::string& subSeriesList) override;
    void FillEquipmentRow(EquipmentRow& row) override;
    // The chosen candidate's curves drawn into the curve-picture file; the colour is not used.
    // Returns the file's path.
    std::string DrawCurvePicture(int& width, int& height, unsigned colour, bool caption);

protected:
    std::string SheetCurvePicture(int& width, int& height) override;
};

class CAxialSelection : public SelectCal {
public:
    void FillReport(CMVQReport& report) override;
    bool GetMotorPowerAndPoles(double& motorPower, int& poles) override;
    void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                            double& motorPower, int& spare, double& noise) override;
    std::string GetModelKey() override;
    bool RunSelection(const std::string& seriesList, const std::string& subSeriesList) override;
    void FillEquipmentRow(EquipmentRow& row) override;
    // Axial candidates need no catalogue look-up here.
    virtual void FindCatalogueModel() {}
    // The chosen candidate's curves drawn into the curve-picture file; the colour is not used.
    // Returns the file's path.
    std::string DrawCurvePicture(int& width, int& height, unsigned colour, bool caption);

protected:
    std::string SheetCurvePicture(int& width, int& height) override;
};

class CPipeSelection : public SelectCal {
public:
    void FillReport(CMVQReport& report) override;
    bool GetMotorPowerAndPoles(double& motorPower, int& poles) override;
    void GetOperatingValues(double& flow, double& totalPressure, double& staticPressure, double& speed,
                            double& motorPower, int& spare, double& noise) override;
    std::string GetModelKey() override;
    bool RunSelection(const std::string& seriesList, const std::string& subSeriesList) override;
    void FillEquipmentRow(EquipmentRow& row) override;
    // The catalogue series, model and voltage variant of the chosen candidate; an output whose
    // level is not found is left as it was.
    virtual void FindCatalogueModel(CFanSeries_Pipe** series, CFanModel_Pipe** model, CVoltage_Pipe** variant);
    // The chosen candidate's curves drawn into the curve-picture file; the colour is not used.
    // Returns the file's path.
    std::string DrawCurvePicture(int& width, int& height, unsigned colour, bool caption);

protected:
    std::string SheetCurvePicture(int& width, int& height) override;
};

// The curve-picture file "drawline.bmp" of the program folder: one file for the whole program,
// rewritten by every curve picture and read by its caller at once.
std::string CurvePicturePath();

// Makes the item the current one and returns the presenter of its kind (base for no kind).
SelectCal* GetSelectCal(FanSelItem* item);
// The current item; null before the first GetSelectCal and after it was forgotten.
FanSelItem* CurrentSelectItem();
// Forgets the item when it is the current one (an item that goes away calls it).
void ForgetSelectItem(const FanSelItem* item);

// Who makes the outline bitmap of an item at a size (its path, or empty when none was made): the
// process-wide outline-drawing tool, unless a test installs another maker; null puts the tool back.
// Returns the maker it replaced.
using DrawingBitmapMaker = std::function<std::string(FanSelItem& item, int width, int height)>;
DrawingBitmapMaker SetDrawingBitmapMaker(DrawingBitmapMaker maker);

// The template with every "[key]" replaced by the key's value in the map (CDwgTool::ExpandFields).
std::string ExpandFields(const std::string& text, const CMyMap<std::string, std::string>& values);

} // namespace classic
