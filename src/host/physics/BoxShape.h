#pragma once
#include "host/physics/Shape.h"

namespace host {

// A box, "Size" [w, h] in the object's local units (default 1 x 1), turned with the object.
class BoxShape : public Shape {
public:
    static void describe(Fields<BoxShape>& f) {
        describeShape(f);
        f.property("Size", &BoxShape::setSize);
    }

    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

    void geometry(ShapeGeometry& out) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace host
