#include <gtest/gtest.h>

#include <cmath>

#include "demo/RouteChaser.h"
#include "host/core/Behaviour.h"
#include "host/draw/Picture.h"
#include "host/maps/Area.h"
#include "host/maps/Maps.h"
#include "host/physics/Physics.h"
#include "host/routes/Routes.h"
#include "support/DrawTestKit.h"
#include "support/TestApp.h"

using host::Vec2;
using testing_support::TestApp;

namespace {

// Counts, in each late frame, the debug lines drawn in the route colour.
class RouteLineCounter : public host::Behaviour {
public:
    static void describe(host::Fields<RouteLineCounter>&) {}
    void lateUpdate() override {
        for (const auto& l : app().debugLines().lines())
            if (l.color == host::Color{1.0f, 0.8f, 0.2f, 1.0f}) ++routeLines;
    }
    int routeLines = 0;
};

TestApp::Options demoOptions() {
    TestApp::Options o;
    o.registerClasses = [](host::ClassRegistry& r) { r.add<RouteLineCounter>("RouteLineCounter"); };
    o.setup = [](host::App& app) {
        host::installPhysics(app);
        app.addService<host::Routes>(app);
        host::installMaps(app);
    };
    return o;
}

}  // namespace

// The demo reuses the tiles sheet the build draws; its tile set must cut that sheet where
// the art tool put the tiles, or the level shows pieces of other pictures.
TEST(MapDemo, ItsTileSetCutsTheTilesSheetWhereTheTilesAre) {
    TestApp t(demoOptions());
    std::vector<std::string> errors;
    const host::TiledMap* map = t.app().service<host::Maps>()->map("maps/demo.tmj", errors);
    ASSERT_TRUE(map) << (errors.empty() ? "" : errors.front());
    ASSERT_EQ(map->tileSets.size(), 1u);
    const auto& tiles = map->tileSets[0].tiles;
    const char* names[] = {"tiles/ground_top", "tiles/ground", "tiles/stone", "tiles/plank"};
    ASSERT_GE(tiles.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        std::string err;
        host::Picture p = host::findPicture(t.app(), names[i], err);
        ASSERT_TRUE(p) << err;
        EXPECT_EQ(tiles[i].image, p.data()->image) << names[i];
        EXPECT_EQ(tiles[i].region, (host::PixelRect{p.data()->x, p.data()->y, p.data()->width, p.data()->height}))
            << names[i];
    }
}

TEST(MapDemo, TheSeekerFollowsRoutesAroundTheWallsToTheHoppingLantern) {
    TestApp t(demoOptions());
    ASSERT_TRUE(t.loadScene("MapDemo")) << testing_support::errorText(t);
    host::Object* counterObject = &t.app().createObject("Counter");
    auto& counter = counterObject->add<RouteLineCounter>();
    host::Object* seeker = t.app().find("Seeker");
    host::Object* lantern = t.app().find("Lantern");
    ASSERT_TRUE(seeker && lantern);
    auto* chaser = seeker->get<demo::RouteChaser>();
    ASSERT_TRUE(chaser);
    EXPECT_EQ(chaser->Target.get(), lantern);
    EXPECT_TRUE(t.path("Map/Actors/Room")->get<host::Area>());

    std::vector<std::pair<Vec2, Vec2>> walls;
    t.app().service<host::ObstacleSource>()->forEachObstacle([&](Vec2 a, Vec2 b) { walls.push_back({a, b}); });
    ASSERT_FALSE(walls.empty());

    // The lantern hops every 5 seconds: along the routes the seeker catches it at some perches
    // and never passes through a wall on the way.
    int catches = 0;
    bool wasNear = false;
    for (int frame = 0; frame < 60 * 24; ++frame) {
        t.step();
        Vec2 at = seeker->transform().position().xy();
        for (const auto& [min, max] : walls)
            ASSERT_FALSE(at.x > min.x + 0.05f && at.x < max.x - 0.05f && at.y > min.y + 0.05f && at.y < max.y - 0.05f)
                << "inside a wall at frame " << frame << ": " << at.x << ", " << at.y;
        bool near = host::distance(at, lantern->transform().position().xy()) < 0.3f;
        if (near && !wasNear) ++catches;
        wasNear = near;
    }
    EXPECT_GE(catches, 3);
    EXPECT_GT(chaser->routes(), 40);
    EXPECT_EQ(chaser->failedRoutes(), 0);
    // Its routes are drawn for the development overlay.
    EXPECT_TRUE(t.app().debugLines().visible());
    EXPECT_GT(counter.routeLines, 0);
}
