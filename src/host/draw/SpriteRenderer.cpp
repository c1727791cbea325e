#include "host/draw/SpriteRenderer.h"

#include "host/core/App.h"
#include "host/draw/Draw.h"

namespace host {

void SpriteRenderer::setMaterialColor(Color c) {
    material_ = c;
    if (shared_)
        *shared_ = c;
    else
        materialGiven_ = true;
}

void SpriteRenderer::setSharedMaterial(bool shared) {
    sharedMaterial_ = shared;
    if (draw_) bindMaterial();
}

void SpriteRenderer::setMaterialName(std::string name) {
    materialName_ = std::move(name);
    if (draw_) bindMaterial();
}

void SpriteRenderer::bindMaterial() {
    if (!sharedMaterial_ || !draw_) {
        if (shared_) material_ = *shared_;
        shared_.reset();
        return;
    }
    shared_ = draw_->sharedMaterial(materialName_);
    // A material colour given with the renderer in the data is where the shared one starts.
    if (materialGiven_) *shared_ = material_;
    materialGiven_ = false;
}

bool SpriteRenderer::setSortingLayerName(std::string_view name) {
    SortingLayer layer;
    if (!findSortingLayer(app().settings(), name, layer)) {
        app().log().error("no sorting layer '" + std::string(name) + "' for the sprite on " + object().path());
        return false;
    }
    layer_ = std::move(layer);
    return true;
}

void SpriteRenderer::onAdded() {
    // The layer's place in the drawing order comes from the settings, also for the default.
    SortingLayer resolved;
    if (findSortingLayer(app().settings(), layer_.name, resolved)) layer_ = std::move(resolved);
    draw_ = app().service<Draw>();
    if (!draw_) return;
    draw_->add(*this);
    bindMaterial();
}

void SpriteRenderer::onRemoved() {
    if (draw_) draw_->remove(*this);
    draw_ = nullptr;
}

}  // namespace host
