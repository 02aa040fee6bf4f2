#pragma once
// One selection item of a Norvo project: one line of the equipment schedule with its identity, its
// duty and units, the options of each fan kind, the belt-drive settings, the chosen accessories,
// the candidates of its last selection and the index of the chosen one.
//
// Every item carries a stable id, given at construction and never reused in a run: the main
// window's list rows and every other reference from outside find the item by it, never by its
// address. Copies (Assign, AssignDutyAndResults) keep the target's own id.
#include "classic/catalogue/ClassicStream.h"
#include "classic/catalogue/PartMeta.h"
#include "classic/project/CPartUnit.h"
#include "common/MyList.h"
#include "platform/base/HeldWhenSet.h"
#include "selection/Calresultunit.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace classic {

class FanSelItem {
public:
    // The least bytes of a stored item record: empty texts and lists, no candidates, the belt-drive
    // record.
    static constexpr std::size_t MinRecordBytes = 290 + ResultRecordStoredSize;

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
    // The accessory units that fit the chosen model; rebuilt from the catalogue, never stored.
    CMyList<CPartMetaUnit_Matched> MatchedParts{true};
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
    std::int32_t BeltDriveState = -1; // -1 never selected, 0 selected, 1 belt drive designed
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
    ::CCalResult Results;
    std::int32_t Selected = -1;
    // All zero until the motor and belt dialog stores a design, which most items never get: the
    // 3.4 KB record is held once one is stored.
    platform::HeldWhenSet<::CResultRecord> BeltDriveResult;

    // A chosen candidate exists: Selected lies inside Results.
    bool HasSelectedResult() const;
    // The chosen candidate; without one the message "没有选型结果" and null.
    ::CResultRecord* GetSelectedResult();
    // Frees the candidates; Selected -1.
    void ClearResults();
    // The chosen candidate's kind when there is one, else Kind.
    int GetKind() const;
    // The chosen candidate's motor power (the rated power of the motor the selection chose for a
    // belt-driven or axial fan) and speed; 0 without a chosen candidate.
    double GetPower() const;
    double GetSpeed() const;
    // The power the chosen fan takes at its shaft (kW): a motor below it cannot drive the fan. 0
    // for the kinds whose motor comes with the model, and without a chosen candidate.
    double GetShaftPower() const;
    // The motor poles of the chosen fan by its series' speed bands; 0 when unknown.
    int GetMotorPoles() const;
    // The category text of the item list: empty for an item without kind and without a chosen
    // candidate, else the presenter's category name translated once more in "fan-type".
    std::string GetCategoryCaption();

    // Rebuilds the keys the model-name templates read; empty without a chosen candidate.
    void UpdateKeyValues();
    // Enters those keys for the given candidate into the map (insert or overwrite).
    void FillKeyValues(const ::CResultRecord& candidate, CMyMap<std::string, std::string>& values) const;
    // The curve view's working copy: duty, options and candidates of the other item; the chosen
    // accessories and the matched units are cleared.
    void AssignDutyAndResults(const FanSelItem& other);
    // Copy and paste: every field of the other item but its drawing name, with copies of its
    // accessories and candidates.
    void Assign(const FanSelItem& other);
    // Makes the candidate at the index the chosen one: the keys are rebuilt, the matched units of
    // the previous candidate dropped, and the required accessories of the new one chosen.
    void CommitResult(int index);

    // Replaces the chosen accessories by the required units that fit the chosen model (matched
    // through the presenter's model key when no units are matched yet). A motor unit gets the
    // variant the accessory panel offers first, the one nearest the chosen fan's motor.
    void SetDefaultParts();
    void SetDefaultParts(const std::string& modelKey, CPartMetaManager& accessories);
    // Sum of quantity x weight over the chosen accessories that the catalogue knows.
    double GetPartsWeight();
    double GetPartsWeight(CPartMetaManager& accessories);
    // The description of the first chosen motor accessory ("DJ"); empty when none.
    std::string GetMotorPartText();
    std::string GetMotorPartText(CPartMetaManager& accessories);

    // The item record of the project file.
    void Write(ProjectWriter& out) const;
    // Reads a record written by Write into this item (the file version changes nothing here).
    // Enumerations outside their range take their defaults, numbers that are no finite value
    // their defaults, and the key/values are rebuilt. False when the bytes end inside the record.
    bool Read(ClassicReader& in, int fileVersion);

private:
    void CopyCommonFields(const FanSelItem& other);
    void ClampEnumerations();
    // The variant of a required unit's first provider that is chosen by default.
    const CPartSpec* DefaultSpec(const CPartMetaUnit_Matched& unit, CPartProvider_Matched& provider) const;

    std::uint64_t id_;
};

// The variant of a chosen accessory in the accessory catalogue: the general group first,
// then the category's group; the unit by the accessory's Part, the provider by its Brand, the
// variant by its Spec. Null when none matches.
CPartSpec* FindPartSpec(const CPartUnit& part, const std::string& category);
CPartSpec* FindPartSpec(const CPartUnit& part, const std::string& category, CPartMetaManager& accessories);

// The fan uses of the settings, in their order (the program's settings set them when they are
// read; empty until then). A new item starts with the first.
void SetFanUseKeys(std::vector<std::string> keys);
const std::vector<std::string>& FanUseKeys();
// Sets the first fan use only (the others stay as they were).
void SetNewItemFanUse(std::string key);
const std::string& NewItemFanUse();

} // namespace classic
