#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Vec.h"

namespace host {

class Object;

// Where the app's objects come from: the scenes and templates of the game's data. The
// data module serves it from the scene and template files; the app decides when a scene
// changes and what happens to the old one.
class SceneSource {
public:
    // The objects of a scene, made but not yet part of the game. Dropping it unused
    // throws them away without a trace.
    class Build {
    public:
        virtual ~Build() = default;
        virtual const std::vector<Object*>& made() const = 0;
        // From now on the objects are part of the game.
        virtual void commit() = 0;
    };

    virtual ~SceneSource() = default;
    virtual bool sceneExists(std::string_view name) = 0;
    // Null, with every problem logged, when the scene is missing or broken.
    virtual std::unique_ptr<Build> buildScene(std::string_view name) = 0;
    // A template's objects at `position` with no rotation, part of the game at once. Null,
    // with the problem logged, when the template is missing or broken.
    virtual Object* instantiate(std::string_view templateName, Vec3 position, Object* parent) = 0;
    // The scenes in build order (the first is the start-up scene).
    virtual const std::vector<std::string>& buildOrder() = 0;
    // A scene given as JSON text (tests, tools) under `name`, which then wins over a file.
    virtual void putScene(std::string name, std::string json) = 0;
};

}  // namespace host
