// The cost of drawing: 2,000 sprites on a 1920 x 1080 screen with the software renderer
// (what headless runs and screenshots use) and with OpenGL (what a window uses), and the
// after-render pixelation pass of the pixel-exact camera on its own.
//
// The GL cases need a display: run under Xvfb (DISPLAY set) or they use SDL's offscreen
// video driver through Mesa's EGL.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchScreen.h"
#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/data/SceneData.h"
#include "host/draw/Camera.h"
#include "host/draw/DrawSetup.h"
#include "host/draw/RenderTarget.h"
#include "host/draw/SpriteRenderer.h"
#include "host/window/Window.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// The pixel-exact camera's pass: down to the art's 320 x 180 and back up, point sampled.
struct Pixelate : host::Behaviour {
    void afterRender(host::RenderTarget& source, host::RenderTarget& destination) override {
        host::RenderTargets& t = source.targets();
        host::RenderTarget& small = t.getTemporary(320, 180, -1);
        small.setPointSampling(true);
        source.setPointSampling(true);
        t.blit(source, small);
        t.blit(small, destination);
        t.releaseTemporary(small);
    }
};

struct Scene {
    std::unique_ptr<host::Window> window;
    std::unique_ptr<host::App> app;
    host::Draw* draw = nullptr;
};

// `sprites` pictures from the game's sheets spread over the view, one in three mirrored,
// and when `turned` one in four turned (the slow path of the software renderer).
bool makeScene(Scene& s, bool gl, int sprites, bool pixelate, bool turned, std::string& error) {
    host::AppOptions o;
    o.assetRoots = {POCKET_TEST_ASSETS, POCKET_GENERATED_ASSETS};
    o.seed = 7;
    s.app = std::make_unique<host::App>(o);
    host::installData(*s.app);
    if (!bench::openBenchScreen(*s.app, gl, kWidth, kHeight, s.window, s.draw, error)) return false;
    auto& cam = s.app->createObject("Camera");
    cam.add<host::Camera>().setOrthographicSize(2.8125f);
    if (pixelate) cam.add<Pixelate>();
    const char* names[] = {"ronin/idle_0", "ronin/run_1", "ronin/jump", "tiles/ground_top",
                           "tiles/stone", "tiles/lantern_0", "tiles/grass_tuft", "backdrop/moon"};
    host::Random& r = s.app->random();
    for (int i = 0; i < sprites; ++i) {
        auto& obj = s.app->createObject("Sprite");
        obj.transform().setPosition({r.range(-5.0f, 5.0f), r.range(-2.8f, 2.8f), 0});
        if (turned && i % 4 == 0) obj.transform().setRotation(r.range(0.0f, 360.0f));
        if (i % 3 == 0) obj.transform().setLocalScale({-1, 1, 1});
        auto& sr = obj.add<host::SpriteRenderer>();
        std::string err;
        sr.setPicture(host::findPicture(*s.app, names[i % 8], err));
        if (!sr.picture()) {
            error = err;
            return false;
        }
        sr.setOrderInLayer(i % 5);
    }
    s.app->runFrame(1.0f / 60);
    return true;
}

void drawFrames(benchmark::State& state, bool gl, int sprites, bool pixelate, bool turned = true) {
    Scene s;
    std::string error;
    if (!makeScene(s, gl, sprites, pixelate, turned, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host::ScreenImage img;
    for (auto _ : state) {
        s.app->runFrame(1.0f / 60);
        // Reading the frame back waits for the GPU, so its work counts in the frame.
        if (gl) s.draw->readScreen(img, error);
    }
    state.SetLabel(s.draw->rendererName());
}

void BM_Sprites2000Software(benchmark::State& state) { drawFrames(state, false, 2000, false); }
void BM_Sprites2000OpenGL(benchmark::State& state) { drawFrames(state, true, 2000, false); }
void BM_Sprites2000UnturnedSoftware(benchmark::State& state) { drawFrames(state, false, 2000, false, false); }
void BM_Sprites2000UnturnedOpenGL(benchmark::State& state) { drawFrames(state, true, 2000, false, false); }
// An empty world with and without the pixelation pass: the difference is the pass.
void BM_EmptyFrameSoftware(benchmark::State& state) { drawFrames(state, false, 0, false); }
void BM_PixelatedFrameSoftware(benchmark::State& state) { drawFrames(state, false, 0, true); }
void BM_EmptyFrameOpenGL(benchmark::State& state) { drawFrames(state, true, 0, false); }
void BM_PixelatedFrameOpenGL(benchmark::State& state) { drawFrames(state, true, 0, true); }

BENCHMARK(BM_Sprites2000Software)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites2000OpenGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites2000UnturnedSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites2000UnturnedOpenGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelatedFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrameOpenGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelatedFrameOpenGL)->Unit(benchmark::kMillisecond);

}  // namespace
