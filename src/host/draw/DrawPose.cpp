/*
 * Finds an object's drawn pose by climbing its parents until one has a smoothed pose or is a root,
 * then composing local transforms back down.
 */
#include "host/draw/DrawPose.h"

#include "host/core/Object.h"
#include "host/core/PoseInterpolation.h"

namespace host {

DrawPose drawPoseOf(const Object& o, const PoseInterpolation* interpolation) {
    const Transform& t = o.transform();
    if (interpolation) {
        Vec2 p;
        float r = 0;
        if (interpolation->drawPose(o, p, r)) {
            // The interpolation gives only position and rotation; depth and scale come from the
            // transform.
            Vec3 s = t.lossyScale();
            return {p, t.position().z, r, {s.x, s.y}};
        }
    }
    Vec3 lp = t.localPosition(), ls = t.localScale();
    const Object* parent = o.parent();
    if (!parent) return {lp.xy(), lp.z, t.localRotation(), {ls.x, ls.y}};
    // The same composition as Transform, so that without interpolation nothing moves.
    DrawPose up = drawPoseOf(*parent, interpolation);
    // Scale before rotation: lp (3, 1) under scale (2, 1) becomes (6, 1), then turns.
    Vec2 offset = rotateDegrees({lp.x * up.scale.x, lp.y * up.scale.y}, up.rotation);
    return {up.position + offset, up.z + lp.z, up.rotation + t.localRotation(), {up.scale.x * ls.x, up.scale.y * ls.y}};
}

}  // namespace host
