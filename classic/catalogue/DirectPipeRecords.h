#pragma once
// The direct-driven fans of ".direct.para" and the pipe (in-line) fans of ".pipe.para": series,
// models and per model the variants that carry the curves (a motor variant for direct-driven fans,
// a voltage variant for pipe fans).
#include "classic/catalogue/BeltRecords.h"
#include "classic/catalogue/CatalogueRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace classic {

// Six curves of 20 coefficients each, polynomials in (Q - A_Averge) of the variant's
// coefficient count: 0 total pressure (Pa), 1 static pressure (Pa), 2 motor current (A),
// 3 sound level (dB(A)), 4 speed (rpm), 5 reserved.
struct CVariantCurves {
    static constexpr int Count = 6;
    enum Curve { TotalPressure = 0, StaticPressure = 1, Current = 2, SoundLevel = 3, Speed = 4 };
    std::array<double, Count * CurveCoefficients> Coefficients{};
    const double* Curve(int k) const { return Coefficients.data() + k * CurveCoefficients; }
    double* Curve(int k) { return Coefficients.data() + k * CurveCoefficients; }
};

struct CTestPoint_Direct {
    static constexpr std::size_t MinBytes = 48;
    std::array<double, 6> Values{};
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CMotor_Direct {
    static constexpr std::size_t MinBytes = 4 + 8 + 960 + 8 + 4 + 8 + 8 + 4 + 8 * 5 + 4 + 1;
    CMyList<CTestPoint_Direct> TestPoints;
    double Power = 0;  // kW
    CVariantCurves Curves;
    double A_Averge = 0;
    std::int32_t CoefficientCount = 0;
    double MinFlow = 0;
    double MaxFlow = 0;
    std::string MotorName;
    double Weight = 0;
    double RatedCurrent = 0;  // A
    double Volt = 0;
    double Frequency = 0;     // Hz, 50 or 60
    double RatingSped = 0;    // rpm
    std::string FurtherText;
    std::uint8_t Reserved = 0;

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CFanModel_Direct {
    static constexpr std::size_t MinBytes = 4 + 4 + 4 + 96;
    std::string ModelName;
    CMyList<CMotor_Direct> Motors;
    std::vector<double> Reserved;
    std::array<COutSize, 4> OutSizes{};

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CFanSeries_Direct : CSeriesBase {
    static constexpr std::size_t MinBytes = 4 + 4 + 8 + 4 + 4 + 4 + 12 + 4 + 4;
    double Reserved = 0;
    CMyList<CFanModel_Direct> Models;
    std::vector<std::string> ReservedTexts;
    std::int32_t CategoryCode = 0;
    std::int32_t Reserved2 = 0;

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CTestPoint_Pipe {
    static constexpr std::size_t MinBytes = 48;
    std::array<double, 6> Values{};
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CVoltage_Pipe {
    static constexpr std::size_t MinBytes = 4 + 8 + 960 + 8 + 4 + 8 + 8 + 4 + 4 + 8 * 5 + 4 + 8 + 8 + 1 + 8;
    CMyList<CTestPoint_Pipe> TestPoints;
    double Power = 0;  // kW
    CVariantCurves Curves;
    double A_Averge = 0;
    std::int32_t CoefficientCount = 0;
    double MinFlow = 0;
    double MaxFlow = 0;
    std::string MotorName;
    std::string FurtherText;
    double Weight = 0;
    // A (0: not given). The place matches the rated current of a direct-driven motor variant.
    double RatedCurrent = 0;
    double Volt = 0;
    double Frequency = 0;
    double RatingSped = 0;
    std::string Voltage;  // the variant's voltage text, the look-up's variant key
    double Reserved2 = 0;
    double Reserved3 = 0;
    std::uint8_t Reserved4 = 0;
    double OutletArea = 0;  // mm2

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CFanModel_Pipe {
    static constexpr std::size_t MinBytes = 4 + 4 + 4 + 24 + 32;
    std::string ModelName;
    CMyList<CVoltage_Pipe> Voltages;
    std::vector<double> Reserved;
    COutSize OutSize;
    double ChartFlowStart = 0;
    double ChartFlowEnd = 0;
    double ChartPressureStart = 0;
    double ChartPressureEnd = 0;

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

struct CFanSeries_Pipe : CSeriesBase {
    static constexpr std::size_t MinBytes = 4 + 4 + 4 + 8 + 4 + 4 + 4 + 4 + 12 + 4;
    CMyList<CFanModel_Pipe> Models;
    double Reserved = 0;
    std::vector<std::string> ReservedTexts;
    std::int32_t Reserved2 = 0;
    std::int32_t Reserved3 = 0;
    std::int32_t Attribute = 0;  // copied into a candidate's value 22

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

} // namespace classic
