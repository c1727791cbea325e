#pragma once
#include <vector>

#include "host/physics/Shape.h"

namespace host {

// Edges through "Points" [[x, y], ...] in the object's local units, for level outlines;
// "Loop" joins the last point to the first. Edges collide on one side only: the right
// side of the direction of travel, so a loop drawn anticlockwise around solid ground
// holds things outside it, and an open floor line is drawn from right to left.
class ChainShape : public Shape {
public:
    static void describe(Fields<ChainShape>& f) {
        describeShape(f);
        f.property("Points", &ChainShape::setPoints);
        f.property("Loop", &ChainShape::setLoop);
    }

    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);
    bool loop() const { return loop_; }
    void setLoop(bool loop);

    void geometry(ShapeGeometry& out) const override;

private:
    std::vector<Vec2> points_;
    bool loop_ = false;
};

}  // namespace host
