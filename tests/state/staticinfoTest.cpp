/*
 * Runs the staticinfo component in a TestApp and checks how a player's profile moves between the
 * stored file, the component's static fields, the sound and the overlays on screen. A test
 * typically writes a profile with one app, then starts another on the same folder, loads a scene
 * with the Holder object and steps a frame, after which the static fields hold what was loaded.
 * Those fields belong to the whole test process and outlive an app, so each test needs that load
 * and step before it reads or sets them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/audio/Audio.h"
#include "host/data/SceneData.h"
#include "host/store/Store.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "state/staticinfo.h"
#include "support/RunProgram.h"
#include "support/StoreTestSupport.h"
#include "support/TestApp.h"

using state::staticinfo;
using testing_support::TestApp;

namespace {

// The smallest scene that starts the component: it has none of the tagged overlay objects, so
// those features find nothing to act on.
const char* kStartScene = R"({"objects": [{"name": "Holder", "components": [{"type": "staticinfo"}]}]})";

TestApp::Options opts(const std::string& dataDir) {
    TestApp::Options o;
    // The tests fetch the store and the audio from the app, so services must be on. The folder
    // decides whose profile is seen: a second app on the same one continues the first one's.
    o.services = true;
    o.dataDir = dataDir;
    // Every frame lasts a tenth of a second, so 4.8 seconds of play are 48 frames.
    o.frameTime = 0.1f;
    return o;
}

class GameState : public testing::Test {
protected:
    void SetUp() override { dir = testing_support::makeTempFolder(); }
    void TearDown() override { testing_support::removeFolder(dir); }

    // Writes a stored profile as a previous run of the game would have.
    void storeProfile(const std::function<void(host::Store&)>& write) {
        // This app is gone when the helper returns, before the test opens its own app on the same
        // folder. The commit puts the values in place without relying on a shutdown.
        TestApp t(opts(dir));
        write(*t.app().service<host::Store>());
        t.app().service<host::Store>()->commit();
    }
    std::string dir;
};

}  // namespace

TEST_F(GameState, AFirstStartGivesTheNewPlayerValues) {
    TestApp t(opts(dir));
    ASSERT_TRUE(t.loadSceneText(kStartScene));
    t.step();
    // The folder is new and holds no profile, which is what makes this a first start with the
    // newcomer's values below.
    EXPECT_TRUE(staticinfo::FirstTime);
    EXPECT_EQ(staticinfo::Coin, 100);
    EXPECT_EQ(staticinfo::Sound, 1);
    EXPECT_EQ(staticinfo::Ammo, 10);
    EXPECT_EQ(staticinfo::MultiplerBullet, 1);
    EXPECT_EQ(staticinfo::Highscore, 0);
    EXPECT_EQ(staticinfo::ChestAmount, 0);
    EXPECT_EQ(staticinfo::Name, "Wumbles");
    EXPECT_EQ(staticinfo::Guns, (std::vector<int>{3, 4}));
    EXPECT_TRUE(t.path("Holder")->keptOnSceneLoad());
    EXPECT_FLOAT_EQ(t.app().service<host::Audio>()->masterVolume(), 1.0f);
}

TEST_F(GameState, AStoredProfileLoadsWithOnlyExactOnesAsOwnedWeapons) {
    storeProfile([](host::Store& s) {
        // That this key exists marks the player as not new, even though its value is 0.
        s.setInt("Fnish", 0);
        s.setFloat("Ammo", 42.5f);
        s.setInt("Highscore", 12);
        s.setFloat("MultiplerBullet", 4);
        s.setFloat("Coin", 250);
        s.setFloat("Sound", 0.3f);
        s.setText("Name", "Ann");
        s.setInt("ChestAmount", 2);
        // Only a stored 1 means owned, so the 0 here and the 2 for Gun7 must both stay out of the
        // list.
        s.setInt("Gun0", 0);
        s.setInt("Gun3", 1);
        s.setInt("Gun4", 1);
        s.setInt("Gun5", 1);
        s.setInt("Gun7", 2);
    });
    TestApp t(opts(dir));
    ASSERT_TRUE(t.loadSceneText(kStartScene));
    t.step();
    EXPECT_FALSE(staticinfo::FirstTime);
    EXPECT_EQ(staticinfo::Ammo, 42.5f);
    EXPECT_EQ(staticinfo::Highscore, 12);
    EXPECT_EQ(staticinfo::MultiplerBullet, 4);
    EXPECT_EQ(staticinfo::Coin, 250);
    EXPECT_EQ(staticinfo::Name, "Ann");
    EXPECT_EQ(staticinfo::ChestAmount, 2);
    // Loaded 3, 4, 5 (7 holds 2: not owned), then 3 and 4 are added on every start.
    EXPECT_EQ(staticinfo::Guns, (std::vector<int>{3, 4, 5, 3, 4}));
    // The field keeps the stored 2 as it is; only the list of owned weapons leaves it out.
    EXPECT_EQ(t.component<staticinfo>("Holder")->Gun7, 2);
    EXPECT_FLOAT_EQ(t.app().service<host::Audio>()->masterVolume(), 0.3f);
}

TEST_F(GameState, AProfileMarkedDoneButEmptyLoadsAsZeros) {
    // The marker alone switches the newcomer's values off: missing numbers read as 0, so Coin is 0
    // and not 100. Weapons 3 and 4 still come, because they are added on every start.
    storeProfile([](host::Store& s) { s.setInt("Fnish", 0); });
    TestApp t(opts(dir));
    ASSERT_TRUE(t.loadSceneText(kStartScene));
    t.step();
    EXPECT_EQ(staticinfo::Ammo, 0);
    EXPECT_EQ(staticinfo::Coin, 0);
    EXPECT_EQ(staticinfo::Name, "");
    EXPECT_EQ(staticinfo::Guns, (std::vector<int>{3, 4}));
}

TEST_F(GameState, SavesEveryFiveSecondsAndNeverRemovesAWeapon) {
    storeProfile([](host::Store& s) {
        s.setInt("Fnish", 0);
        s.setInt("Gun9", 1);
    });
    {
        // The block ends this app before the second one opens the same folder.
        TestApp t(opts(dir));
        ASSERT_TRUE(t.loadSceneText(kStartScene));
        t.step();
        // Set after the first step, since the load on start would overwrite it.
        staticinfo::Guns = {3, 4, 1};  // 9 gone from the list, 1 new
        staticinfo::Coin = 77;
        auto* store = t.app().service<host::Store>();
        // 4.8 seconds stay short of the five-second save, and the 0.4 below bring the total to 5.2
        // and cross it.
        t.stepSeconds(4.8f);
        EXPECT_EQ(store->getFloat("Coin"), 0);  // not yet
        t.stepSeconds(0.4f);
        EXPECT_EQ(store->getFloat("Coin"), 77);
        EXPECT_EQ(store->getInt("Gun1"), 1);
        EXPECT_EQ(store->getInt("Gun9"), 1);  // left as it was
        EXPECT_FALSE(store->has("Gun0"));     // 0 is never written
    }
    TestApp again(opts(dir));
    ASSERT_TRUE(again.loadSceneText(kStartScene));
    again.step();
    EXPECT_EQ(staticinfo::Coin, 77);
    // The stored weapons come back in order of their number, not in the order of the old list: 1,
    // 3, 4 and 9. Then the usual 3 and 4 are appended, duplicates included.
    EXPECT_EQ(staticinfo::Guns, (std::vector<int>{1, 3, 4, 9, 3, 4}));
}

TEST_F(GameState, ABoughtWeaponIsSavedInTheNextFrameAndQuitSaves) {
    storeProfile([](host::Store& s) { s.setInt("Fnish", 0); });
    TestApp t(opts(dir));
    ASSERT_TRUE(t.loadSceneText(kStartScene));
    t.step();
    auto* store = t.app().service<host::Store>();
    // AddWeapon takes the weapon's number from this field, so it has to be set before the call.
    staticinfo::WeaponChoice = 8;
    staticinfo::AddWeapon();
    EXPECT_TRUE(staticinfo::NeedToSave);
    // One frame is enough: the raised flag brings the save forward from the five-second rhythm and
    // is lowered again.
    t.step();
    EXPECT_FALSE(staticinfo::NeedToSave);
    EXPECT_EQ(store->getInt("Gun8"), 1);
    // No frame runs between this change and the shutdown, so only the save on quitting can store
    // it. A negative amount is written unchanged.
    staticinfo::Ammo = -5;
    t.app().shutdown();
    EXPECT_EQ(store->getFloat("Ammo"), -5);
}

// A phone ends a game in the background without a quit: what the player won must be in
// the file by then, not up to five seconds later.
TEST_F(GameState, GoingToTheBackgroundSavesTheProfileAtOnce) {
    storeProfile([](host::Store& s) { s.setInt("Fnish", 0); });
    TestApp t(opts(dir));
    ASSERT_TRUE(t.loadSceneText(kStartScene));
    t.step(2);  // the start's load and first save are behind us
    staticinfo::Highscore = 12;
    staticinfo::Coin = 350;
    // No step after the changes, so the suspend itself must do the saving.
    t.app().suspend();
    std::string error;
    // Reads the file from outside the app: the app's own store could answer from memory and hide a
    // missing commit.
    auto rows = testing_support::readProfileFile(dir + "/profile.db", &error);
    ASSERT_TRUE(rows) << error;
    // std::get also checks the stored type and throws on a mismatch, so the score must be kept as
    // an int and the coins as a float.
    EXPECT_EQ(std::get<int>(rows->at("Highscore")), 12);
    EXPECT_EQ(std::get<float>(rows->at("Coin")), 350.0f);
}

TEST_F(GameState, TheHolderSurvivesSceneLoadsAndItsButtonGoesHome) {
    TestApp t(opts(dir));
    // The target scene must be in the catalog before the button asks for it.
    host::dataCatalog(t.app()).putScene("Home", R"({"objects": [{"name": "Menu"}]})");
    ASSERT_TRUE(t.loadSceneText(kStartScene));
    t.step();
    // The scene change shows after the next step, not inside this call.
    t.component<staticinfo>("Holder")->PRESSSSSS();
    t.step();
    EXPECT_EQ(t.app().sceneName(), "Home");
    EXPECT_NE(t.path("Holder"), nullptr);
    // If the surviving object started a second time, 3 and 4 would be appended again and the list
    // would read 3, 4, 3, 4.
    t.step(3);
    EXPECT_EQ(staticinfo::Guns, (std::vector<int>{3, 4}));  // started once only
}

namespace {
// The overlays start at -65 and -60, so a raised one is easy to tell from one left alone. Gunt8
// names the picture for weapon 8, which the banner test expects to see.
const char* kOverlays = R"({"objects": [
  {"name": "Holder", "components": [{"type": "staticinfo", "Gunt8": "weapons/banner_minigun"}]},
  {"name": "Tutorial", "tag": "FirstTime", "components": [{"type": "Canvas", "SortingOrder": -65}]},
  {"name": "NameEntry", "tag": "NameEnter", "components": [{"type": "Canvas", "SortingOrder": -65}]},
  {"name": "Banner", "tag": "GunShow", "components": [{"type": "Canvas", "SortingOrder": -60}], "children": [
    {"name": "Picture", "tag": "Glow", "components": [{"type": "Image"}]}]}
]})";
// The path must lead to an object with a Canvas, as neither lookup is checked here.
int order(TestApp& t, const char* path) { return t.path(path)->get<host::Canvas>()->sortingOrder(); }
}  // namespace

TEST_F(GameState, TheFirstRunOverlaysRiseOncePerProfile) {
    {
        TestApp t(opts(dir));
        ASSERT_TRUE(t.loadSceneText(kOverlays)) << testing::PrintToString(t.errors());
        t.step();
        EXPECT_EQ(order(t, "Tutorial"), 11);
        EXPECT_EQ(order(t, "NameEntry"), 9);
        auto* store = t.app().service<host::Store>();
        // Raising the overlays also leaves these two keys in the profile, and they are what keeps
        // both down on the next start.
        EXPECT_TRUE(store->has("Fnish"));
        EXPECT_TRUE(store->has("Named"));
        // Lowers the overlay by hand so that a second raise within the same run would show.
        t.path("Tutorial")->get<host::Canvas>()->setSortingOrder(-65);
        t.step();
        EXPECT_EQ(order(t, "Tutorial"), -65);  // not raised again
    }
    TestApp again(opts(dir));
    ASSERT_TRUE(again.loadSceneText(kOverlays));
    again.step();
    EXPECT_FALSE(staticinfo::FirstTime);
    // A new app loads the scene with its original order, so -65 means nothing raised it this time.
    EXPECT_EQ(order(again, "Tutorial"), -65);
    EXPECT_EQ(order(again, "NameEntry"), -65);
}

TEST_F(GameState, ABuyRaisesTheBannerWithTheWeaponsPicture) {
    TestApp t(opts(dir));
    ASSERT_TRUE(t.loadSceneText(kOverlays)) << testing::PrintToString(t.errors());
    t.step();
    // The choice selects the picture: 8 leads to the one given as Gunt8 in the scene.
    staticinfo::WeaponChoice = 8;
    // The flag is a request, cleared once the banner has been raised.
    staticinfo::NewGun = true;
    t.step();
    EXPECT_FALSE(staticinfo::NewGun);
    EXPECT_EQ(order(t, "Banner"), 10);
    EXPECT_EQ(t.path("Banner/Picture")->get<host::Image>()->picture().name(), "weapons/banner_minigun");
}

TEST_F(GameState, WithoutABannerTheRequestWaits) {
    TestApp t(opts(dir));
    ASSERT_TRUE(t.loadSceneText(kStartScene));
    t.step();
    staticinfo::NewGun = true;
    t.step(3);
    // With no banner in the scene the request stays set over several frames instead of being
    // dropped.
    EXPECT_TRUE(staticinfo::NewGun);
}

// The music and effects volumes are kept beside the master volume: a profile from before
// they existed plays both at full under its stored master volume, a stored pair is put on
// the sound at start, and a save writes them back without touching the master volume.
TEST_F(GameState, TheMusicAndEffectsVolumesLoadApplyAndSaveBesideTheMaster) {
    struct Case {
        const char* what;
        bool stored;  // a profile from an earlier run, or a new player
        float music, effects;  // stored; below 0: not stored
        float master;
        float musicKept, effectsKept, masterKept;
    };
    // A -1 stands for a value that is not stored. The older profile has only its master volume of
    // 0.3, so both others must become 1. The last row stores a music volume of 0, which must stay
    // 0 and not be taken for a missing value.
    for (Case c : {Case{"new player", false, -1, -1, -1, 1, 1, 1},
                   Case{"older profile", true, -1, -1, 0.3f, 1, 1, 0.3f},
                   Case{"both stored", true, 0.4f, 0.6f, 0.8f, 0.4f, 0.6f, 0.8f},
                   Case{"muted music", true, 0, 1, 1, 0, 1, 1}}) {
        // SetUp runs once for the whole test, so each row makes its own empty folder; otherwise it
        // would load the profile saved by the row before. TearDown removes the last one.
        testing_support::removeFolder(dir);
        dir = testing_support::makeTempFolder();
        if (c.stored)
            storeProfile([&c](host::Store& s) {
                s.setInt("Fnish", 0);
                s.setFloat("Sound", c.master);
                // Zero passes this check and is stored, so muted music differs from music never
                // set.
                if (c.music >= 0) s.setFloat("MusicVolume", c.music);
                if (c.effects >= 0) s.setFloat("EffectsVolume", c.effects);
            });
        TestApp t(opts(dir));
        ASSERT_TRUE(t.loadSceneText(kStartScene));
        t.step();
        auto* audio = t.app().service<host::Audio>();
        EXPECT_FLOAT_EQ(staticinfo::MusicVolume, c.musicKept) << c.what;
        EXPECT_FLOAT_EQ(staticinfo::EffectsVolume, c.effectsKept) << c.what;
        EXPECT_FLOAT_EQ(staticinfo::Sound, c.masterKept) << c.what;
        EXPECT_FLOAT_EQ(audio->musicVolume(), c.musicKept) << c.what;
        EXPECT_FLOAT_EQ(audio->effectsVolume(), c.effectsKept) << c.what;
        EXPECT_FLOAT_EQ(audio->masterVolume(), c.masterKept) << c.what;

        // Neither value appears in any row above, so finding them later proves they were applied
        // and saved.
        staticinfo::MusicVolume = 0.25f;
        staticinfo::EffectsVolume = 0.75f;
        // A changed volume reaches the sound with the next frame, without a save.
        t.step();
        EXPECT_FLOAT_EQ(audio->musicVolume(), 0.25f) << c.what;
        // Called directly so that the test need not play through the five seconds.
        t.component<staticinfo>("Holder")->Save();
        auto* store = t.app().service<host::Store>();
        EXPECT_FLOAT_EQ(store->getFloat("MusicVolume"), 0.25f) << c.what;
        EXPECT_FLOAT_EQ(store->getFloat("EffectsVolume"), 0.75f) << c.what;
        // The master volume must come through the save as it was loaded, 0.3 for the older
        // profile, and not mixed with the other two.
        EXPECT_FLOAT_EQ(store->getFloat("Sound"), c.masterKept) << c.what;
    }
}
