#pragma once
#include "host/core/Vec.h"
#include "host/draw/Picture.h"

namespace host {

// Anything that shows a picture with a colour: sprite renderers, and the user interface's
// images. Animation players drive their picture and colour tracks through it.
class PictureDisplay {
public:
    virtual ~PictureDisplay() = default;
    virtual Picture picture() const = 0;
    // None shows nothing.
    virtual void setPicture(Picture p) = 0;
    virtual Color color() const = 0;
    virtual void setColor(Color c) = 0;
};

}  // namespace host
