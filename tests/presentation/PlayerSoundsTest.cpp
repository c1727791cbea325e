#include "presentation/PlayerSounds.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/audio/SoundSource.h"
#include "state/staticinfo.h"
#include "support/GameScenes.h"
#include "weapons/WeaponController.h"

using testing_support::TestApp;

namespace {

// The testing room with its own player and weapons, settled on the floor.
struct Room {
    TestApp t{testing_support::gameOptions(1.0f / 60)};
    Room() {
        // A new profile's two weapons (the title's holder gives them).
        state::staticinfo::Guns = {3, 4};
        if (!t.loadScene("Testing")) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step(90);
    }
    host::SoundSource& sound(const char* name) {
        host::Object* o = t.path(std::string("Player_Obj/Sounds/") + name);
        EXPECT_TRUE(o) << name;
        return *o->get<host::SoundSource>();
    }
    // Frames until `done`, at most `frames` of them; whether it came.
    bool stepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            t.step();
        }
        return done();
    }
    void tap(const char* key) {
        t.input().keyDown(key);
        t.step();
        t.input().keyUp(key);
    }
};

}  // namespace

// Standing still is quiet; a jump lands with a thump, a slide starts with a swish, and each
// change of weapon is heard, but not the weapon the level starts with.
TEST(PlayerSounds, TheSmallerActionsAreHeard) {
    Room r;
    EXPECT_FALSE(r.sound("Land").isPlaying()) << "the settle onto the floor was a fall of an instant";
    EXPECT_FALSE(r.sound("Switch").isPlaying());
    EXPECT_FALSE(r.sound("Slide").isPlaying());
    r.t.step(30);
    EXPECT_FALSE(r.sound("Land").isPlaying());

    r.tap("w");
    r.t.step(10);
    EXPECT_FALSE(r.sound("Land").isPlaying()) << "in the air";
    EXPECT_TRUE(r.stepUntil([&] { return r.sound("Land").isPlaying(); }, 120)) << "no thump on landing";

    r.t.step(30);
    r.t.input().keyDown("left shift");
    EXPECT_TRUE(r.stepUntil([&] { return r.sound("Slide").isPlaying(); }, 5));
    r.t.step(40);
    EXPECT_FALSE(r.sound("Slide").isPlaying()) << "one swish a slide, however long it is held";
    r.t.input().keyUp("left shift");
    r.t.step(30);

    auto* w = r.t.path("Weapons")->get<weapons::WeaponController>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->chosenText(), "Shuriken");
    r.tap("q");
    r.t.step();
    EXPECT_NE(w->chosenText(), "Shuriken");
    EXPECT_TRUE(r.sound("Switch").isPlaying());
}
