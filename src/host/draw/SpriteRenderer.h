#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/draw/Picture.h"
#include "host/draw/PictureDisplay.h"
#include "host/draw/SortingLayer.h"

namespace host {

class Draw;

// Draws a picture at its object's world transform: position at the picture's pivot,
// rotation, scale (a negative scale mirrors along that axis). Each pixel is the picture's
// pixel times the colour times the material colour. The material colour is the
// renderer's own unless the data says it is shared: then every renderer sharing the same
// material name reads and writes one colour.
class SpriteRenderer : public Component, public PictureDisplay {
public:
    static constexpr bool kPresentationOnly = true;

    static void describe(Fields<SpriteRenderer>& f) {
        f.property("Picture", &SpriteRenderer::setPicture);
        f.property("Color", &SpriteRenderer::setColor);
        f.property("MaterialColor", &SpriteRenderer::setMaterialColor);
        f.property("SortingLayer", &SpriteRenderer::setSortingLayer);
        f.property("OrderInLayer", &SpriteRenderer::setOrderInLayer);
        f.property("SharedMaterial", &SpriteRenderer::setSharedMaterial);
        f.property("Material", &SpriteRenderer::setMaterialName);
        f.property("FlipX", &SpriteRenderer::setFlipX);
        f.property("Offset", &SpriteRenderer::setOffset);
    }

    Picture picture() const override { return picture_; }
    void setPicture(Picture p) override { picture_ = std::move(p); }
    Color color() const override { return color_; }
    void setColor(Color c) override { color_ = c; }

    Color materialColor() const { return shared_ ? *shared_ : material_; }
    void setMaterialColor(Color c);
    bool sharedMaterial() const { return sharedMaterial_; }
    void setSharedMaterial(bool shared);
    const std::string& materialName() const { return materialName_; }
    void setMaterialName(std::string name);

    const SortingLayer& sortingLayer() const { return layer_; }
    void setSortingLayer(SortingLayer layer) { layer_ = std::move(layer); }
    // By name; false (and no change) when the settings name no such layer.
    bool setSortingLayerName(std::string_view name);
    int orderInLayer() const { return order_; }
    // Mirrors the picture left to right on top of what the object's scale does (a look
    // that faces the way a character runs without touching its transform).
    bool flipX() const { return flipX_; }
    void setFlipX(bool on) { flipX_ = on; }
    void setOrderInLayer(int order) { order_ = order; }
    // Where the picture's pivot sits in the object's own units (turned and scaled with it):
    // a character whose object stands at the middle of its body hangs its picture to its feet.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset) { offset_ = offset; }

    void onAdded() override;
    void onRemoved() override;

    // Kept by the drawing service.
    std::uint64_t drawSequence() const { return sequence_; }

private:
    friend class Draw;
    void bindMaterial();

    Picture picture_;
    Color color_{1, 1, 1, 1};
    Color material_{1, 1, 1, 1};
    bool materialGiven_ = false;
    std::shared_ptr<Color> shared_;
    bool sharedMaterial_ = false;
    std::string materialName_ = "Sprites";
    SortingLayer layer_;
    int order_ = 0;
    bool flipX_ = false;
    Vec2 offset_{};

    Draw* draw_ = nullptr;
    std::size_t drawIndex_ = 0;
    std::uint64_t sequence_ = 0;
};

}  // namespace host
