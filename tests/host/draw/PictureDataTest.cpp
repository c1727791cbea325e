/*
 * Checks how a picture name becomes a picture, and what is reported when it can't. The fixture
 * fills an art folder with one good sheet and several bad files, and each test starts its own app
 * over such a folder. Names reach the lookup either directly through host::findPicture or as
 * component fields in scene text. Failures are matched on part of the message, so the wording that
 * names the culprit is part of what is tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/draw/Picture.h"
#include "host/draw/PictureCatalog.h"
#include "host/draw/SpriteRenderer.h"
#include "support/DrawTestKit.h"

using host::Picture;
using testing_support::ArtFolder;
using testing_support::drawingApp;
using testing_support::TestApp;

namespace {

const char* kSheet = R"(pixels-per-unit 16
palette
x #123456

frame wide pivot bottom
xxxx
xxxx

frame corner pivot 1 2
xx
xx
)";

// The test's sheet, plus files in the folder that are not what they claim.
class PictureData : public testing::Test {
protected:
    PictureData() : art_({std::pair<std::string, std::string>("hero", kSheet)}) {
        EXPECT_TRUE(art_.errors().empty());
        // The rect has the right four numbers but a width of -1, which must be refused like a
        // malformed one. The fixture writes no broken.png, yet the error expected is the one about
        // the rect.
        write("art/broken.pictures.json", R"({"image": "broken.png", "pictures": {"a": {"rect": [0, 0, -1, 2]}}})");
        write("art/notjson.pictures.json", "{not json");
        write("art/fake.png", "GIF89a and then some bytes to make it long enough");
        // The same pixels under a name that has no sheet data, so a lookup by path has to fall
        // back on defaults instead of the sheet's 16 pixels per unit.
        std::filesystem::copy_file(art_.root() + "/art/hero.png", art_.root() + "/art/plain.png");
    }
    void write(const std::string& rel, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before an app reads it. It creates no directories: art/ must already exist.
        std::ofstream(art_.root() + "/" + rel) << text;
    }
    // Apps are handed this folder's address, so it has to outlive them; each test's app is a local
    // and goes first.
    ArtFolder art_;
};

TEST_F(PictureData, PicturesComeFromSheetsOrWholeFiles) {
    TestApp t(drawingApp(&art_, 16, 16));
    std::string err;
    Picture wide = host::findPicture(t.app(), "hero/wide", err);
    ASSERT_TRUE(wide) << err;
    EXPECT_EQ(wide.width(), 4);
    EXPECT_EQ(wide.height(), 2);
    EXPECT_EQ(wide.pivot(), (host::Vec2{0.5f, 0}));
    EXPECT_EQ(wide.pixelsPerUnit(), 16);
    // 4 x 2 pixels at 16 to the unit: 4/16 = 0.25 wide and 2/16 = 0.125 high.
    EXPECT_EQ(wide.worldSize(), (host::Vec2{0.25f, 0.125f}));
    Picture corner = host::findPicture(t.app(), "hero/corner", err);
    // The sheet gives this pivot in pixels, the picture holds it as a fraction of its size: 1 of 2
    // across is 0.5, 2 of 2 up is 1, the middle of the top edge.
    EXPECT_EQ(corner.pivot(), (host::Vec2{0.5f, 1}));
    EXPECT_EQ(host::findPicture(t.app(), "hero/wide", err), wide);
    EXPECT_FALSE(corner == wide);

    Picture plain = host::findPicture(t.app(), "art/plain.png", err);
    ASSERT_TRUE(plain) << err;
    EXPECT_EQ(plain.pivot(), (host::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(plain.pixelsPerUnit(), 32);
    EXPECT_GT(plain.width(), 0);
}

TEST_F(PictureData, UnknownOrBrokenPicturesSayWhy) {
    TestApp t(drawingApp(&art_, 16, 16));
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"hero/jump", "no picture 'jump' in the sheet 'hero'"},
        {"villain/idle", "no picture sheet 'villain'"},
        {"heroidle", "must be \"sheet/frame\" or a .png file"},
        {"hero/", "must be \"sheet/frame\" or a .png file"},
        {"broken/a", "art/broken.pictures.json: picture 'a': \"rect\" must be [x, y, width, height]"},
        {"notjson/a", "art/notjson.pictures.json:"},
        {"art/fake.png", "art/fake.png is not a PNG file"},
        {"art/missing.png", "no picture file art/missing.png"},
        {"../secret.png", "no picture file ../secret.png"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier name can't satisfy the check.
        std::string err;
        EXPECT_FALSE(host::findPicture(t.app(), c.name, err)) << c.name;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.name << ": " << err;
    }
}

TEST_F(PictureData, SceneDataNamesPicturesAndLayersOrFailsWithTheField) {
    struct Case {
        const char* values;
        const char* expected;  // empty: loads
    } cases[] = {
        {R"("Picture": "hero/wide", "SortingLayer": "Default", "Color": "#ff000080")", ""},
        {R"("Picture": "")", ""},
        {R"("Picture": "hero/run")", "field 'SpriteRenderer.Picture': no picture 'run' in the sheet 'hero'"},
        {R"("Picture": 3)", "field 'SpriteRenderer.Picture': expected a picture name"},
        {R"("SortingLayer": "Sky")", "field 'SpriteRenderer.SortingLayer': no sorting layer 'Sky'"},
    };
    for (const Case& c : cases) {
        // The data check reads scenes without the drawing service: both must agree.
        for (bool drawing : {true, false}) {
            TestApp::Options o = drawingApp(&art_, 16, 16);
            // Only the setup hook is dropped; the art folder and other options stay the same, so a
            // differing result comes from the missing service.
            if (!drawing) o.setup = nullptr;
            TestApp t(o);
            bool loaded = t.loadSceneText(std::string(R"({"objects": [{"name": "S", "components": [{"type": "SpriteRenderer", )") +
                                          c.values + "}]}]}");
            std::string all = testing_support::errorText(t);
            // An empty expected text means the scene must load. An empty picture name is valid
            // that way, while the number 3 is an error.
            EXPECT_EQ(loaded, std::string(c.expected).empty()) << c.values << "\n" << all;
            if (!loaded) {
                EXPECT_NE(all.find(c.expected), std::string::npos) << all;
            }
        }
    }
}

TEST(PictureField, GameClassesHoldPicturesByName) {
    struct Holder : host::Behaviour {
        Picture Shuriken;
        static void describe(host::Fields<Holder>& f) { f.field("Shuriken", &Holder::Shuriken); }
    };
    ArtFolder art({std::pair<std::string, std::string>("hero", kSheet)});
    TestApp::Options o = drawingApp(&art, 16, 16);
    // The scene names the class by this string, so it must be registered before the scene text is
    // loaded.
    o.registerClasses = [](host::ClassRegistry& r) { r.add<Holder>("Holder"); };
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "H", "components": [{"type": "Holder", "Shuriken": "hero/corner"}]}]})"));
    EXPECT_EQ(t.component<Holder>("H")->Shuriken.name(), "hero/corner");
}

}  // namespace
