#pragma once
// Norvo's catalogue in memory. Seven files beside one catalogue path ("Kestrane.par" gives
// "Kestrane.base.para", ".fan.para", ...) each fill one part: categories, belt-driven, pipe,
// direct-driven and axial series, the motor file and the quick-selection table. The base part is
// opened at start-up, the others when the main window opens the whole catalogue or on first use
// through a getter; each flagged part is read once, the quick-selection table on every use.
//
// A missing file leaves its part empty and is tried again next time. A file with a wrong tag or
// too new a version is refused with the design's message; a cut or damaged file is refused with
// a message naming it. A refused file changes nothing in memory.
#include "classic/catalogue/AxialRecords.h"
#include "classic/catalogue/BeltRecords.h"
#include "classic/catalogue/CategoryRecords.h"
#include "classic/catalogue/DirectPipeRecords.h"
#include "classic/catalogue/MotorFile.h"
#include "classic/catalogue/PartMeta.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace classic {

// The seven files, in the order OpenAll reads them.
enum class ClassicFile { Base, Fan, Pipe, Motor, Direct, Axial, Smart };
inline constexpr int ClassicFileCount = 7;
// ".base.para", ".fan.para", ...
std::string_view FileSuffix(ClassicFile file);
// The catalogue path with its extension (from the last '.' of its file-name part, or nothing)
// replaced by the file's suffix.
std::string CatalogueFileName(std::string_view cataloguePath, ClassicFile file);

inline constexpr std::string_view WrongFormatMessage = "错误的文件格式!";
inline constexpr std::string_view NewerVersionMessage = "请使用高版本软件打开该文件";

class CParaData {
public:
    CParaData();
    ~CParaData();
    CParaData(const CParaData&) = delete;
    CParaData& operator=(const CParaData&) = delete;

    bool OpenBase(const std::string& path);
    bool OpenAll(const std::string& path);  // always true

    bool LoadBase(const std::string& path);
    bool LoadFan(const std::string& path);
    bool LoadPipe(const std::string& path);
    bool LoadMotor(const std::string& path);
    bool LoadDirect(const std::string& path);
    bool LoadAxial(const std::string& path);
    void LoadSmart(const std::string& path);

    // Each loads its part first (with the stored path) when it is not loaded yet.
    CMyList<CFanSeries>& GetFanSeries();
    CMyList<CFanSeries_Direct>& GetDirectSeries();
    CMyList<CFanSeries_Pipe>& GetPipeSeries();
    CMyList<CFanSeries_Axial>& GetAxialSeries();
    CMyMap<std::string, CFanFirstSel_Key*>& GetFirstSelMap();
    // Motor list [group 0 or 1][pole class 0 to 3].
    CMyList<CMotor>& GetMotorList(int group, int poleClass);

    // The first standard motor power, in file order, at or above the power replaces it: true; none: false.
    bool GetStdMotorPower(double& power);
    // The pole count of the first pole band of the series (by code; the first series of the kind
    // when no code matches) that holds the value; 0 when none does or the kind is not 0 to 3.
    // Uses the kind's list as it is, without loading.
    int GetMotorPoles(int kind, const std::string& code, double value);
    // The series' property for the key; empty when the series or the key is absent. No loading.
    std::string GetSeriesProperty(int kind, const std::string& code, const std::string& key);

    // Look-ups by the texts of a candidate; null (not given) texts stop the search at that level.
    bool FindBeltFan(const std::string& code, const std::optional<std::string>& subType,
                     const std::optional<std::string>& model, CFanSeries** series, CFanSubType** sub,
                     CFanModel** fanModel);
    bool FindPipeFan(const std::string& code, const std::optional<std::string>& model,
                     const std::optional<std::string>& voltage, CFanSeries_Pipe** series, CFanModel_Pipe** fanModel,
                     CVoltage_Pipe** variant);
    bool FindAxialFan(const std::string& code, const std::string& impeller, const std::string& blades,
                      const std::string& poles, const std::optional<std::string>& angle, CFanSeries_Axial** series,
                      CFanPole_Axial** pole, CFanLamina_Axial** lamina, CFanImpeller_Axial** impellerOut,
                      CFanAgio_Axial** angleOut);

    const std::string& StoredPath() const { return storedPath_; }
    bool IsLoaded(ClassicFile file) const { return loaded_[static_cast<std::size_t>(file)]; }

    // Members that have no getter: read directly once their file is loaded.
    CMyList<CCategory> Categories;
    CMotorFile& MotorData() { return *motor_; }
    CMyList<CFanFirstSel_Key>& FirstSelKeys() { return firstSelKeys_; }
    CPartMetaManager Accessories;

    // Loads one file's bytes as its loader does (header checks with their messages, a damaged file
    // refused whole with a message naming it), unless its part is already loaded.
    bool LoadBytes(ClassicFile file, std::string_view bytes, const std::string& name);
    // The bytes of one file as its loader reads them (header and body), from what is in memory.
    std::string FileBytes(ClassicFile file);
    // Lists the compiler and tests fill before writing.
    CMyList<CFanSeries>& FanSeriesList() { return fanSeries_; }
    CMyList<CFanSeries_Direct>& DirectSeriesList() { return directSeries_; }
    CMyList<CFanSeries_Pipe>& PipeSeriesList() { return pipeSeries_; }
    CMyList<CFanSeries_Axial>& AxialSeriesList() { return axialSeries_; }
    // Adds a quick-selection key list (as reading does: the map points to the list added last).
    CFanFirstSel_Key* AddFirstSelKey(const std::string& key);

private:
    // Loads one file unless its flag is set: true for a missing file (nothing changes) and for a
    // complete read.
    bool Load(ClassicFile file, const std::string& path);
    bool ParseBody(ClassicFile file, ClassicReader& in);

    std::string storedPath_;
    CMyList<CFanSeries> fanSeries_;
    CMyList<CFanSeries_Direct> directSeries_;
    CMyList<CFanSeries_Pipe> pipeSeries_;
    CMyList<CFanSeries_Axial> axialSeries_;
    std::unique_ptr<CMotorFile> motor_;
    CMyMap<std::string, CFanFirstSel_Key*> firstSelMap_;
    CMyList<CFanFirstSel_Key> firstSelKeys_;
    std::array<bool, ClassicFileCount> loaded_{};
};

// The process-wide catalogue of Norvo.
CParaData& TheParaData();

// The look-ups over the process-wide catalogue.
bool FindBeltFan(const std::string& code, const std::optional<std::string>& subType,
                 const std::optional<std::string>& model, CFanSeries** series, CFanSubType** sub, CFanModel** fanModel);
bool FindPipeFan(const std::string& code, const std::optional<std::string>& model,
                 const std::optional<std::string>& voltage, CFanSeries_Pipe** series, CFanModel_Pipe** fanModel,
                 CVoltage_Pipe** variant);
bool FindAxialFan(const std::string& code, const std::string& impeller, const std::string& blades,
                  const std::string& poles, const std::optional<std::string>& angle, CFanSeries_Axial** series,
                  CFanPole_Axial** pole, CFanLamina_Axial** lamina, CFanImpeller_Axial** impellerOut,
                  CFanAgio_Axial** angleOut);

// A blade angle as the look-up writes it: the shortest text of up to 15 significant digits.
std::string AngleText(double angle);

} // namespace classic
