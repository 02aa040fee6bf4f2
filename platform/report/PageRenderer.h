#pragma once
// Paints generated pages with QPainter: the one renderer behind the preview, printing, PDF and
// TIFF, so every output shows the same page.
#include "platform/report/ReportDocument.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace report {

// The font of a spec for a device with `pxPerMm` pixels per millimetre.
QFont MakeFont(const FontSpec& spec, double pxPerMm);
// Height in mm that `text` takes when wrapped into `widthMm`.
double TextHeightMm(const std::string& text, const FontSpec& spec, double widthMm);

// Paints `page` with its top-left corner at the painter's origin, `pxPerMm` device pixels per mm.
void RenderPage(QPainter& painter, const Page& page, double pxPerMm);
// The page as a white RGB image at `dpi`.
QImage RenderPageImage(const Page& page, double dpi);

} // namespace report
