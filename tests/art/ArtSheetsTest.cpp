// The game's art sheets: each source builds with the art tool, and every picture that
// scenes, templates and game classes name is in its sheet's index with the size, pivot
// and scale it was drawn for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "host/draw/Picture.h"
#include "support/ArtTestSupport.h"

using testing_support::gameArtApp;
using testing_support::gameArtFolder;
using testing_support::readGameSheet;
using testing_support::TempFolder;
using testing_support::TestApp;

namespace {

// Holds the game's art to a table of promises and to rules about its pixels. promisedPictures()
// lists names with size limits, scale and a kind of pivot, and the PromisedPicture test runs once
// per entry, with the Pivot value choosing which pivot checks apply. The other tests work on whole
// sheets or groups of frames: they run the art tool, check the tile grid, compare frame sizes and
// read source pixels. Sizes, positions and pivots come from host::findPicture(), while the pixels
// come from readGameSheet().
enum class Pivot { Feet, Centre, Inside, Ground };

// One expected picture. The size limits are inclusive, so equal minimum and maximum values demand
// an exact size.
struct Promised {
    std::string name;  // "sheet/frame"
    int minWidth, maxWidth, minHeight, maxHeight;
    float pixelsPerUnit;
    Pivot pivot;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Promised.
// Failure messages then show the picture's name instead of the raw bytes of the struct.
void PrintTo(const Promised& p, std::ostream* os) { *os << p.name; }

// Called while gtest registers the tests, before any of them runs, so it builds the list from
// constants alone and needs no app.
std::vector<Promised> promisedPictures() {
    std::vector<Promised> all;
    // The limits go in as least and greatest width, then least and greatest height.
    auto add = [&](const std::string& name, int w0, int w1, int h0, int h1, float ppu, Pivot pivot) {
        all.push_back({name, w0, w1, h0, h1, ppu, pivot});
    };
    // The player at four times the art scale: about 32 pixels tall standing, centred on
    // its body.
    for (int i = 0; i < 4; ++i) add("player/idle_" + std::to_string(i), 24, 24, 32, 32, 128, Pivot::Centre);
    for (int i = 0; i < 6; ++i) add("player/run_" + std::to_string(i), 24, 24, 32, 32, 128, Pivot::Centre);
    add("player/jump_0", 24, 24, 32, 32, 128, Pivot::Centre);
    add("player/fall_0", 24, 24, 32, 32, 128, Pivot::Centre);
    // The slide may be wider than the other poses, which is why it is missing from the player's
    // run in FramesOfOneAnimationShareTheirSize.
    add("player/slide_0", 24, 32, 32, 32, 128, Pivot::Centre);  // 16 tall once squashed

    const char* weapons[] = {"assault_rifle", "shotgun",     "uzi",     "shuriken",    "scoped_ar",
                             "pistol",        "mini_sniper", "minigun", "holy_banana", "nine_to_five"};
    for (const char* w : weapons) {
        // The shuriken spins, so it has to turn about its middle; the other weapons pivot at a
        // grip. Making a std::string compares the text, where comparing the two pointers would
        // compare addresses.
        bool turns = std::string(w) == "shuriken";
        add(std::string("weapons/") + w, 9, 24, 6, 18, 32, turns ? Pivot::Centre : Pivot::Inside);
        add(std::string("weapons/banner_") + w, 48, 48, 36, 36, 32, Pivot::Centre);
    }

    add("projectiles/shuriken_0", 7, 10, 7, 10, 32, Pivot::Centre);
    add("projectiles/shuriken_1", 7, 10, 7, 10, 32, Pivot::Centre);
    add("projectiles/bullet", 5, 8, 2, 4, 32, Pivot::Centre);
    add("projectiles/banana", 8, 12, 5, 10, 32, Pivot::Centre);
    add("projectiles/bolt", 6, 14, 4, 10, 32, Pivot::Centre);

    for (int i = 0; i < 4; ++i) add("effects/impact_" + std::to_string(i), 10, 14, 10, 14, 32, Pivot::Centre);
    for (int i = 0; i < 3; ++i) add("effects/spark_" + std::to_string(i), 6, 10, 6, 10, 32, Pivot::Centre);
    for (int i = 0; i < 3; ++i) add("effects/dust_" + std::to_string(i), 10, 24, 4, 10, 32, Pivot::Centre);

    // Both dummies stand on their pivot, so swapping one for the other on a hit keeps the feet in
    // place.
    add("targets/practice_dummy", 12, 20, 26, 30, 32, Pivot::Feet);
    add("targets/practice_dummy_hit", 12, 20, 26, 30, 32, Pivot::Feet);

    const char* tiles[] = {"floor_top",  "floor",     "wall",         "wall_back",   "wall_back_rail", "pillar",
                           "ledge_left", "ledge_middle", "ledge_right", "beam_left", "beam",        "beam_right",
                           "lantern_0",  "lantern_1", "rack_left",    "rack_right",  "banner_top",     "banner_bottom",
                           "shoji_top",  "shoji_bottom"};
    // Tiles have one exact size, which the grid test below relies on as well.
    for (const char* t : tiles) add(std::string("dojo/") + t, 16, 16, 16, 16, 32, Pivot::Centre);

    add("hud/heart", 10, 14, 9, 13, 32, Pivot::Centre);
    add("hud/coin", 8, 13, 8, 13, 32, Pivot::Centre);
    add("hud/ammo", 5, 10, 5, 10, 32, Pivot::Centre);
    for (const char* icon : {"icon_jump", "icon_fire", "icon_throw", "icon_switch", "icon_pause"})
        add(std::string("hud/") + icon, 16, 16, 16, 16, 32, Pivot::Centre);
    add("hud/aim", 9, 17, 9, 17, 32, Pivot::Centre);

    // The enemies stand on their feet. A pose that reaches forward is drawn wider than the
    // body, with its pivot still on the ground under the feet.
    struct Kind {
        // The limits are for the body frames. The poses are the extra frames, which may be wider.
        const char* name;
        int w0, w1, h0, h1;
        bool walks;
        std::vector<const char*> poses;
    };
    const Kind kinds[] = {
        {"walker", 12, 16, 16, 20, true, {}},
        {"hopper", 12, 16, 12, 16, true, {"crouch", "jump"}},
        {"gunner", 14, 18, 20, 24, true, {"aim"}},
        {"thrower", 14, 18, 22, 26, true, {"throw"}},
        {"shinobi", 14, 18, 20, 24, true, {"lunge", "strike"}},
        {"brute", 20, 24, 26, 30, true, {"charge"}},
        {"turret", 16, 20, 18, 22, false, {"fire"}},
    };
    for (const Kind& k : kinds) {
        std::string kind = std::string("enemies/") + k.name + "_";
        // A kind that walks gets seven body frames, three here and four walking ones; the turret
        // gets just these three.
        std::vector<std::string> body = {"idle_0", "idle_1", "hit"};
        if (k.walks)
            for (int i = 0; i < 4; ++i) body.push_back("walk_" + std::to_string(i));
        for (const auto& f : body) add(kind + f, k.w0, k.w1, k.h0, k.h1, 32, Pivot::Feet);
        // Only the greatest width grows, so the gunner's "aim" may be 14 to 26 pixels wide where
        // its body is 14 to 18. Ground lets the pivot sit off the middle, since a reach to one
        // side moves the feet away from the picture's centre.
        for (const char* pose : k.poses) add(kind + pose, k.w0, k.w1 + 8, k.h0, k.h1, 32, Pivot::Ground);
    }

    add("enemy_shots/bullet", 5, 8, 5, 8, 32, Pivot::Centre);
    add("enemy_shots/skull_0", 8, 10, 8, 10, 32, Pivot::Centre);
    add("enemy_shots/skull_1", 8, 10, 8, 10, 32, Pivot::Centre);
    add("enemy_shots/grave_left", 8, 10, 10, 12, 32, Pivot::Centre);
    add("enemy_shots/grave_right", 8, 10, 10, 12, 32, Pivot::Centre);
    add("enemy_shots/laser_cyan", 10, 14, 3, 5, 32, Pivot::Centre);
    add("enemy_shots/laser_magenta", 8, 12, 4, 6, 32, Pivot::Centre);
    // Five shots with four frames each give twenty names, such as
    // "enemy_shots/laser_cyan_impact_3".
    for (const char* shot : {"bullet", "skull", "grave", "laser_cyan", "laser_magenta"})
        for (int i = 0; i < 4; ++i)
            add(std::string("enemy_shots/") + shot + "_impact_" + std::to_string(i), 10, 12, 10, 12, 32, Pivot::Centre);
    for (int i = 0; i < 5; ++i) {
        add("enemy_shots/death_" + std::to_string(i), 22, 26, 22, 26, 32, Pivot::Centre);
        add("enemy_shots/death_spirit_" + std::to_string(i), 22, 26, 22, 26, 32, Pivot::Centre);
    }
    add("enemy_shots/notice_0", 8, 10, 10, 12, 32, Pivot::Centre);
    add("enemy_shots/notice_1", 8, 10, 10, 12, 32, Pivot::Centre);

    for (int i = 0; i < 3; ++i) add("hazards/sword_" + std::to_string(i), 14, 18, 14, 18, 32, Pivot::Centre);
    add("hazards/sword_laser", 12, 16, 4, 6, 32, Pivot::Centre);
    add("hazards/switch_idle", 14, 18, 14, 18, 32, Pivot::Centre);
    add("hazards/switch_hit", 14, 18, 14, 18, 32, Pivot::Centre);
    add("hazards/gate_locked", 16, 16, 48, 48, 32, Pivot::Centre);  // one tile wide, three tall
    add("hazards/gate_open", 16, 16, 48, 48, 32, Pivot::Centre);
    // The pads are half a tile tall and pivot at the bottom, so they lie on the ground at their
    // position.
    add("hazards/launch_pad_idle", 16, 16, 8, 8, 32, Pivot::Feet);
    add("hazards/launch_pad_launch", 16, 16, 8, 8, 32, Pivot::Feet);
    for (int i = 0; i < 3; ++i) add("hazards/mover_" + std::to_string(i), 10, 14, 10, 14, 32, Pivot::Centre);

    // The pickups hang or lie where their shapes are: centred on them.
    for (int i = 0; i < 3; ++i) {
        add("pickups/chest_" + std::to_string(i), 13, 15, 11, 13, 32, Pivot::Centre);
        add("pickups/pouch_" + std::to_string(i), 8, 10, 9, 11, 32, Pivot::Centre);
        add("pickups/cache_" + std::to_string(i), 15, 17, 13, 15, 32, Pivot::Centre);
    }
    for (int i = 0; i < 4; ++i) add("pickups/burst_" + std::to_string(i), 15, 19, 15, 19, 32, Pivot::Centre);

    // The logo has some room to change, but the backdrop after it is fixed. Its 180 rows need 320
    // columns at 16:9 and 420 at 21:9, so a width of 432 leaves 56 spare columns on each side of
    // the first and 6 on each side of the second.
    add("title/logo", 180, 220, 40, 90, 32, Pivot::Centre);
    // One 16:9 screen and more sky and hills at the sides, for phones up to 21:9.
    add("title/title_back", 432, 432, 180, 180, 32, Pivot::Centre);
    add("transition/wipe", 8, 64, 8, 64, 32, Pivot::Centre);
    add("transition/shuriken_big", 32, 80, 32, 80, 32, Pivot::Centre);
    return all;
}

// Empty on purpose: the base class supplies GetParam(), and each test builds its own app.
class PromisedPicture : public testing::TestWithParam<Promised> {};

TEST_P(PromisedPicture, IsInItsSheetWithItsSizePivotAndScale) {
    const Promised& p = GetParam();
    TestApp t(gameArtApp());
    std::string error;
    host::Picture pic = host::findPicture(t.app(), p.name, error);
    // Fatal, because the checks below read from the picture. The message is the reason that
    // findPicture() wrote into error.
    ASSERT_TRUE(pic) << error;
    EXPECT_GE(pic.width(), p.minWidth);
    EXPECT_LE(pic.width(), p.maxWidth);
    EXPECT_GE(pic.height(), p.minHeight);
    EXPECT_LE(pic.height(), p.maxHeight);
    EXPECT_EQ(pic.pixelsPerUnit(), p.pixelsPerUnit);
    // Pivots are fractions of the picture's size, with y at 0 on the bottom edge. There is no
    // default case, so a compiler can warn when a new Pivot value lacks its checks.
    switch (p.pivot) {
        // The middle of the bottom edge.
        case Pivot::Feet:
            EXPECT_FLOAT_EQ(pic.pivot().x, 0.5f);
            EXPECT_FLOAT_EQ(pic.pivot().y, 0.0f);
            break;
        case Pivot::Centre:
            EXPECT_FLOAT_EQ(pic.pivot().x, 0.5f);
            EXPECT_FLOAT_EQ(pic.pivot().y, 0.5f);
            break;
        case Pivot::Ground:  // on the bottom edge, inside the picture
            EXPECT_GT(pic.pivot().x, 0.0f);
            EXPECT_LT(pic.pivot().x, 1.0f);
            EXPECT_FLOAT_EQ(pic.pivot().y, 0.0f);
            break;
        case Pivot::Inside:  // a grip: on the picture, towards its back end
            // The limits are strict: a grip 4 pixels into a 16 pixel picture gives 0.25 and
            // passes, while one at the exact middle or on an edge fails.
            EXPECT_GT(pic.pivot().x, 0.0f);
            EXPECT_LT(pic.pivot().x, 0.5f);
            EXPECT_GT(pic.pivot().y, 0.0f);
            EXPECT_LT(pic.pivot().y, 1.0f);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Art, PromisedPicture, testing::ValuesIn(promisedPictures()),
                         [](const testing::TestParamInfo<Promised>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so "player/idle_0" becomes "player_idle_0". The results must also
                             // be unique: listing a picture twice, or two names that differ only
                             // in slash against underscore, stops the program at registration.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == '/') c = '_';
                             return n;
                         });

TEST(ArtSheets, EverySourceBuildsWithTheArtTool) {
    TempFolder out;
    std::vector<std::string> sheets;
    // Collects all sources into one command, with the output going to a temporary folder. Paths
    // are not quoted, so they must not contain spaces.
    std::string cmd = std::string(POCKET_ART_TOOL) + " --out " + out.path;
    for (const auto& e : std::filesystem::directory_iterator(gameArtFolder())) {
        // The folder may hold other files too; only the .txt ones are handed to the tool.
        if (e.path().extension() != ".txt") continue;
        sheets.push_back(e.path().stem().string());
        cmd += " " + e.path().string();
    }
    // The tool's messages go to a file so that the test can read them back after the run.
    cmd += " 2>" + out.path + "/errors.txt";
    // With no sources found, the loop over the sheets below would check nothing.
    ASSERT_FALSE(sheets.empty());
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // Stricter than the exit status alone: a tool that succeeds but prints a warning fails here.
    EXPECT_EQ(testing_support::readTextFile(out.path + "/errors.txt"), "");
    // Every source yields two files under its own name, so "player" gives player.png and
    // player.pictures.json.
    for (const auto& s : sheets) {
        EXPECT_TRUE(std::filesystem::exists(out.path + "/" + s + ".png")) << s;
        EXPECT_TRUE(std::filesystem::exists(out.path + "/" + s + ".pictures.json")) << s;
    }
}

// A map editor reads the dojo's sheet as a tile set: every tile has to sit on one regular
// grid (one pixel of margin, two between tiles).
TEST(ArtSheets, TheDojoSheetIsARegularGridOfTiles) {
    TestApp t(gameArtApp());
    art::SheetSource sheet;
    std::vector<std::string> errors;
    ASSERT_TRUE(readGameSheet("dojo", sheet, errors)) << testing::PrintToString(errors);
    std::string error;
    // The frame names come from the source, so a newly drawn tile is checked without being listed
    // here.
    for (const auto& f : sheet.frames) {
        host::Picture pic = host::findPicture(t.app(), "dojo/" + f.name, error);
        ASSERT_TRUE(pic) << error;
        EXPECT_EQ(pic.width(), 16) << f.name;
        EXPECT_EQ(pic.height(), 16) << f.name;
        // A tile of 16 pixels and a gap of 2 make a step of 18 after the margin of 1. Tiles
        // therefore start at 1, 19, 37 and so on; one at 20 would leave a remainder of 1.
        EXPECT_EQ((pic.data()->x - 1) % 18, 0) << f.name;
        EXPECT_EQ((pic.data()->y - 1) % 18, 0) << f.name;
    }
}

// The slide is shown at half height, so its picture must survive losing every other row.
TEST(ArtSheets, TheSlideIsDrawnWithEveryRowTwice) {
    art::SheetSource sheet;
    std::vector<std::string> errors;
    ASSERT_TRUE(readGameSheet("player", sheet, errors)) << testing::PrintToString(errors);
    // Points into sheet.frames, so the sheet has to stay unchanged while this is in use.
    const art::FrameSource* slide = nullptr;
    for (const auto& f : sheet.frames)
        if (f.name == "slide_0") slide = &f;
    ASSERT_NE(slide, nullptr);
    // The loop reads rows in pairs. With an odd height the last pair would reach past the end of
    // the pixels.
    ASSERT_EQ(slide->height % 2, 0);
    for (int y = 0; y < slide->height; y += 2) {
        for (int x = 0; x < slide->width; ++x) {
            // Pixels are stored row by row. In a frame 24 wide, column 5 of row 2 is index 53, and
            // the pixel right below it is 77.
            std::size_t upper = static_cast<std::size_t>(y * slide->width + x);
            std::size_t lower = upper + static_cast<std::size_t>(slide->width);
            // Fatal, so one shifted row gives a single message instead of one for each pixel.
            ASSERT_EQ(slide->pixels[upper], slide->pixels[lower]) << "rows " << y << " and " << y + 1 << ", column " << x;
        }
    }
}

// Frames shown in turn by one animation must line up: same size, so the centre or the
// feet stay put from one frame to the next.
TEST(ArtSheets, FramesOfOneAnimationShareTheirSize) {
    TestApp t(gameArtApp());
    // Each inner list is a group whose first picture sets the size for the rest, so no list may be
    // empty.
    std::vector<std::vector<std::string>> runs = {
        {"player/idle_0", "player/idle_1", "player/idle_2", "player/idle_3", "player/run_0", "player/run_1",
         "player/run_2", "player/run_3", "player/run_4", "player/run_5", "player/jump_0", "player/fall_0"},
        {"projectiles/shuriken_0", "projectiles/shuriken_1"},
        {"effects/impact_0", "effects/impact_1", "effects/impact_2", "effects/impact_3"},
        {"effects/spark_0", "effects/spark_1", "effects/spark_2"},
        {"effects/dust_0", "effects/dust_1", "effects/dust_2"},
        {"targets/practice_dummy", "targets/practice_dummy_hit"},
        {"enemy_shots/skull_0", "enemy_shots/skull_1"},
        {"enemy_shots/grave_left", "enemy_shots/grave_right"},
        {"enemy_shots/notice_0", "enemy_shots/notice_1"},
        {"hazards/sword_0", "hazards/sword_1", "hazards/sword_2"},
        {"hazards/switch_idle", "hazards/switch_hit"},
        {"hazards/gate_locked", "hazards/gate_open"},  // the open gate fills the same doorway
        {"hazards/launch_pad_idle", "hazards/launch_pad_launch"},
        {"hazards/mover_0", "hazards/mover_1", "hazards/mover_2"},
    };
    auto numbered = [](const std::string& stem, int count) {
        std::vector<std::string> run;
        for (int i = 0; i < count; ++i) run.push_back(stem + std::to_string(i));
        return run;
    };
    for (const char* shot : {"bullet", "skull", "grave", "laser_cyan", "laser_magenta"})
        runs.push_back(numbered(std::string("enemy_shots/") + shot + "_impact_", 4));
    runs.push_back(numbered("enemy_shots/death_", 5));
    runs.push_back(numbered("enemy_shots/death_spirit_", 5));
    // An enemy's standing, walking and flashing frames swap in place.
    for (const char* kind : {"walker", "hopper", "gunner", "thrower", "shinobi", "brute"}) {
        std::string stem = std::string("enemies/") + kind + "_";
        // Four walking frames, two idle ones and the hit make seven. Poses such as "aim" are left
        // out, because promisedPictures() lets them be wider than the body.
        std::vector<std::string> run = numbered(stem + "walk_", 4);
        for (const char* f : {"idle_0", "idle_1", "hit"}) run.push_back(stem + f);
        runs.push_back(run);
    }
    // The turret has no walking frames, so it gets a run of its own. Its "fire" pose is included,
    // which holds it to the idle size even though the table would allow it to be up to 8 pixels
    // wider.
    runs.push_back({"enemies/turret_idle_0", "enemies/turret_idle_1", "enemies/turret_fire", "enemies/turret_hit"});
    std::string error;
    for (const auto& run : runs) {
        // Loaded once per run as the measure for the others. It is also compared with itself in
        // the loop, which does no harm.
        host::Picture first = host::findPicture(t.app(), run[0], error);
        ASSERT_TRUE(first) << error;
        for (const auto& name : run) {
            host::Picture pic = host::findPicture(t.app(), name, error);
            ASSERT_TRUE(pic) << error;
            EXPECT_EQ(pic.width(), first.width()) << name << " against " << run[0];
            EXPECT_EQ(pic.height(), first.height()) << name << " against " << run[0];
        }
    }
}

// The wipe covers the screen: it must hide everything behind it, in the darkest colour;
// the title's night scene and the smith's stall fill the screen edge to edge.
TEST(ArtSheets, CoveringPicturesHaveNoSeeThroughPixels) {
    struct Case {
        const char* sheet;
        const char* frame;
        bool onlyInk;
    } cases[] = {{"transition", "wipe", true}, {"title", "title_back", false}, {"shop", "stall", false}};
    // The stall has no entry in promisedPictures(), so here only its presence and its opaque
    // pixels are checked, not its size.
    for (const Case& c : cases) {
        art::SheetSource sheet;
        std::vector<std::string> errors;
        ASSERT_TRUE(readGameSheet(c.sheet, sheet, errors)) << testing::PrintToString(errors);
        const art::FrameSource* frame = nullptr;
        for (const auto& f : sheet.frames) {
            if (f.name == c.frame) frame = &f;
        }
        // A renamed or removed frame stops the test here, before the pointer is used.
        ASSERT_NE(frame, nullptr) << c.frame;
        for (const art::Rgba& p : frame->pixels) {
            // Full opacity is asked of every pixel, as even a slightly transparent one would let
            // the scene behind show through.
            ASSERT_EQ(p.a, 255) << c.frame;
            if (c.onlyInk) {
                // Only the wipe has to be one flat colour; the title scene and the stall may use
                // any colours as long as they are opaque.
                ASSERT_EQ(p, (art::Rgba{0x1a, 0x14, 0x23, 255})) << c.frame;
            }
        }
    }
}

}  // namespace
