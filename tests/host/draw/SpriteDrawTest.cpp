#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "host/core/PoseInterpolation.h"
#include "host/draw/Camera.h"
#include "host/draw/SpriteRenderer.h"
#include "support/DrawTestKit.h"

using host::Picture;
using host::ScreenImage;
using host::SpriteRenderer;
using host::Vec3;
using testing_support::ArtFolder;
using testing_support::drawingApp;
using testing_support::rgb;
using testing_support::screenOf;
using testing_support::TestApp;

namespace {

// Four colours in the four corners, so every turn and mirror shows; and a white square.
const char* kSheet = R"(palette
. none
r #ff0000
g #00ff00
b #0000ff
w #ffffff

frame quad
rg
bw

frame bar pivot 0 0
rggg

frame white
ww
ww
)";

const ScreenImage::Pixel kRed = rgb(0xff0000), kGreen = rgb(0x00ff00), kBlue = rgb(0x0000ff), kWhite = rgb(0xffffff),
                         kBlack = rgb(0x000000);

// A 64 x 64 screen where one art pixel (1/32 unit) is 8 x 8 screen pixels and the world's
// origin is the screen's centre.
class SpriteDraw : public testing::Test {
protected:
    SpriteDraw() : art_({std::pair<std::string, std::string>("test", kSheet)}), t_(drawingApp(&art_, 64, 64)) {
        EXPECT_TRUE(art_.errors().empty());
        auto& cam = t_.app().createObject("Camera").add<host::Camera>();
        cam.setOrthographicSize(0.125f);
        cam.setBackgroundColor({0, 0, 0, 1});
        camera_ = &cam;
    }

    Picture picture(const std::string& frame) {
        std::string err;
        Picture p = host::findPicture(t_.app(), "test/" + frame, err);
        EXPECT_TRUE(p) << err;
        return p;
    }

    SpriteRenderer& sprite(const char* name, Vec3 at = {}, host::Object* parent = nullptr) {
        auto& o = t_.app().createObject(name, parent);
        o.transform().setLocalPosition(at);
        auto& r = o.add<SpriteRenderer>();
        r.setPicture(picture(name));
        return r;
    }

    ScreenImage frame() {
        t_.step();
        return screenOf(t_);
    }

    ArtFolder art_;
    TestApp t_;
    host::Camera* camera_ = nullptr;
};

TEST_F(SpriteDraw, TurnsAndMirrorsFollowTheTransform) {
    struct Case {
        const char* what;
        Vec3 scale;
        float degrees;
        Vec3 parentScale;
        ScreenImage::Pixel topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"as drawn", {1, 1, 1}, 0, {1, 1, 1}, kRed, kGreen, kBlue, kWhite},
        {"mirrored", {-1, 1, 1}, 0, {1, 1, 1}, kGreen, kRed, kWhite, kBlue},
        {"upside down", {1, -1, 1}, 0, {1, 1, 1}, kBlue, kWhite, kRed, kGreen},
        {"turned a quarter anticlockwise", {1, 1, 1}, 90, {1, 1, 1}, kGreen, kWhite, kRed, kBlue},
        {"mirrored, then turned", {-1, 1, 1}, 90, {1, 1, 1}, kRed, kBlue, kGreen, kWhite},
        {"turned half round", {1, 1, 1}, 180, {1, 1, 1}, kWhite, kBlue, kGreen, kRed},
        {"mirrored by its parent", {1, 1, 1}, 0, {-1, 1, 1}, kGreen, kRed, kWhite, kBlue},
    };
    auto& parent = t_.app().createObject("Parent");
    SpriteRenderer& s = sprite("quad", {}, &parent);
    for (const Case& c : cases) {
        parent.transform().setLocalScale(c.parentScale);
        s.object().transform().setLocalScale(c.scale);
        s.object().transform().setLocalRotation(c.degrees);
        ScreenImage img = frame();
        // The 2 x 2 picture covers 24..40 on both axes; sample the middle of each quarter.
        EXPECT_EQ(img.at(28, 28), c.topLeft) << c.what;
        EXPECT_EQ(img.at(35, 28), c.topRight) << c.what;
        EXPECT_EQ(img.at(28, 35), c.bottomLeft) << c.what;
        EXPECT_EQ(img.at(35, 35), c.bottomRight) << c.what;
        EXPECT_EQ(img.at(20, 20), kBlack) << c.what;
        EXPECT_EQ(img.at(43, 43), kBlack) << c.what;
    }
}

