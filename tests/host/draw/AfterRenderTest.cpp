#include <gtest/gtest.h>

#include "host/core/Behaviour.h"
#include "host/draw/Camera.h"
#include "host/draw/RenderTarget.h"
#include "host/draw/SpriteRenderer.h"
#include "support/DrawTestKit.h"

using host::RenderTarget;
using host::ScreenImage;
using testing_support::ArtFolder;
using testing_support::drawingApp;
using testing_support::rgb;
using testing_support::screenOf;
using testing_support::TestApp;

namespace {

const char* kSheet = R"(palette
w #ffffff

frame white
ww
ww
)";

// Shrinks the camera's picture to `width` x `height` and enlarges it back over the
// destination: a hook that uses all the service offers one (temporary targets, both
// samplings, the destination), with switches to misuse it.
struct Pixelate : host::Behaviour {
    int width = 8, height = 8;
    bool point = true;
    bool release = true;
    bool readDestination = false;
    void afterRender(RenderTarget& source, RenderTarget& destination) override {
        host::RenderTargets& targets = source.targets();
        RenderTarget& small = targets.getTemporary(width, height, -1);
        small.setPointSampling(point);
        source.setPointSampling(point);
        targets.blit(source, small);
        targets.blit(small, destination);
        if (readDestination) targets.blit(destination, small);
        if (release) targets.releaseTemporary(small);
    }
};

// A 64 x 64 screen, 8 screen pixels to an art pixel, a white 2 x 2 picture half an art
// pixel off the grid.
class AfterRender : public testing::Test {
protected:
    AfterRender() : art_({std::pair<std::string, std::string>("t", kSheet)}), t_(drawingApp(&art_, 64, 64)) {
        auto& cam = t_.app().createObject("Camera");
        camera_ = &cam.add<host::Camera>();
        camera_->setOrthographicSize(0.125f);
        camera_->setBackgroundColor({0, 0, 0, 1});
        auto& s = t_.app().createObject("Square");
        s.transform().setPosition({1.0f / 64, 0, 0});
        std::string err;
        s.add<host::SpriteRenderer>().setPicture(host::findPicture(t_.app(), "t/white", err));
    }
    Pixelate& pixelate() { return camera_->object().add<Pixelate>(); }
    ScreenImage frame() {
        t_.step();
        return screenOf(t_);
    }
    // Whether every 8 x 8 block of the screen is one colour.
    static bool blocky(const ScreenImage& img) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (!(img.at(x, y) == img.at(x - x % 8, y - y % 8))) return false;
        return true;
    }

    ArtFolder art_;
    TestApp t_;
    host::Camera* camera_;
};

TEST_F(AfterRender, WithoutAHookThePictureGoesToTheScreenUnchanged) {
    ScreenImage img = frame();
    EXPECT_EQ(img.at(28, 32), rgb(0xffffff));
    EXPECT_EQ(img.at(27, 32), rgb(0x000000));
    EXPECT_EQ(img.at(43, 32), rgb(0xffffff));
    EXPECT_EQ(img.at(44, 32), rgb(0x000000));
    EXPECT_FALSE(blocky(img));
}

TEST_F(AfterRender, ATemporaryTargetWithPointSamplingGivesCrispBlocks) {
    pixelate();
    ScreenImage img = frame();
    EXPECT_TRUE(blocky(img));
    int white = 0;
    for (int x = 0; x < 64; x += 8) white += img.at(x, 32) == rgb(0xffffff) ? 1 : 0;
    EXPECT_EQ(white, 2);  // the square is two art pixels wide, now on the grid
    for (int x = 0; x < 64; ++x) {
        ScreenImage::Pixel p = img.at(x, 32);
        EXPECT_TRUE(p == rgb(0xffffff) || p == rgb(0x000000)) << x;
    }
}

TEST_F(AfterRender, BilinearSamplingBlursTheEnlargement) {
    pixelate().point = false;
    ScreenImage img = frame();
    int between = 0;
    for (int x = 0; x < 64; ++x)
        if (img.at(x, 32).r > 20 && img.at(x, 32).r < 235) ++between;
    EXPECT_GT(between, 4);
}

TEST_F(AfterRender, TheDestinationIsTheCamerasViewportOnly) {
    camera_->setViewport({0.5f, 0, 0.5f, 1});  // the right half of the screen
    camera_->setBackgroundColor({0, 0, 1, 1});
    Pixelate& p = pixelate();
    p.width = 1;  // one sample of the whole picture, spread over the viewport
    p.height = 1;
    ScreenImage img = frame();
    EXPECT_EQ(img.at(10, 10), rgb(0x000000));
    EXPECT_EQ(img.at(31, 63), rgb(0x000000));
    EXPECT_EQ(img.at(32, 0), img.at(63, 63));
    EXPECT_NE(img.at(32, 0), rgb(0x000000));
}

TEST_F(AfterRender, TargetsOfNoSizeAndKeptTargetsDoNoHarm) {
    Pixelate& p = pixelate();
    p.width = 0;  // a screen smaller than the art asks for this
    p.height = -3;
    p.release = false;
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(t_.log().countContaining("kept a temporary render target"), 1u);
    EXPECT_TRUE(t_.errors().empty());
    p.readDestination = true;  // the screen cannot be read back
    frame();
    frame();
    EXPECT_EQ(t_.errors().size(), 1u);
}

}  // namespace

namespace {

struct SourceSize : host::Behaviour {
    int width = 0, height = 0;
    void afterRender(RenderTarget& source, RenderTarget& destination) override {
        width = source.width();
        height = source.height();
        source.targets().blit(source, destination);
    }
};

// A pixelated camera draws at its art resolution only when the viewport is the same whole
// multiple of it both ways; otherwise at the viewport's size, as any camera.
TEST(PixelatedCamera, DrawsAtTheArtResolutionOnlyWhenTheViewportIsAWholeMultiple) {
    ArtFolder art({std::pair<std::string, std::string>("t", kSheet)});
    struct Case {
        int width, height;
        int sourceWidth, sourceHeight;
    };
    for (const Case& c : {Case{0, 0, 64, 64}, Case{8, 8, 8, 8}, Case{16, 16, 16, 16}, Case{64, 64, 64, 64},
                          Case{16, 8, 64, 64}, Case{10, 10, 64, 64}, Case{128, 128, 64, 64}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TestApp t(drawingApp(&art, 64, 64));
        auto& cam = t.app().createObject("Camera");
        cam.add<host::Camera>().setPixelation(c.width, c.height);
        auto& hook = cam.add<SourceSize>();
        t.step();
        EXPECT_EQ(hook.width, c.sourceWidth);
        EXPECT_EQ(hook.height, c.sourceHeight);
    }
}

}  // namespace
