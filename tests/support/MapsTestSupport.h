#pragma once
#include <string>
#include <vector>

#include "host/maps/Maps.h"
#include "support/DrawTestKit.h"
#include "support/TestApp.h"

namespace testing_support {

// The tile art of the map tests, cut by the map fixtures' tile set (tests/fixtures/maps/
// tiny.tsj: 2 x 2 tiles, margin 1, spacing 2) into tile 1 "quad" (red, green over blue,
// white), 2 red, 3 green, 4 blue.
extern const char* const kMapTestArt;

// The art folder holding art/maptest.png.
class MapTestArt : public ArtFolder {
public:
    MapTestArt();
};

// A headless app that reads the game's assets, the map fixtures (maps/...) and the test
// art, with the map
// service and physics, the test classes (AllKinds, Recorder) and a template "probe"
// (one object "Probe" with AllKinds). With `drawWidth` > 0, also drawing on a software
// screen of that size.
TestApp::Options mapsOptions(const MapTestArt& art, int drawWidth = 0, int drawHeight = 0);

host::Maps& mapsOf(TestApp& t);

// A scene file whose only content is the map.
std::string sceneWithMap(const std::string& map);

// The names of a game sheet's frames (assets/art/<sheet>.txt), in the order the art tool
// packs them.
std::vector<std::string> sheetFrames(const std::string& sheet);

// Where the first tile set of `mapFile` (a game map) fails to cut `sheet` as the art tool
// packed it: tile i must be frame i's exact region of the sheet's picture, or the level shows
// slivers of the neighbouring tiles. One text per problem; empty when every frame matches.
// A map layer drawn as scenery: in its sorting layer, and colliding with nothing.
struct SceneryLayer {
    const char* path;          // "Map/Back/Wall"
    const char* sortingLayer;  // "Background"
};

// Where the loaded map's scenery layers fail that: a missing layer or renderer, another
// sorting layer, a collision box or the "Obstacle" tag. One text per problem; empty when all hold.
std::vector<std::string> sceneryLayerProblems(TestApp& t, const std::vector<SceneryLayer>& layers);

// Small bodies thrown at 40 units a second in eight directions from each point (as
// bullets, so they do not pass through thin walls), named "Thrown<n>": what an enclosed
// map must hold in. Run the frames, then look where they are.
std::vector<host::Object*> throwBodiesFrom(TestApp& t, const std::vector<host::Vec2>& from);

std::vector<std::string> tileSetCutProblems(TestApp& t, const std::string& mapFile, const std::string& sheet,
                                            const std::vector<std::string>& frames);

}  // namespace testing_support
