#pragma once
// One selection item of a Norvo project: one line of the equipment schedule with its identity, its
// duty and units, the options of each fan kind, the belt-drive settings, the chosen accessories,
// the candidates of its last selection and the index of the chosen one.
//
// Every item carries a stable id, given at construction and never reused in a run: the main
// window's list rows and every other reference from outside find the item by it, never by its
// address.
#include "common/MyList.h"
#include "selection/Calresultunit.h"

#include <array>
#include <cstdint>
#include <string>

namespace classic {

// One chosen accessory.
class CPartUnit {
public:
    std::string Brand; // the provider's name
    std::string Part;  // the accessory unit's name
    std::string Spec;  // the specification's name
    std::int32_t Quantity = 0;

    void Assign(const CPartUnit& other) { *this = other; }
};

class FanSelItem {
public:
    FanSelItem();
    ~FanSelItem();
    FanSelItem(const FanSelItem&) = delete;
    FanSelItem& operator=(const FanSelItem&) = delete;

    // The stable id of this item for the run; never 0.
    std::uint64_t Id() const { return id_; }

    std::int32_t Index = 1;
    std::string EquipmentNo;
    std::string Remark;
    double CreateTime = 0;
    std::int32_t Kind = -1; // -1 none, 0 belt-driven, 1 direct-driven, 2 axial, 3 pipe
    std::string Category;   // the untranslated category key
    std::int32_t Count = 1;
    std::string RecommendedPower;
    std::string RecommendedNoise;
    std::string RecommendedType;
    CMyList<CPartUnit> Parts{true};
    std::string MotorBrand;
    std::string MotorSpec;
    std::string FanUse; // untranslated fan-use key; a new item takes NewItemFanUse()
    bool FullBeltChart = true;
    CMyMap<std::string, std::string> KeyValues{std::string()};
    std::string DrawingName;
    std::string SeriesList;
    std::string SubSeriesList;
    bool AllSeries = true;
    bool AllSubSeries = true;
    double Flow = 6000;
    double Pressure = 800;
    std::int32_t FlowUnit = 0;
    std::int32_t PressureUnit = 0;
    std::int32_t PressureType = 0; // 0 total, 1 static
    std::int32_t BeltDriveState = -1;
    double AirDensity = 1.2;
    double FlowM3h = 6000;
    double PressurePa = 800;
    double AxialLowerDeviation = 0;
    double AxialUpperDeviation = 50;
    double PipeTolerance = 20;
    std::int32_t Reserved = 1;
    std::int32_t OutletType = 0;
    std::int32_t Rotation = 0;
    std::int32_t OutletAngle = 0;
    std::int32_t DriveArrangement = 2;
    double SafetyMargin = 10;
    bool UseSafetyMargin = false;
    std::int32_t Frequency = 0;
    std::int32_t Voltage = 0;
    double DirectTolerance = 0.2;
    std::int32_t OutlineType = 0;
    std::int32_t BladeMaterial = 0;
    std::array<bool, 4> Poles{true, true, true, true};
    double BoxResistance = 80;
    std::array<bool, 4> BeltSections{false, false, false, false};
    bool LimitSpeedDifference = false;
    double SpeedDifference = 0;
    bool LimitBeltSpeed = false;
    double MaxBeltSpeed = 0;
    std::int32_t DistanceMode = 0;
    std::int32_t DistanceFactor = 0;
    double CentreDistance = 0;
    double EdgeDistance = 0;
    double BearingLifeL10 = 0;
    CCalResult Results;
    std::int32_t Selected = -1;
    CResultRecord BeltDriveResult{};

    // A chosen candidate exists: Selected lies inside Results.
    bool HasSelectedResult() const;
    // The chosen candidate; without one the message "没有选型结果" and null.
    CResultRecord* GetSelectedResult();
    // Frees the candidates; Selected -1.
    void ClearResults();
    // The chosen candidate's kind when there is one, else Kind.
    int GetKind() const;
    // The category text of the item list: empty for an item without kind and without a chosen
    // candidate, else the presenter's category name translated once more in "fan-type".
    std::string GetCategoryCaption();

private:
    std::uint64_t id_;
};

// The fan use a new item starts with: the first key of the settings' fan-use list (the program's
// settings set it when they are read; empty until then).
void SetNewItemFanUse(std::string key);
const std::string& NewItemFanUse();

} // namespace classic
