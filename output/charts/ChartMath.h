#pragma once
// The curve mathematics and number texts the charts take from the selection engine.
// TEMPORARY stand-ins until the engine's own are merged.
#include "platform/base/Numbers.h"

#include <cmath>
#include <string>

namespace charts {

inline double IntPowerT(double x, int k)
{
    if (k == 0) return 1;
    if (x == 0) return k > 0 ? 0 : 1e-30;
    double r = 1;
    for (int i = 0; i < (k < 0 ? -k : k); ++i) r *= x;
    return k < 0 ? 1 / r : r;
}

inline double CurveValue(double x, double x0, const double* c, int n)
{
    double y = 0;
    for (int i = 0; i < n; ++i) y += c[i] * IntPowerT(x - x0, i);
    return y;
}

inline double PowerOf(double base, double exponent)
{
    if (base < 0 && exponent > 0 && exponent < 1) return 1;
    if (base == 0 && exponent == 0) return 1;
    return std::pow(base, exponent);
}

inline std::string ValueUnitText(const char* format, double value, const std::string& unit)
{
    std::string s = platform::FormatFloat(format, value);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s + unit;
}

inline std::string ValueTemplateText(double value, const std::string& unit, int index)
{
    std::string s = index < 0 ? platform::Sprintf("%f", value) : platform::Sprintf("%.*f", index, value);
    auto dot = s.find('.');
    if (dot != std::string::npos) {
        while (s.size() > dot && s.back() == '0') s.pop_back();
        if (s.size() == dot + 1) s.pop_back();
    }
    if (s.empty()) s = "0";
    if (!unit.empty()) s += " " + unit;
    return s;
}

} // namespace charts
