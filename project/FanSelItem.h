#pragma once
// One selection line of a Norvo4 project: the duty (one or, for a two-speed fan, two operating
// points) with its units and pressure kind, the fan use, type, series and models to search, the
// candidates of the last selection run and the chosen one, the motor, the accessories, the
// outline drawing and the belt-drive settings and saved design. The item owns everything it holds.
//
// What the item derives from the open project (air state, supply, display units, brand per part,
// smart-selection settings) it reads from the one global project; what it needs of the run
// (product line, inner mode, language) from the installed project settings.
#include "common/MyList.h"
#include "platform/base/ByteStream.h"
#include "platform/base/HeldWhenSet.h"
#include "project/ItemDisplayMap.h"
#include "project/SerieName.h"
#include "selection/Calresultunit.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace project {
class RecordWriter;
}

class ChartCanvas;

class FanSelItem {
public:
    FanSelItem();
    // The working item of a selection: the defaults with these values and no candidates yet.
    FanSelItem(int number, int count, double flow, int flowUnit, int pressureType, double pressure, int pressureUnit);
    FanSelItem(const FanSelItem&) = delete;
    FanSelItem& operator=(const FanSelItem&) = delete;

    // The members are laid out without gaps between them: an import makes an item of every line
    // of a list, and an item small enough is placed by the allocator at little cost.
    std::int32_t number = 1;
    std::int32_t count = 1;
    std::string tagNo;
    std::string remark;
    std::string fanTypeCode;
    std::string designPower;
    std::string designNoise;
    std::string designFanType;
    std::string designSeries;
    std::string designDoubleFan;
    std::string useName;
    std::string useCode = "ptfj";
    ItemDisplayMap displayMap{*this};
    CMyList<SerieName> series{true};
    double flow = 6000;
    double pressure = 800;
    double flow2 = 0;
    double pressure2 = 0;
    double speedRatio = 1.0;
    std::int32_t flowUnit = 0;
    std::int32_t pressureUnit = 0;
    std::int32_t pressureType = 0; // 0 total, 1 static
    std::int32_t beltDriveState = 0; // -1 no candidates, 0 candidates, 1 belt drive designed and saved
    std::array<bool, 4> beltPoles{true, true, true, true}; // 2, 4, 6, 8 poles
    std::array<bool, 4> beltSections{};                    // SPZ, SPA, SPB, SPC
    bool useSpeedDifference = false;
    bool useMaxBeltSpeed = false;
    std::int32_t beltReserved = 0;
    double speedDifference = 0;
    double maxBeltSpeed = 0;
    double motorDistance = 0;
    double bearingLifeL10 = 0;
    CCalResult results;
    std::int32_t selectedIndex = -1;
    bool beltDriveSaved = false;
    bool curveReset = false;
    bool fixedMotor = false;
    // Most items never save a drive, and a record is 3.4 KB: it is held once one is saved.
    platform::HeldWhenSet<CResultRecord> beltDrive;
    // The point read off the performance curve (m3/h, Pa); memory only, -1 when none.
    double curvePointFlow = -1;
    double curvePointPressure = -1;
    std::string motorType;
    std::string motorBrand;
    std::string motorName;
    // Changed through SetMotorSpecs only, which keeps a saved belt drive consistent.
    std::string motorSpecs;
    CMyMap<std::string, std::string> accessories; // accessory type code -> variant
    std::string outletForm;
    std::string arrangement;
    std::string drawingName;
    std::string outlineSize;

    // ---- Stored record ----------------------------------------------------------------------

    // The size of a record whose texts, lists and maps are all empty.
    static constexpr std::size_t MinimumStoredBytes = ResultRecordStoredSize + 212;

    bool Write(project::RecordWriter& out) const;
    // Reads a record into this freshly constructed item and rebuilds the display map. False when
    // the record is cut or impossible; the item is then partly filled and must be dropped.
    bool Read(platform::ByteReader& in, int version);
    // Read without rebuilding the display map, for a reader that rebuilds it once the project's
    // header (whose display units the map shows) is in place.
    bool ReadStored(platform::ByteReader& in, int version);

    // A whole copy of another item; with keepIdentity the number and equipment number stay.
    void Assign(const FanSelItem& other, bool keepIdentity);

    // ---- Chosen candidate and small look-ups -------------------------------------------------

    CResultRecord* GetSelectedResult();
    const CResultRecord* GetSelectedResult() const;
    bool HasSelectedResult() const;
    int GetKind() const;
    void ClearResults();
    double GetDefaultMotorDistance() const;
    double GetTotalWeight(const CResultRecord* candidate = nullptr) const;
    std::string GetSizeTypeName() const;
    void AddRequiredAccessories();
    static std::string FindUseCode(std::string_view text);
    static std::string FindUseName(std::string_view text);

