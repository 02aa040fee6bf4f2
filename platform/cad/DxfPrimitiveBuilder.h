#pragma once
// Turns the raw drawing model into primitives: blocks expanded at their inserts, hidden layers
// left out, colours and linetypes resolved (by layer, by block), texts laid out.
#include "platform/cad/DxfBudget.h"
#include "platform/cad/DxfLibrarySettings.h"
#include "platform/cad/DxfModel.h"
#include "platform/cad/DxfPrimitive.h"
#include "platform/cad/DxfTextLayout.h"

#include <string>
#include <vector>

namespace cadimage {

class PrimitiveBuilder {
public:
    PrimitiveBuilder(const Model& model, const LibrarySettings& settings, DrawingBudget& budget)
        : m_(model), text_(model, settings), budget_(budget)
    {
    }

    // False with the reason when expanding the drawing passes a bound of its budget.
    bool Build(std::vector<Primitive>& out, platform::UserText& error);

private:
    struct Context {
        QTransform xf;
        std::string layer = "0";
        int color = 7;
        std::string linetype = "CONTINUOUS";
        int depth = 0;
        bool inBlock = false;
        std::vector<std::string> stack;
    };

    const Layer* FindLayer(const std::string& name) const;
    int ResolveColor(const RawAttr& a, const Layer* layer, const Context& ctx) const;
    QColor ToColor(const RawAttr& a, int aci) const;
    std::string ResolveLinetype(const RawAttr& a, const Layer* layer, const Context& ctx) const;
    bool Full() const;
    void Push(Primitive p);
    bool Place(const QPointF& p);

    void Emit(const std::vector<RawEntity>& entities, const Context& ctx);
    void EmitFill(const RawEntity& e, const QTransform& xf, const QColor& color);
    void EmitHatch(const RawEntity& e, const QTransform& xf, const QColor& color);
    void EmitInsert(const RawEntity& e, const QTransform& xf, const std::string& layerName, const Layer* layer,
                    int aci, const Context& ctx);
    void EmitPath(const RawEntity& e, const QTransform& xf, const QColor& color, const std::string& linetype);

    const Model& m_;
    TextLayout text_;
    DrawingBudget& budget_;
    std::vector<Primitive> out_;
};

} // namespace cadimage
