#pragma once
// Norvo's own named constants: V-belt sections, motor poles by band, the catalogue tag, the flow
// and pressure units with their factors and number formats, the project-file word, the pressure
// and noise words and the bilingual captions of the data-sheet rows.
//
// The unit factors and number formats are the same numbers as Norvo4's, so they are taken from
// its header rather than written twice; everything else is Norvo's alone.
#include "common/HeaderConstants.h"

#include <array>
#include <cmath>
#include <string_view>

namespace classic {

// V-belt section by section index 0 to 3.
inline constexpr std::array<std::string_view, 4> BeltSectionNames = {"SPZ", "SPA", "SPB", "SPC"};
// Pole count of pole band 0 to 4; the fifth entry marks the fifth band and is no real pole count.
inline constexpr std::array<double, 5> MotorPoleList = {2, 4, 6, 8, 100};
inline constexpr std::string_view CatalogueTag = "QNZDATA";
inline const double Log10Of2 = std::log10(2.0);

// A value in unit i times FlowFactors[i] gives m3/h; times PressureFactors[i] gives Pa.
inline constexpr const std::array<double, 4>& FlowFactors = hc::FlowFactors;
inline constexpr const std::array<double, 4>& PressureFactors = hc::PressureFactors;
inline constexpr const std::array<std::string_view, 4>& FlowFormats = hc::FlowFormats;
inline constexpr const std::array<std::string_view, 4>& PressureFormats = hc::PressureFormats;
static_assert(hc::FlowFactors[3] == 1.6979994736201631, "Norvo's cfm factor");

inline constexpr std::string_view ProjectMagic = "GARVEN";

inline constexpr std::array<std::string_view, 4> FlowUnitNames = {"m3/h", "m3/s", "l/s", "cfm"};
inline constexpr std::array<std::string_view, 4> PressureUnitNames = {"Pa", "mmH2O", "kgf/cm2", "inH2O"};
// [pressure type][language]: type 0 total, 1 static; Chinese first, English second.
inline constexpr std::string_view PressureTypeNames[2][2] = {{"全压", "Total"}, {"静压", "Static"}};
// Sound pressure level and sound power level captions.
inline constexpr std::array<std::string_view, 2> NoiseTypeNames = {"Lp(A)", "Lw(A)"};

inline constexpr int ResultCaptionCount = 24;
// [language][row]: the data-sheet row captions, Chinese then English (trailing blanks and spelling
// as the sheets print them).
inline constexpr std::string_view ResultCaptions[2][ResultCaptionCount] = {
    {"输入流量", "输入", "风机型号", "流量", "全压", "静压", "动压", "出口流速", "全压内效率", "静压内效率",
     "风机转速", "风机内功率", "推荐电机功率/电机极数", "电机转速", "频率", "风机皮带轮/锥套号-轴径",
     "电机皮带轮/锥套号-轴径", "皮带型号*数量", "皮带长度", "带速", "风机最高转速", "风机极限吸收功率",
     "使用温度范围", "轴承极限载荷"},
    {"Input Volume ", "Input pressure ", "Model", "Volume", "Total Pressure", "Static Pressure",
     "Dynamic Pressure", "Outlet Velocity", "Total Efficiency", "Static Efficiency", "Fan Speed",
     "Fan Inner Power", "Recommended Motor/Pole", "Motor Speed", "Frequency", "Fan Pulley/Bush/Shaft",
     "Motor Pulley/Bush/Shaft", "Type*No. of Belt", "Belt Length", "Belt Speed", "Max.Fan Speed",
     "Max.Absorbed Power", "Tempreture(min-max)", "Max.Bearing load"},
};

// Fan kinds of Norvo's records; -1 also marks a belt-drive design.
enum FanKind : int { KindNone = -1, KindBelt = 0, KindDirect = 1, KindAxial = 2, KindPipe = 3 };

} // namespace classic
