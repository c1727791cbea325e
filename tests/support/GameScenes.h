#pragma once
#include <string>

#include "host/data/SceneData.h"
#include "support/TestApp.h"

namespace testing_support {

// Small scenes and templates for the game's own behaviours, with real physics: a flat
// "Obstacle" floor whose top is at y = 0, the player (1 unit tall at scale 4, a feet
// sensor, and a head sensor reaching from where a sliding player's head is to where a
// standing one's would be), a weapon controller, and projectile templates of every kind.
inline const char* kTestPlayer = R"({
  "name": "Player_Obj", "tag": "Player", "layer": "Player", "scale": [4, 4, 1],
  "components": [
    {"type": "Body", "Mass": 2, "GravityScale": 4, "FixedRotation": true},
    {"type": "BoxShape", "Size": [0.1, 0.25], "Material": {"friction": 0, "bounciness": 0}},
    {"type": "SpriteRenderer"},
    {"type": "PlayerController", "prefabToSpawn": "t_shuriken", "prefabToSpawn2": "t_bullet",
     "prefabToSpawn3": "t_banana", "prefabToSpawn4": "t_bolt"}
  ],
  "children": [
    {"name": "Feet", "position": [0, -0.125], "components": [
      {"type": "BoxShape", "Size": [0.08, 0.02], "Trigger": true}, {"type": "FeetDetect"}]},
    {"name": "Head", "position": [0, 0.25], "components": [
      {"type": "BoxShape", "Size": [0.08, 0.25], "Trigger": true}, {"type": "HeadOver"}]}
  ]
})";

inline std::string projectileTemplate(const std::string& name) {
    return R"({"name": ")" + name + R"(", "layer": "Bullet", "components": [
      {"type": "Body", "Mass": 1.5, "GravityScale": 0, "Bullet": true},
      {"type": "CircleShape", "Radius": 0.1},
      {"type": "PlayerBulletCont", "Knockback": 2}]})";
}

inline TestApp::Options gameOptions(float frameTime = 0.02f) {
    TestApp::Options o;
    o.frameTime = frameTime;
    o.services = true;
    o.setup = [](host::App& app) {
        host::dataCatalog(app).putTemplate("t_player", kTestPlayer);
        host::dataCatalog(app).putTemplate("t_shuriken", projectileTemplate("Shuriken_Shot"));
        host::dataCatalog(app).putTemplate("t_bullet", projectileTemplate("Bullet_Shot"));
        host::dataCatalog(app).putTemplate("t_banana", projectileTemplate("Banana_Shot"));
        host::dataCatalog(app).putTemplate("t_bolt", projectileTemplate("Bolt_Shot"));
    };
    return o;
}

// Floor, weapon controller and player standing on the floor at x = 0; extra objects may
// be added as JSON object entries (with a leading comma).
inline std::string playerScene(const std::string& extra = "") {
    return R"({"objects": [
      {"name": "Floor", "tag": "Obstacle", "position": [0, -0.5], "components": [{"type": "BoxShape", "Size": [60, 1]}]},
      {"name": "Weapons", "components": [{"type": "WeaponController"}]},
      {"template": "t_player", "position": [0, 0.5]})" +
           extra + "]}";
}

}  // namespace testing_support
