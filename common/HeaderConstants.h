#pragma once
// The named constants the selection programs share: units with their factors and display
// patterns, pressure kinds, captions, belt sections, motor poles, and the empty-value marker.
// A flow or pressure unit is stored everywhere as its index into these tables.
#include <array>
#include <cmath>
#include <string_view>

namespace hc {

inline constexpr std::array<std::string_view, 4> FlowUnitNames = {"m3/h", "m3/s", "l/s", "cfm"};
inline constexpr std::array<std::string_view, 4> PressureUnitNames = {"Pa", "mmH2O", "kgf/cm2", "inH2O"};
// m3/h per one unit; the cfm factor is 60 / 35.3357, on which stored results depend.
inline constexpr std::array<double, 4> FlowFactors = {1.0, 3600.0, 3.6, 60.0 / 35.3357};
// Pa per one unit.
inline constexpr std::array<double, 4> PressureFactors = {1.0, 9.8067, 98067.0, 249.09};
inline constexpr std::array<std::string_view, 4> FlowFormats = {"0", "0.00", "0.0", "0"};
inline constexpr std::array<std::string_view, 4> PressureFormats = {"0", "0.000", "0.000", "0.00"};
// [pressure type][language]: type 0 total, 1 static; language 0 Chinese, 1 English.
inline constexpr std::string_view PressureKindWords[2][2] = {{"全压", "Total"}, {"静压", "Static"}};
inline constexpr std::string_view CaptionInputFlow = "输入流量";
inline constexpr std::string_view CaptionInput = "输入";
inline constexpr std::array<std::string_view, 4> BeltSectionNames = {"SPZ", "SPA", "SPB", "SPC"};
inline constexpr std::array<double, 4> MotorPoleNumbers = {2.0, 4.0, 6.0, 8.0};
inline const double Log10Of2 = std::log10(2.0);
// An unset text; in a catalogue look-up the first key equal to it ends the list of keys.
inline constexpr std::string_view NullStringMarker = "//{_____MVQNULLSTRING_____}//";

// Sound level captions shared by the data sheets and charts.
inline constexpr std::string_view LpA = "Lp(A)";
inline constexpr std::string_view LwA = "Lw(A)";
// Fan-kind words.
inline constexpr std::array<std::string_view, 4> FanKindWords = {"Belt", "Direct", "Axial", "Pipe"};

// A unit index that came from a file may be out of range: such an index counts as the base unit.
inline int SafeUnitIndex(int index) { return index >= 0 && index < 4 ? index : 0; }

} // namespace hc
