#pragma once
#include "host/core/Fields.h"
#include "host/draw/PictureDisplay.h"
#include "host/ui/Element.h"

namespace host {

// A picture in a canvas, tinted by a colour (alpha 0.5 shows it half see-through). It
// fills its rectangle, or keeps its proportions inside it; a `Slice` border keeps a
// frame's corners sharp at any size. Presses on it do not reach the world.
class Image : public Element, public PictureDisplay {
public:
    static void describe(Fields<Image>& f) {
        f.property("Picture", &Image::setPicture);
        f.property("Color", &Image::setColor);
        f.field("PreserveAspect", &Image::preserveAspect);
        f.field("Slice", &Image::slice);
        f.field("BlocksInput", &Image::blocksInput);
    }

    bool preserveAspect = false;
    int slice = 0;
    bool blocksInput = true;

    Picture picture() const override { return picture_; }
    void setPicture(Picture p) override { picture_ = std::move(p); }
    Color color() const override { return color_; }
    void setColor(Color c) override { color_ = c; }

    bool blocksPointer() const override { return blocksInput; }
    void paint(UiPaint& p, Rect rect) override;

private:
    Picture picture_;
    Color color_{};
};

// A framed area behind a group of elements (a dialog, the hints box): the interface's
// panel frame unless another picture is given, drawn sliced at any size.
class Panel : public Element {
public:
    static void describe(Fields<Panel>& f) {
        f.property("Picture", &Panel::setPicture);
        f.property("Color", &Panel::setColor);
        f.field("Slice", &Panel::slice);
        f.field("BlocksInput", &Panel::blocksInput);
    }

    int slice = 6;
    bool blocksInput = true;

    Picture picture() const { return picture_; }
    void setPicture(Picture p) {
        picture_ = std::move(p);
        pictureSet_ = true;
    }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    bool blocksPointer() const override { return blocksInput; }
    void paint(UiPaint& p, Rect rect) override;

private:
    Picture picture_;
    bool pictureSet_ = false;
    Color color_{};
};

// Fits a picture of `w` x `h` inside `box`, centred, keeping its proportions.
Rect fitInside(Rect box, float w, float h);

}  // namespace host
