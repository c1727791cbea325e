#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/DataValue.h"
#include "host/data/SceneSpec.h"

namespace host {

class App;
class Component;
class Object;

// Builds objects from parsed scene and template data in three steps: make the objects and
// components, apply the per-object values (references need every object to exist first),
// then hand the components to their services. Nothing runs until finish(), so a scene
// with errors can be thrown away without a trace.
class SceneBuilder {
public:
    explicit SceneBuilder(App& app) : app_(app) {}
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // A top-level object of a scene; its paths resolve from the scene's top-level objects.
    Object* makeSceneObject(const ObjectSpec& desc, const std::string& file);
    // A template's objects at `position` with no rotation; its own references resolve
    // inside the template. `values` are extra per-object values ("Class.Field" or "Field"
    // keys), as a Tiled object's custom properties give them; their errors name `file`
    // and `where`.
    Object* makeTemplate(std::string_view name, Vec3 position, const std::string& file, const std::string& where,
                         Object* parent = nullptr, const std::vector<DataValue::Member>* values = nullptr);
    // A plain object with components made in code by an extension (such as map geometry).
    Object* makePlain(std::string name, Object* parent = nullptr);
    // A component made in code on an object of this build; like the components the data
    // names, it joins the game at finish() (its values may be set until then).
    template <class T>
    T& addComponent(Object& o) {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        attachMade(o, std::move(owned), &classInfoOf<T>());
        return ref;
    }

    // Applies all values. False when anything failed; errors() says what.
    bool bind();
    // Hands the components to the host: from now on the objects are part of the game.
    void finish();
    // Destroys everything made (after a failed bind, or for a trial build).
    void discard();

    App& app() const { return app_; }
    const std::vector<std::string>& errors() const { return errors_; }
    void addError(std::string e) { errors_.push_back(std::move(e)); }
    // Problems the classes found in their own values after binding: reported, but the
    // objects are made all the same.
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::vector<Object*>& roots() const { return roots_; }
    const std::vector<Object*>& made() const { return made_; }

private:
    struct PendingValues {
        Component* component;
        std::vector<DataValue::Member> values;
        std::string file;
        Object* scopeRoot;  // null: scene scope
    };
    Object* make(const ObjectSpec& desc, const std::string& file, Object* parent, Object* scopeRoot, int depth);
    Object* instance(const ObjectSpec& desc, const std::string& file, Object* parent, Object* scopeRoot, int depth);
    void applyProps(Object& o, const ObjectSpec& desc, const std::string& file);
    void attachMade(Object& o, std::unique_ptr<Component> c, const ClassInfo* info);
    friend class BuildContext;

    App& app_;
    std::vector<Object*> roots_;
    std::vector<Object*> made_;
    std::vector<Component*> components_;
    std::vector<PendingValues> pending_;
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
    // Components whose class checks its own values, and the file that made them.
    std::vector<std::pair<Component*, std::string>> checked_;
    bool finished_ = false;
    bool discarded_ = false;
};

}  // namespace host