TEST_F(SpriteDraw, FlipXMirrorsThePictureOnTopOfTheScale) {
    SpriteRenderer& s = sprite("quad");
    struct Case {
        float scaleX;
        bool flip;
        ScreenImage::Pixel topLeft;
    };
    for (Case c : {Case{1, true, kGreen}, Case{-1, true, kRed}, Case{-1, false, kGreen}, Case{1, false, kRed}}) {
        s.object().transform().setLocalScale({c.scaleX, 1, 1});
        s.setFlipX(c.flip);
        EXPECT_EQ(frame().at(28, 28), c.topLeft) << c.scaleX << " " << c.flip;
    }
}

TEST_F(SpriteDraw, ThePivotIsWhereThePictureStandsAndTurns) {
    SpriteRenderer& s = sprite("bar");  // 4 x 1, pivot at its bottom-left corner
    ScreenImage img = frame();
    EXPECT_EQ(img.at(33, 28), kRed);    // first pixel right of the origin, above it
    EXPECT_EQ(img.at(60, 28), kGreen);  // last pixel ends at the screen's edge
    EXPECT_EQ(img.at(31, 28), kBlack);
    EXPECT_EQ(img.at(33, 33), kBlack);
    s.object().transform().setLocalRotation(90);  // now it stands up from the origin
    img = frame();
    EXPECT_EQ(img.at(28, 28), kRed);
    EXPECT_EQ(img.at(28, 4), kGreen);
    EXPECT_EQ(img.at(36, 28), kBlack);
    s.object().transform().setLocalRotation(0);
    s.object().transform().setLocalScale({-1, 1, 1});  // facing left: it reaches left from the origin
    img = frame();
    EXPECT_EQ(img.at(30, 28), kRed);
    EXPECT_EQ(img.at(3, 28), kGreen);
    EXPECT_EQ(img.at(33, 28), kBlack);
}

TEST_F(SpriteDraw, TheOffsetMovesThePivotInTheObjectsOwnUnits) {
    // One art pixel is 1/32 unit: an offset of 1/16 moves the picture by 2 art pixels,
    // 16 screen pixels, turned, scaled and mirrored with the object.
    SpriteRenderer& s = sprite("bar");  // 4 x 1, pivot at its bottom-left corner
    struct Case {
        const char* what;
        Vec3 scale;
        float degrees;
        int redX, redY;  // where the bar's first (red) pixel lands now
    } cases[] = {
        {"up", {1, 1, 1}, 0, 33, 12},
        {"up, twice as wide: the offset is not stretched sideways", {2, 1, 1}, 0, 47, 12},
        {"up, half as tall: the offset shrinks with the object", {1, 0.5f, 1}, 0, 33, 22},
        {"mirrored: the offset stays up, the bar reaches left", {-1, 1, 1}, 0, 30, 12},
        {"turned a quarter: the offset points left", {1, 1, 1}, 90, 12, 28},
    };
    s.setOffset({0, 1.0f / 16});
    for (const Case& c : cases) {
        s.object().transform().setLocalScale(c.scale);
        s.object().transform().setLocalRotation(c.degrees);
        ScreenImage img = frame();
        EXPECT_EQ(img.at(c.redX, c.redY), kRed) << c.what;
        EXPECT_EQ(img.at(33, 28), kBlack) << c.what << ": nothing is left at the object's own position";
    }
}

TEST_F(SpriteDraw, LayersThenOrderThenDepthThenAgeDecideWhatIsOnTop) {
    std::vector<host::DataValue> layers{host::DataValue::string("Back"), host::DataValue::string("Default"),
                                        host::DataValue::string("Front")};
    t_.app().settings().set("draw.sortingLayers", host::DataValue::array(layers));
    struct Case {
        const char* what;
        const char* firstLayer;
        int firstOrder;
        float firstZ;
        const char* secondLayer;
        int secondOrder;
        float secondZ;
        bool firstOnTop;
    } cases[] = {
        {"later layer", "Front", 0, 0, "Default", 9, 0, true},
        {"earlier layer", "Back", 9, 0, "Default", 0, 0, false},
        {"higher order", "Default", 3, 0, "Default", 2, 0, true},
        {"nearer", "Default", 0, -1, "Default", 0, 0, true},
        {"same: the later one", "Default", 0, 0, "Default", 0, 0, false},
    };
    for (const Case& c : cases) {
        SpriteRenderer& first = sprite("white", {0, 0, c.firstZ});
        SpriteRenderer& second = sprite("white", {0, 0, c.secondZ});
        first.setColor({1, 0, 0, 1});
        second.setColor({0, 1, 0, 1});
        ASSERT_TRUE(first.setSortingLayerName(c.firstLayer));
        ASSERT_TRUE(second.setSortingLayerName(c.secondLayer));
        first.setOrderInLayer(c.firstOrder);
        second.setOrderInLayer(c.secondOrder);
        EXPECT_EQ(frame().at(32, 32), c.firstOnTop ? kRed : kGreen) << c.what;
        t_.app().remove(first.object());
        t_.app().remove(second.object());
    }
    EXPECT_FALSE(sprite("white").setSortingLayerName("Nowhere"));
    EXPECT_EQ(t_.errors().size(), 1u);
}

