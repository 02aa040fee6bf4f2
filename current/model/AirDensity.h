#pragma once
// The density of the air at the project's site, from its altitude and temperature: the sea-level
// pressure scaled by 0.885 per kilometre of altitude, and the density of standard air (1.2 kg/m3
// at 20 °C) scaled by that pressure and by the absolute temperature, with 273 for 0 °C.
#include <optional>
#include <string>

// ρ = 1.2 · p · 293 / 101325 / (T + 273) with p = 0.885^(h / 1000) · 101325 Pa, computed in
// that order. None where the temperature gives no density (at or below -273 °C the divisor is
// zero or negative) or the result is not a finite number.
std::optional<double> SiteAirDensity(double altitude, double temperature);

// The density as the project-data page shows it: three decimals ("1.200"); empty for none.
std::string SiteAirDensityText(double altitude, double temperature);
