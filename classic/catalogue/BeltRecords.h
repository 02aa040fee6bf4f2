#pragma once
// The belt-driven centrifugal fans of ".fan.para": series, sub-types (single or double inlet) and
// models with their curves at the rated speed and 1.2 kg/m3, limits, characteristic-sheet data,
// octave-band noise rows and outline sizes.
#include "classic/catalogue/CatalogueRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace classic {

inline constexpr int CurveCoefficients = 20;

// One motor safety row: the factor applies to motor powers from MinPower to MaxPower (kW; -1 open).
struct CDefMotorSafeCoff {
    static constexpr std::size_t MinBytes = 24;
    double MinPower = 0, MaxPower = 0, Factor = 0;
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

// One octave-band noise row: the rated-curve flow it belongs to, the eight band levels 63 Hz to
// 8 kHz and four further values, of which [2] is the exponent and [3] the similarity value.
struct CFrequency8 {
    static constexpr std::size_t MinBytes = 112;
    double Key = 0;
    double Second = 0;
    std::array<double, 8> Bands{};
    std::array<double, 4> Further{};
    double Exponent() const { return Further[2]; }
    double Similarity() const { return Further[3]; }
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CMotorBaseInfo {
    static constexpr std::size_t MinBytes = 4 + 128;
    std::string Text;
    std::array<double, 16> Values{};
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

// A test point of a model; [8] is its flow (m3/h), from which the characteristic sheet takes its range.
struct CTestPointData {
    static constexpr std::size_t MinBytes = 112;
    std::array<double, 14> Values{};
    double Flow() const { return Values[8]; }
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

class CFanSubType;
class CFanSeries;

class CFanModel {
public:
    static constexpr int CurveCount = 13;
    // The curves the program reads: 0 total pressure (Pa), 1 total efficiency (fraction),
    // 2 specific sound power level Lws (dB), 3 shaft power (W), 4 sound level dB(A) at the rated
    // speed, 5 flow by shaft power (its own offset); 6 to 12 are kept only.
    enum Curve { TotalPressure = 0, TotalEfficiency = 1, SpecificSound = 2, ShaftPower = 3, SoundLevel = 4,
                 FlowByPower = 5 };
    static constexpr std::size_t MinBytes = CurveCount * 160 + 3 * 8 + 4 + 4 + 4 + 128 + 4 + 4 + 64 + 4 + 4 + 4 + 4 +
                                            96 + 8 + 32 + 16 + 8 * 4 + 4;

    explicit CFanModel(CFanSubType* subType = nullptr) : SubType(subType) {}

    std::array<double, CurveCount * CurveCoefficients> Curves{};
    double CurveOffset = 0;   // x0 of curves 0 to 4
    double Reserved = 0;
    double Curve5Offset = 0;  // x0 of curve 5
    std::int32_t CoefficientCount = 0;
    std::string ModelName;
    std::string SecondText;
    // [0] maximum flow, [1] minimum flow, [3] outlet area (mm2), [4] impeller diameter (mm),
    // [5] rated speed, [6] maximum speed, [7] minimum speed, [8] maximum shaft power (kW),
    // [9] minimum total efficiency (%), [15] reference speed of the octave rows.
    std::array<double, 16> Data{};
    std::vector<double> SameSpeedLines;    // speeds of the sheet's speed lines, ascending
    std::vector<double> EfficiencyLevels;  // %
    // [0] highest and [1] lowest power of the sheet's power lines (kW), [2] highest and [3] lowest
    // sound level of its noise lines, [4] maximum and [5] minimum temperature, [6] weight,
    // [7] bearing load limit.
    std::array<double, 8> SheetData{};
    CMyList<CMotorBaseInfo> MotorBase;
    CMyList<CTestPointData> TestPoints;
    CMyList<CFrequency8> Octaves;
    std::vector<double> DoubleList;
    std::array<COutSize, 4> OutSizes{};
    double ShaftDiameter = 0;
    std::array<double, 4> Mounting{};  // fan mounting dimensions for the drive's centre distance
    std::array<double, 2> Reserved2{};
    std::array<std::string, 8> TextTable;
    std::int32_t Attribute = 0;
    CFanSubType* SubType;

    const double* Curve(int k) const { return Curves.data() + k * CurveCoefficients; }
    double* Curve(int k) { return Curves.data() + k * CurveCoefficients; }
    double MaxFlow() const { return Data[0]; }
    double MinFlow() const { return Data[1]; }
    double OutletArea() const { return Data[3]; }
    double ImpellerDiameter() const { return Data[4]; }
    double RatedSpeed() const { return Data[5]; }
    double MaxSpeed() const { return Data[6]; }
    double MinSpeed() const { return Data[7]; }
    double MaxShaftPower() const { return Data[8]; }
    double MinEfficiency() const { return Data[9]; }
    double OctaveSpeed() const { return Data[15]; }
    double SheetMaxPower() const { return SheetData[0]; }
    double MaxTemperature() const { return SheetData[4]; }
    double MinTemperature() const { return SheetData[5]; }
    double Weight() const { return SheetData[6]; }
    double BearingLoad() const { return SheetData[7]; }

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

class CFanSubType {
public:
    static constexpr std::size_t MinBytes = 4 + 1 + 4 + 4;
    explicit CFanSubType(CFanSeries* series = nullptr) : Series(series) {}

    std::string Name;
    bool DoubleInlet = false;
    CMyList<CFanModel> Models;
    std::vector<std::string> NameList;
    CFanSeries* Series;

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

class CFanSeries : public CSeriesBase {
public:
    static constexpr std::size_t MinBytes = 4 + 4 + 4 + 8 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 4;

    std::int32_t CategoryCode = 0;
    std::int32_t Reserved = 0;
    double NoiseCorrection = 0;
    CMyList<CFanSubType> SubTypes;
    CMyList<CDefMotorSafeCoff> SafetyRows;
    std::int32_t NoiseKind = 0;  // 1: the noise values are sound power levels, 0: sound pressure

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

} // namespace classic
