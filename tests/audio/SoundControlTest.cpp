#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioShare.h"
#include "audio/SoundControl.h"
#include "host/audio/Audio.h"
#include "host/data/DataCheck.h"
#include "host/data/SceneData.h"
#include "host/ui/Slider.h"
#include "state/staticinfo.h"
#include "support/TestApp.h"

using audio::SoundControl;
using state::staticinfo;
using testing_support::TestApp;

namespace {

TestApp::Options options() {
    TestApp::Options o;
    o.services = true;
    return o;
}

// A music player and its soundtrack, with `extra` objects (JSON, leading comma).
std::string musicScene(const std::string& clips, bool playsByItself = false, const std::string& extra = "") {
    return R"({"objects": [
      {"name": "Music", "components": [{"type": "SoundSource", "Music": true, "PlayOnCreation": )" +
           std::string(playsByItself ? "true, \"Clip\": \"sounds/chest\"" : "false") + R"(},
        {"type": "SoundControl", "audio": "Music", "soundtrack": [)" +
           clips + R"(]}]})" + extra + "]}";
}

const char* kSettingsScreen = R"(, {"name": "Marker", "tag": "Settings", "components": [{"type": "Settings"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Volume", "tag": "Slider", "components": [{"type": "RectLayout", "Size": [100, 10]}, {"type": "Slider"}]}]})";

float master(TestApp& t) { return t.app().service<host::Audio>()->masterVolume(); }

}  // namespace

// The music never stops: each time the player falls silent another clip is drawn, the same
// one too; a player that starts by itself keeps its own clip at first.
TEST(SoundControl, StartsAnotherClipWheneverThePlayerFallsSilent) {
    TestApp t(options());
    host::Random& draws = t.app().presentationRandom();
    draws.pushInt(2);
    draws.pushInt(0);
    draws.pushInt(0);
    ASSERT_TRUE(t.loadSceneText(musicScene(R"("sounds/click", "sounds/tap", "sounds/coin")")))
        << testing::PrintToString(t.errors());
    auto* player = t.component<host::SoundSource>("Music");
    // A clip starts with each draw: note which one the player was given.
    std::vector<std::string> heard;
    std::size_t queued = draws.queuedInts();
    for (int frame = 0; frame < 240 && heard.size() < 3; ++frame) {
        t.step();
        if (draws.queuedInts() < queued) heard.push_back(player->clip().name());
        queued = draws.queuedInts();
        EXPECT_TRUE(player->isPlaying()) << "frame " << frame;
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"sounds/coin", "sounds/click", "sounds/click"}));
    t.stepSeconds(2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(draws.queuedInts(), 0u);

    TestApp own(options());
    own.app().presentationRandom().pushInt(1);
    ASSERT_TRUE(own.loadSceneText(musicScene(R"("sounds/click", "sounds/tap")", true)));
    own.step();
    EXPECT_EQ(own.component<host::SoundSource>("Music")->clip().name(), "sounds/chest");
    EXPECT_EQ(own.app().presentationRandom().queuedInts(), 1u);
}

TEST(SoundControl, SetsTheMasterVolumeToTheStoredOneAtTheStart) {
    TestApp t(options());
    staticinfo::Sound = 0.4f;
    ASSERT_TRUE(t.loadSceneText(musicScene(R"("sounds/click")")));
    t.step();
    EXPECT_FLOAT_EQ(master(t), 0.4f);
    EXPECT_FLOAT_EQ(t.component<SoundControl>("Music")->Souund, 0.4f);
}

// On the settings screen the slider starts at the stored volume, and from then on the
// volume and the stored value follow the slider; the slider is put there only once.
TEST(SoundControl, TheSettingsSliderSetsTheVolume) {
    TestApp t(options());
    staticinfo::Sound = 0.3f;
    ASSERT_TRUE(t.loadSceneText(musicScene(R"("sounds/click")", false, kSettingsScreen)))
        << testing::PrintToString(t.errors());
    t.step();
    auto* slider = t.component<host::Slider>("Canvas/Volume");
    auto* sc = t.component<SoundControl>("Music");
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    EXPECT_FLOAT_EQ(master(t), 0.3f);
    EXPECT_TRUE(sc->HasChanged);
    EXPECT_EQ(sc->SliderS.get(), slider);
    EXPECT_EQ(sc->SliderK.get(), t.path("Canvas/Volume"));
    slider->setValue(0.8f);
    t.step();
    EXPECT_FLOAT_EQ(master(t), 0.8f);
    EXPECT_FLOAT_EQ(staticinfo::Sound, 0.8f);
    EXPECT_TRUE(t.log().contains("FindingSettings"));
    EXPECT_TRUE(t.log().contains("Yes"));
    EXPECT_EQ(t.log().count("FindingSettings"), 1) << "said on arriving, not every frame";

    // The marker gone: the slider is let go. Back again: found again, not reset.
    t.path("Marker")->setActive(false);
    t.step();
    EXPECT_FALSE(sc->SliderS);
    EXPECT_TRUE(t.log().contains("No"));
    t.step();
    t.step();
    EXPECT_EQ(t.log().count("No"), 1) << "said when the settings go, not every frame";
    slider->setValue(0.5f);
    t.step();
    EXPECT_FLOAT_EQ(staticinfo::Sound, 0.8f) << "away from the settings the slider sets nothing";
    t.path("Marker")->setActive(true);
    t.step();
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(staticinfo::Sound, 0.5f);
}

