#pragma once

namespace host {

class Painter;

// A layer drawn over the world after every camera and its after-render hooks: the user
// interface's canvases. Layers are painted from the lowest drawing order to the highest;
// equal orders in the order they were added.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual int drawingOrder() const = 0;
    virtual void paint(Painter& painter) = 0;
};

}  // namespace host
