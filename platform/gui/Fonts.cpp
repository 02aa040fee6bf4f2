#include "platform/gui/Fonts.h"

#include "platform/base/FontMap.h"

namespace platform {

QFont DesignFont(std::string_view designName, double points, bool bold)
{
    QFont font(QString::fromStdString(MapFontFamily(designName)));
    font.setPixelSize(PointsToPixels96(points));
    font.setBold(bold);
    return font;
}

} // namespace platform