// An empty soundtrack plays nothing and says so, in the data check and in the log; the
// scene still loads.
TEST(SoundControl, AnEmptySoundtrackIsReportedAndPlaysNothing) {
    TestApp::Options o = options();
    o.gameAssets = false;
    TestApp t(o);
    host::dataCatalog(t.app()).setBuildOrder({"Quiet"});
    host::dataCatalog(t.app()).putScene("Quiet", musicScene(""));
    std::vector<std::string> problems = host::checkAllData(t.app());
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("scenes/Quiet.json"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("'Music'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("soundtrack"), std::string::npos) << problems[0];
    ASSERT_TRUE(t.loadScene("Quiet"));
    t.step(30);
    EXPECT_FALSE(t.component<host::SoundSource>("Music")->isPlaying());
    EXPECT_EQ(t.log().countContaining("'soundtrack' is empty"), 1u);
}

// The remembered position lives as long as the program: the slider comes back where it
// was left, and a new start finds it at 1.
TEST(AudioShare, PutsTheSliderBackWhereItWasLeft) {
    const char* scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Volume", "components": [{"type": "RectLayout", "Size": [100, 10]}, {"type": "Slider", "Value": 0.2},
        {"type": "AudioShare", "slider": "Canvas/Volume"}]}]}]})";
    {
        TestApp t(options());
        ASSERT_TRUE(t.loadSceneText(scene)) << testing::PrintToString(t.errors());
        t.step();
        auto* slider = t.component<host::Slider>("Canvas/Volume");
        EXPECT_FLOAT_EQ(slider->value(), 1.0f);
        slider->setValue(0.35f);
        EXPECT_FLOAT_EQ(audio::AudioShare::staticFloat, 0.35f);
        ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
        t.step();
        ASSERT_TRUE(t.loadSceneText(scene));
        t.step();
        EXPECT_FLOAT_EQ(t.component<host::Slider>("Canvas/Volume")->value(), 0.35f);
    }
    TestApp fresh(options());
    ASSERT_TRUE(fresh.loadSceneText(scene));
    fresh.step();
    EXPECT_FLOAT_EQ(fresh.component<host::Slider>("Canvas/Volume")->value(), 1.0f);
}

// The music and effects sliders start at their stored volumes, then each sets its own
// volume only (and the master slider only the master); away from the settings they set
// nothing, and coming back puts them to the stored values again.
TEST(SoundControl, TheMusicAndEffectsSlidersSetTheirOwnVolumes) {
    TestApp t(options());
    staticinfo::Sound = 0.9f;
    staticinfo::MusicVolume = 0.3f;
    staticinfo::EffectsVolume = 0.6f;
    const std::string screen = std::string(kSettingsScreen) + R"(,
      {"name": "Groups", "components": [{"type": "Canvas"}], "children": [
        {"name": "Music", "tag": "MusicSlider", "components": [{"type": "RectLayout", "Size": [100, 10]}, {"type": "Slider"}]},
        {"name": "Effects", "tag": "EffectsSlider", "components": [{"type": "RectLayout", "Size": [100, 10]}, {"type": "Slider"}]}]})";
    ASSERT_TRUE(t.loadSceneText(musicScene(R"("sounds/click")", false, screen))) << testing::PrintToString(t.errors());
    t.step();
    auto* music = t.component<host::Slider>("Groups/Music");
    auto* effects = t.component<host::Slider>("Groups/Effects");
    auto* audio = t.app().service<host::Audio>();
    EXPECT_FLOAT_EQ(music->value(), 0.3f);
    EXPECT_FLOAT_EQ(effects->value(), 0.6f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.6f);

    music->setValue(0.7f);
    t.step();
    EXPECT_FLOAT_EQ(staticinfo::MusicVolume, 0.7f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(staticinfo::EffectsVolume, 0.6f);
    EXPECT_FLOAT_EQ(master(t), 0.9f);
    effects->setValue(0.1f);
    t.component<host::Slider>("Canvas/Volume")->setValue(0.5f);
    t.step();
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(master(t), 0.5f);

    t.path("Marker")->setActive(false);
    t.step();
    music->setValue(0.2f);
    t.step();
    EXPECT_FLOAT_EQ(staticinfo::MusicVolume, 0.7f) << "away from the settings the slider sets nothing";
    t.path("Marker")->setActive(true);
    t.step();
    EXPECT_FLOAT_EQ(music->value(), 0.7f);
}
