#pragma once
#include "host/physics/Shape.h"

namespace host {

// A capsule: "Size" [w, h] in the object's local units (default 0.5 x 1), rounded at the
// ends of its longer side (a standing capsule when h > w, a lying one when w > h).
class CapsuleShape : public Shape {
public:
    static void describe(Fields<CapsuleShape>& f) {
        describeShape(f);
        f.property("Size", &CapsuleShape::setSize);
    }

    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

    void geometry(ShapeGeometry& out) const override;

private:
    Vec2 size_{0.5f, 1.0f};
};

}  // namespace host
