#pragma once

#include "host/core/Behaviour.h"
#include "host/draw/Camera.h"
#include "host/draw/Picture.h"
#include "host/draw/SpriteRenderer.h"

namespace presentation {

// The aim marker: sits on the player, turns its right-hand axis towards the pointer and
// shows the equipped weapon's picture. Shooting aims by itself, so nothing of the game
// reads where it points.
class Cursor : public host::Behaviour {
public:
    static constexpr bool kPresentationOnly = true;

    host::ObjectRef Player;
    host::Ref<host::SpriteRenderer> sr;
    host::Ref<host::Camera> cam;
    host::Picture AR, Shotgun, Uzi, Shuriken, ScopeAR, Pistol, MiniSniper, Minigun, Banana, Zorvik;

    static void describe(host::Fields<Cursor>& f);

    void update() override;

    // Degrees of the direction from `from` to `to`.
    static float aimAngle(host::Vec3 from, host::Vec3 to);
};

}  // namespace presentation
