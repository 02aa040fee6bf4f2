#include "platform/gui/Fonts.h"

#include "platform/base/FontMap.h"

#include <QStringList>
#include <cmath>

namespace platform {

QFont DesignFont(std::string_view designName, double points, bool bold)
{
    QFont font;
    SetDesignFace(font, designName);
    font.setPixelSize(PointsToPixels96(points));
    font.setBold(bold);
    return font;
}

std::string DesignFace(const QFont& font)
{
    const QStringList families = font.families();
    // A font given only one family through setFamily has an empty families list, so family()
    // answers instead.
    return (families.isEmpty() ? font.family() : families.last()).toStdString();
}

void SetDesignFace(QFont& font, std::string_view designName)
{
    const QString design = QString::fromUtf8(designName.data(), static_cast<qsizetype>(designName.size()));
    const QString installed = QString::fromStdString(MapFontFamily(designName));
    // When the map returns the design name itself, only one family is set, and that last family is
    // still the design's.
    font.setFamilies(installed == design ? QStringList{design} : QStringList{installed, design});
}

int WholePoints(const QFont& font)
{
    if (font.pixelSize() > 0)
        return static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    return static_cast<int>(std::lround(font.pointSizeF()));
}

} // namespace platform
