#pragma once
#include "host/core/Component.h"
#include "host/core/Vec.h"
#include "host/core/Fields.h"

namespace host {

// A named rectangle of a level (a drop zone, a trigger region drawn in the map editor):
// "Size" in the object's local units, centred on the object and turned with it. Data name
// "Area", field "Size".
class Area : public Component {
public:
    static void describe(Fields<Area>& f) { f.property("Size", &Area::setSize); }

    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = {size.x > 0 ? size.x : 0, size.y > 0 ? size.y : 0}; }
    // Whether the world point lies inside (edges included), as the object stands now.
    bool contains(Vec2 world) const;
    // The world corners' box (the rectangle itself when the object is not turned).
    void worldBounds(Vec2& min, Vec2& max) const;

private:
    Vec2 size_{};
};

}  // namespace host