TEST_F(SpriteDraw, MovesInWholeArtPixelsAndFollowsTheCamera) {
    sprite("white", {2.0f / 32, 0, 0});  // two art pixels to the right
    ScreenImage img = frame();
    EXPECT_EQ(img.at(39, 32), kBlack);
    EXPECT_EQ(img.at(41, 32), kWhite);
    EXPECT_EQ(img.at(55, 32), kWhite);
    EXPECT_EQ(img.at(57, 32), kBlack);
    camera_->object().transform().setPosition({2.0f / 32, 1.0f / 32, -10});  // the world moves left and down
    img = frame();
    EXPECT_EQ(img.at(25, 40), kWhite);
    EXPECT_EQ(img.at(23, 40), kBlack);
    EXPECT_EQ(img.at(32, 22), kBlack);
}

TEST_F(SpriteDraw, ColourAndMaterialColourMultiplyThePicture) {
    SpriteRenderer& s = sprite("white");
    camera_->setBackgroundColor({0, 0, 1, 1});
    struct Case {
        host::Color color, material;
        ScreenImage::Pixel expected;
    } cases[] = {
        {{1, 1, 1, 1}, {1, 1, 1, 1}, kWhite},
        {{1, 0.5f, 0, 1}, {1, 1, 1, 1}, rgb(0xff8000)},
        {{1, 1, 1, 1}, {0.5f, 1, 1, 1}, rgb(0x80ffff)},
        {{1, 0.5f, 0, 1}, {0.5f, 1, 1, 1}, rgb(0x808000)},
        {{1, 1, 1, 0.5f}, {1, 1, 1, 1}, rgb(0x8080ff)},  // half way to the blue behind
        {{1, 1, 1, 1}, {1, 1, 1, 0}, kBlue},
    };
    for (const auto& c : cases) {
        s.setColor(c.color);
        s.setMaterialColor(c.material);
        ScreenImage::Pixel p = frame().at(32, 32);
        EXPECT_NEAR(p.r, c.expected.r, 2);
        EXPECT_NEAR(p.g, c.expected.g, 2);
        EXPECT_NEAR(p.b, c.expected.b, 2);
    }
}

TEST_F(SpriteDraw, NoPictureDrawsNothingAndAPictureCanBeSetAnyFrame) {
    SpriteRenderer& s = sprite("white");
    s.setPicture(nullptr);
    EXPECT_EQ(frame().at(32, 32), kBlack);
    s.setPicture(picture("quad"));
    EXPECT_EQ(frame().at(28, 28), kRed);
    s.object().setActive(false);
    EXPECT_EQ(frame().at(28, 28), kBlack);
    s.object().setActive(true);
    s.setEnabled(false);
    EXPECT_EQ(frame().at(28, 28), kBlack);
}

TEST_F(SpriteDraw, SharedMaterialsAreOneColourOwnOnesAreNot) {
    SpriteRenderer& a = sprite("white", {-0.09375f, 0, 0});
    SpriteRenderer& b = sprite("white", {0.09375f, 0, 0});
    SpriteRenderer& own = sprite("white", {0, 0.09375f, 0});
    a.setSharedMaterial(true);
    b.setSharedMaterial(true);
    a.setMaterialColor({1, 0, 0, 1});
    EXPECT_EQ(b.materialColor(), (host::Color{1, 0, 0, 1}));
    EXPECT_EQ(own.materialColor(), (host::Color{1, 1, 1, 1}));
    ScreenImage img = frame();
    EXPECT_EQ(img.at(8, 32), kRed);
    EXPECT_EQ(img.at(56, 32), kRed);
    EXPECT_EQ(img.at(32, 8), kWhite);
    // Leaving the shared material keeps the colour it had, as the renderer's own.
    b.setSharedMaterial(false);
    a.setMaterialColor({0, 1, 0, 1});
    EXPECT_EQ(b.materialColor(), (host::Color{1, 0, 0, 1}));
}

}  // namespace

