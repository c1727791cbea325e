#pragma once
#include "host/physics/Shape.h"

namespace host {

// A circle, "Radius" in the object's local units (default 0.5). Under an uneven scale the
// larger of the two scales sizes it.
class CircleShape : public Shape {
public:
    static void describe(Fields<CircleShape>& f) {
        describeShape(f);
        f.property("Radius", &CircleShape::setRadius);
    }

    float radius() const { return radius_; }
    void setRadius(float radius);

    void geometry(ShapeGeometry& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace host
