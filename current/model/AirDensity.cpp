/*
 * Computes the site's air density and formats it for display; the text form is empty exactly when
 * the number has no value.
 */
#include "current/model/AirDensity.h"

#include "platform/base/Numbers.h"

#include <cmath>

std::optional<double> SiteAirDensity(double altitude, double temperature)
{
    const double divisor = temperature + 273;
    // Absolute zero is -273.15 °C; the formula's 273 makes everything at or below -273 impossible.
    if (!(divisor > 0) || !std::isfinite(altitude))
        return std::nullopt;
    const double pressure = std::pow(0.885, altitude * 0.001) * 101325;
    // The constant is 1 / 101325. At altitude 0 and 20 °C, pressure is 101325 and the density is
    // 1.2 · 293 / 293 = 1.2.
    const double density = 1.2 * pressure * 293 * 9.8692326671601283e-6 / divisor;
    if (!std::isfinite(density))
        return std::nullopt;
    return density;
}

std::string SiteAirDensityText(double altitude, double temperature)
{
    const std::optional<double> density = SiteAirDensity(altitude, temperature);
    return density ? platform::FormatFixed(*density, 3) : std::string();
}