namespace {

// Stands in for the physics service: one body whose smoothed pose differs from its transform.
struct FakeInterpolation : host::PoseInterpolation {
    const host::Object* body = nullptr;
    host::Vec2 position;
    float degrees = 0;
    bool drawPose(const host::Object& o, host::Vec2& p, float& r) const override {
        if (&o != body) return false;
        p = position;
        r = degrees;
        return true;
    }
};

TEST_F(SpriteDraw, BodiesAndWhatTheyCarryAreDrawnAtTheirSmoothedPose) {
    FakeInterpolation smooth;
    t_.app().exposeService<host::PoseInterpolation>(smooth);
    SpriteRenderer& body = sprite("white");
    SpriteRenderer& carried = sprite("quad", {2.0f / 32, 0, 0}, &body.object());
    smooth.body = &body.object();
    smooth.position = {-2.0f / 32, 1.0f / 32};  // two art pixels left, one up
    ScreenImage img = frame();
    // The body's square covers 8..24 across and 16..32 down; the quad sits right of it.
    EXPECT_EQ(img.at(9, 17), kWhite);
    EXPECT_EQ(img.at(23, 31), kWhite);
    EXPECT_EQ(img.at(28, 20), kRed);
    EXPECT_EQ(img.at(36, 28), kWhite);
    EXPECT_EQ(img.at(44, 20), kBlack);
    EXPECT_EQ(img.at(28, 36), kBlack);
    // What game code reads is still the simulated transform.
    EXPECT_EQ(body.object().transform().position(), (Vec3{0, 0, 0}));
    smooth.degrees = 180;
    img = frame();
    // Turned half round about the body, the quad is on its left, upside down; half of it
    // is off the screen.
    EXPECT_EQ(img.at(17, 20), kWhite);
    EXPECT_EQ(img.at(4, 20), kBlue);
    EXPECT_EQ(img.at(4, 28), kRed);
    EXPECT_EQ(img.at(28, 20), kBlack);
    (void)carried;
}

}  // namespace

// Scales and positions from runaway data or physics: a picture that cannot be drawn is
// left out, the rest of the frame is drawn, and no edge is cast to an int it does not fit.
TEST_F(SpriteDraw, RunawayScalesAndPositionsDrawWhatFitsAndSkipTheRest) {
    struct Case {
        const char* what;
        Vec3 scale;
        Vec3 position;
        float rotation;
        float cameraHalfHeight;
        ScreenImage::Pixel centre;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c : {Case{"scaled past any screen", {1e30f, 1e30f, 1}, {}, 0, 0.125f, kBlack},
                   Case{"scaled past any screen, turned", {1e30f, 1e30f, 1}, {}, 30, 0.125f, kBlack},
                   Case{"huge and far away", {1e20f, 1e20f, 1}, {1e30f, -1e30f, 0}, 0, 0.125f, kBlack},
                   Case{"under a camera zoomed in past any screen", {1, 1, 1}, {}, 0, 1e-30f, kBlack},
                   Case{"nowhere", {1, 1, 1}, {nan, nan, 0}, 0, 0.125f, kBlack},
                   Case{"at no depth", {1, 1, 1}, {0, 0, nan}, 0, 0.125f, kWhite}}) {
        SCOPED_TRACE(c.what);
        camera_->setOrthographicSize(c.cameraHalfHeight);
        SpriteRenderer& s = sprite("white", c.position);
        s.object().transform().setLocalScale(c.scale);
        s.object().transform().setLocalRotation(c.rotation);
        // Sprites at every other depth around it: the sort must still be able to order them.
        std::vector<host::Object*> crowd;
        for (int i = 0; i < 40; ++i) {
            SpriteRenderer& other = sprite("bar", {10, 10, static_cast<float>(i % 7)});
            crowd.push_back(&other.object());
        }
        EXPECT_EQ(frame().at(32, 32), c.centre);
        t_.app().remove(s.object());
        for (host::Object* o : crowd) t_.app().remove(*o);
        t_.step();
    }
}
