#pragma once
// Small, plausible fan models of every kind the charts draw, written as catalogue tables by the
// suite's table writer and loaded into the process-wide catalogue's slots. The chart tests and the
// chartshots tool draw them.
#include "common/catalogue/CatalogueWriter.h"

#include <string>
#include <vector>

namespace chartshots {

// Building blocks of small catalogue tables.
inline catalogue::ValueSpec Text(std::string s) { return catalogue::ValueSpec{{std::move(s)}, {}}; }
inline catalogue::ValueSpec Num(double d) { return catalogue::ValueSpec{{}, {d}}; }
inline catalogue::ValueSpec Nums(std::vector<double> d) { return catalogue::ValueSpec{{}, std::move(d)}; }
inline catalogue::FieldSpec TextField(std::string name) { return {std::move(name), CT_TEXT, 1, CT_TEXT}; }
inline catalogue::FieldSpec FloatField(std::string name) { return {std::move(name), CT_FLOAT, 1, CT_FLOAT}; }
inline catalogue::FieldSpec IntField(std::string name) { return {std::move(name), CT_INT, 1, CT_INT}; }
inline catalogue::FieldSpec CurveField(std::string name, int count) { return {std::move(name), CT_DOUBLE, count, CT_DOUBLE}; }

// Replaces the table of a slot of the process-wide catalogue, indexed by the slot's key list and
// named indexes.
void LoadTable(int slot, const catalogue::TableSpec& spec);

// Replaces the category-series, belt, direct, pipe, axial and roof model tables of the process-wide
// catalogue with the synthetic models.
void LoadSyntheticModels();

// Synthetic belt-driven model "KT" / "A" / "KT-500": reference characteristic at 1450 r/min with
// total pressure 1184 - 0.078 x - 6e-6 x^2 and efficiency 0.82 - 1.2e-8 x^2 (x = Q - 9000 m3/h),
// flows 3000..15000 m3/h, speeds 800..2000 r/min, efficiencies 60..80 %, power lines 1..10 kW,
// noise lines 80..100 dB(A), outlet area 208000 mm2.
struct SyntheticBelt {
    static constexpr const char* series = "KT";
    static constexpr const char* subType = "A";
    static constexpr const char* model = "KT-500";
    static constexpr const char* twinModel = "KT-500D"; // the same model as a double fan
    static constexpr const char* flatModel = "KT-500F"; // lowest listed speed equal to the rated one
    static double Pressure(double q) { const double x = q - 9000; return 1184 - 0.078 * x - 6e-6 * x * x; }
    static double Efficiency(double q) { const double x = q - 9000; return 0.82 - 1.2e-8 * x * x; }
};

// One chart to draw: the drawing operation and its arguments as the project model passes them.
struct ChartShot {
    std::string name;  // file name stem
    int kind = 0;      // 0 belt (single curve), 5 belt sheet, 1 direct, 2 axial, 3 pipe, 4 roof
    std::string keys[5];
    std::string title;
    double speed = -1;
    double dutyFlow = -1, dutyPressure = -1;
    double operatingFlow = -1, operatingPressure = -1, operatingStatic = -1;
    int frequency = 50;
    int pressureKind = 0;
};

std::vector<ChartShot> SyntheticShots();

} // namespace chartshots
