#pragma once
// The axial fans of ".axial.para": series, impellers (one per diameter), blade-count variants,
// pole variants and blade-angle variants; the blade-angle variant carries the curves, the octave
// rows and the texts of one fan.
#include "classic/catalogue/BeltRecords.h"
#include "classic/catalogue/CatalogueRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace classic {

struct CFanTestData_Axial {
    static constexpr std::size_t MinBytes = 80;
    std::array<double, 10> Values{};
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

// One blade angle of one pole variant. Ten curves of 20 coefficients, polynomials in
// (Q - A_Averge) at 1.2 kg/m3 and the pole variant's rated speed: 0 total pressure (Pa),
// 1 static pressure (Pa), 2 sound level (dB(A)), 6 total efficiency, 7 static efficiency
// (fractions); the others are kept only.
struct CFanAgio_Axial {
    static constexpr int CurveCount = 10;
    enum Curve { TotalPressure = 0, StaticPressure = 1, SoundLevel = 2, TotalEfficiency = 6, StaticEfficiency = 7 };
    static constexpr std::size_t MinBytes =
        1600 + 8 + 4 + 8 + 8 + 32 + 4 + 8 + 4 + 8 + 8 + 24 + 4 + 4 + 8 + 4 + 4 + 8 + 1 + 8;

    std::array<double, CurveCount * CurveCoefficients> Curves{};
    double A_Averge = 0;
    std::int32_t CoefficientCount = 0;
    double MinFlow = 0;
    double MaxFlow = 0;
    std::array<double, 4> Reserved{};
    std::int32_t Reserved2 = 0;
    double BladeAngle = 0;  // degrees
    std::int32_t Volt = 220;
    double Frequency = 0;
    double Reserved3 = 0;
    std::array<double, 3> Reserved4{};
    std::string ReservedText;
    CMyList<CFanTestData_Axial> TestData;
    double MaxPower = 0;  // kW at the rated speed
    std::string FurtherText;
    CMyList<CFrequency8> Octaves;
    double Reserved5 = 0;
    bool Usable = false;
    double Reserved6 = 0;

    const double* Curve(int k) const { return Curves.data() + k * CurveCoefficients; }
    double* Curve(int k) { return Curves.data() + k * CurveCoefficients; }

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CFanPole_Axial {
    static constexpr std::size_t MinBytes = 4 + 48 + 4 + 4;
    std::int32_t Poles = 2;
    // [1] lower total, [2] lower static, [3] upper total, [4] upper static pressure of the chart's
    // pressure axis (Pa); [0] and [5] are not used.
    std::array<double, 6> ChartPressures{};
    CMyList<CFanAgio_Axial> Angles;
    std::int32_t RatedSpeed = 0;  // rpm at the catalogue's supply

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CFanLamina_Axial {
    static constexpr std::size_t MinBytes = 4 + 4 + 24;
    std::int32_t BladeCount = 0;
    CMyList<CFanPole_Axial> Poles;
    std::array<double, 3> Weights{};  // fan weight for outline index 0, 1 and 2

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CFanImpeller_Axial {
    static constexpr std::size_t MinBytes = 4 + 4 + 4 + 8 + 12 + 72 + 64;
    std::int32_t Diameter = 0;  // mm
    std::string Name;
    CMyList<CFanLamina_Axial> Blades;
    double OutletArea = 0;  // mm2
    std::vector<double> Reserved1, Reserved2, Reserved3;
    std::array<COutSize, 3> OutSizes{};
    // Two rows of four motor power limits (kW) by pole index: [0][p] first row, [1][p] second row.
    std::array<std::array<double, 4>, 2> OutlinePowerLimits{};

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CFanSeries_Axial : CSeriesBase {
    static constexpr std::size_t MinBytes = 4 + 4 + 4 + 8 + 4 + 4 + 4 + 12;
    std::string ReservedText;
    double SoundCorrection = 0;  // dB; its absolute value comes off every octave band
    CMyList<CFanImpeller_Axial> Impellers;
    std::vector<std::string> ReservedTexts;
    // Not in the file: always empty, so axial fans take the default motor safety factor.
    CMyList<CDefMotorSafeCoff> SafetyRows;

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

} // namespace classic
