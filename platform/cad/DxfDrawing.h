#pragma once
// One drawing of the CAD library: read from an ASCII DXF file through dxflib, resolved into
// drawable primitives in drawing coordinates (blocks expanded, layers, colours and linetypes
// applied, texts laid out), measured, and painted on a QPainter.
#include "platform/base/UserText.h"
#include "platform/cad/DxfColors.h"
#include "platform/cad/DxfLibrarySettings.h"
#include "platform/cad/DxfPrimitive.h"
#include "platform/cad/DxfTextCodes.h"

#include <QRectF>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace cadimage {

class Drawing {
public:
    // Reads a drawing; null with the reason, a message for the user, when the file cannot be
    // opened as a drawing. Once `*stop` is set the read ends at the next record or step it charges,
    // null with no reason (a window closed while its drawing was read).
    static std::unique_ptr<Drawing> Load(const std::string& path, const LibrarySettings& settings,
                                         platform::UserText& error, const std::atomic<bool>* stop = nullptr);

    // kCadUnitMillimetres or kCadUnitInches, from the drawing's header (millimetres when unset).
    int Units() const { return units_; }
    // The extents of everything drawn; empty for a drawing without visible entities.
    QRectF Extents() const { return extents_; }
    const std::vector<Primitive>& Primitives() const { return primitives_; }
    // Every text line drawn, in drawing order (UTF-8), for callers that look for a label.
    std::vector<std::string> Texts() const;

    // Scales the extents into the rectangle (device pixels) keeping proportions, centred.
    void Draw(QPainter& painter, const QRectF& target) const;

private:
    int units_ = 1;
    QRectF extents_;
    std::vector<Primitive> primitives_;
};

} // namespace cadimage