    // ---- Candidate values by kind (null: the chosen candidate) -------------------------------

    double GetPower(const CResultRecord* candidate = nullptr) const;
    int GetPoles(const CResultRecord* candidate = nullptr) const;
    static double GetFanWeight(const CResultRecord* candidate);
    static double GetMotorVoltage(const CResultRecord* candidate);
    static double GetOutletVelocity(const CResultRecord* candidate);
    static double GetEfficiency(const CResultRecord* candidate);
    static double GetNoise(const CResultRecord* candidate);
    static std::string GetListedSeries(const CResultRecord* candidate);

    // ---- Selection runs ------------------------------------------------------------------------

    // The ordinary run over the ticked series: every candidate kept, the first chosen.
    bool Select();
    // The smart run: the series that suit the duty, one best candidate kept and chosen.
    bool SmartSelect(const std::string& useCode, const std::string& fanTypeCode);
    // Makes a candidate the chosen one and derives motor, accessories, outline and texts from it.
    // Refused (false, nothing changed) for an index outside the candidates.
    bool SelectResult(int index);
    // Settles motor type, brand, variant and motor name for the chosen candidate.
    void SetMotor(const std::string& type, const std::string& brand);
    // For a two-speed item, deletes the candidates with 8 poles; returns the number left.
    int DropEightPoleCandidates();
    // The ticked series as the driver reads them: each series' text followed by ";".
    std::string GetSeriesListText() const;

    // ---- Outline drawing and performance picture -------------------------------------------

    // Finds the chosen candidate's outline row, keeps its drawing name and outline size, and fills
    // the row's template into the working drawing "tmpshow.dxf" beside the templates. Returns
    // "tmpshow.dxf" when it was written, else ""; templateName receives the row's template name.
    std::string BuildOutlineDrawing(std::string& templateName);
    // Draws the candidate's performance picture with the chart of its kind.
    bool DrawCurve(const CResultRecord* candidate, int width, int height, ChartCanvas& canvas, bool sheet, bool reset);
    // Draws it into a picture of that size and saves it as the run's curve picture.
    bool SaveCurvePicture(const CResultRecord* candidate, int width, int height, bool sheet);

    // ---- Motor and two-speed choice ------------------------------------------------------------

    // Stores the variant; replacing a non-empty one by another undoes a saved belt drive.
    void SetMotorSpecs(const std::string& specs);
    // Stores the speed ratio for a high-speed pole count; returns the low-speed pole count (0: none).
    int SetTwoSpeedRatio(int highPoles);
    double GetTwoSpeedRatio(const CResultRecord* candidate) const;

    // ---- Duty values and texts -------------------------------------------------------------

    double GetFlowM3h() const;
    double GetFlow2M3h() const;
    double GetPressurePa() const;
    double GetPressure2Pa() const;
    double GetFlowInUnit() const;
    double GetFlow2InUnit() const;
    double GetPressureInUnit() const;
    double GetPressure2InUnit() const;
    bool HasSecondDuty() const;
    void SetFlow(double first, double second);
    void SetPressure(double first, double second);
    void SetFlowUnit(int index);
    void SetPressureUnit(int index);

    std::string GetFlowText() const;
    std::string GetPressureText() const;
    std::string GetModelName() const;
    std::string GetSelectionCode(const CResultRecord* candidate = nullptr) const;
    std::string GetSeries(const CResultRecord* candidate = nullptr) const;
    std::string GetPowerPoleText(const CResultRecord* candidate, bool withUnit);
    std::string GetFanTypeName() const;
    std::string GetHandbookName() const;
    std::string GetOutletFormName() const;

    std::string GetMotorTag() const;
    std::string UpdateMotorTag();
    std::string UpdateMotorTypeName();
    double GetMotorPower() const;
    int GetMotorPoles() const;

    void RefreshDisplayMap();
    // As RefreshDisplayMap, but the map is built when it is first read. An item with a chosen
    // candidate is built at once: building its power text sets its speed ratio.
    void RefreshDisplayMapWhenRead();
    void SetDisplayValue(const std::string& key, const std::string& value);

private:
    // Chooses candidate 0 of a run with the motor its own option tree settles for it.
    void ChooseFirstWithItsOwnMotor();
    // The pole count of any candidate, whether or not the item has a chosen one.
    static int CandidatePoles(const CResultRecord& candidate);
    // The candidate a look-up works on: the given one, else the chosen one; null without a chosen one.
    const CResultRecord* CandidateOrChosen(const CResultRecord* candidate) const;
};
