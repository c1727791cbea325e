/*
 * Turns parsed descriptions into objects in two passes: the first creates objects and components
 * and queues their values, the second, bind(), writes the queue through each class's field table.
 * Errors are collected while the work goes on, so one build can report many problems. References
 * go through a BuildContext, which looks either inside one template instance or among the build's
 * top-level objects, and which checks a referenced template with a nested trial builder. A build
 * ends in finish() or discard(), and the destructor discards when neither was called.
 */
#include "host/data/SceneBuilder.h"

#include <algorithm>
#include <cctype>

#include "host/core/App.h"
#include "host/data/DataCatalog.h"
#include "host/data/SceneData.h"

namespace host {

namespace {
// Counts templates inside templates, not child objects: instance() accepts depths 0 to 15 and
// refuses 16. This is what stops a template that contains itself from recursing until the stack
// runs out.
constexpr int kMaxTemplateDepth = 16;

// Keeps empty parts: "a/b" gives "a" and "b", "a//b" gives "a", "" and "b", and an empty path
// gives one empty part. There is thus always a first part, which resolveObject() relies on when it
// reads parts[0]. The parts are views into `path` and must not outlive its text.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Follows child names from parts[first] on and gives null at the first one missing. With no parts
// left to follow it returns `from` itself, so a path of one name resolves to the top-level object.
Object* walkDown(Object* from, const std::vector<std::string_view>& parts, std::size_t first) {
    for (std::size_t i = first; from && i < parts.size(); ++i) from = from->child(parts[i]);
    return from;
}

// Data written before the host's fields took capitals ("mass" for "Mass") is told the name.
std::string caseHint(const ClassInfo* info, std::string_view key) {
    if (!info) return {};
    // Takes an unsigned char because std::tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII text.
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    for (const auto& f : info->table.fields)
        if (f.name.size() == key.size() &&
            std::equal(key.begin(), key.end(), f.name.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
            return " (did you mean '" + f.name + "'?)";
    return {};
}
}  // namespace

// Resolves references for one set of values: inside a template instance (paths relative
// to its root, "." the root itself) or in the scene (paths from its top-level objects).
class BuildContext : public BindContext {
public:
    BuildContext(SceneBuilder& b, Object* scopeRoot) : b_(b), scopeRoot_(scopeRoot) {}
    App& app() override { return b_.app_; }

    Object* resolveObject(std::string_view path, std::string& error) override {
        Object* found = nullptr;
        if (scopeRoot_) {
            if (path == ".") return scopeRoot_;
            found = walkDown(scopeRoot_, splitPath(path), 0);
        } else {
            auto parts = splitPath(path);
            // Top-level objects may share a name, so the search goes on when a matching one lacks
            // the rest of the path. With two objects "A", of which only the second has a child
            // "B", "A/B" still finds that child.
            for (Object* r : b_.roots_)
                if (r->name() == parts[0] && (found = walkDown(r, parts, 1))) break;
        }
        if (!found) error = "no object at path '" + std::string(path) + "'" + (scopeRoot_ ? " in the template" : "");
        return found;
    }

    // Trial-builds a template the first time it is referred to and stores the verdict in the
    // catalog, so later references cost only a lookup. The trial has its own builder, and its
    // objects are destroyed before this returns.
    bool checkTemplate(std::string_view name, std::string& error) override {
        DataCatalog& cat = dataCatalog(b_.app_);
        if (!cat.templateExists(name)) {
            error = "no template '" + std::string(name) + "'";
            return false;
        }
        switch (cat.templateCheck(name)) {
        case DataCatalog::Check::Good:
        case DataCatalog::Check::Running: return true;  // a template may refer to itself
        case DataCatalog::Check::Bad: error = "template '" + std::string(name) + "' has errors"; return false;
        case DataCatalog::Check::Unknown: break;
        }
        // Must be set before the trial: binding it can come back here for the same template,
        // directly or through another one, and Running is what ends that loop.
        cat.setTemplateCheck(name, DataCatalog::Check::Running);
        SceneBuilder trial(b_.app_);
        std::string file = DataCatalog::templateFile(name);
        bool ok = trial.makeTemplate(name, {}, file, "root") && trial.bind();
        trial.discard();
        cat.setTemplateCheck(name, ok ? DataCatalog::Check::Good : DataCatalog::Check::Bad);
        if (!ok) {
            // The details are passed on only by the check that ran the trial; later references to
            // the same bad template get just the short message. discard() leaves the trial's
            // errors in place, so they can still be read here.
            for (const auto& e : trial.errors()) b_.errors_.push_back(e);
            error = "template '" + std::string(name) + "' has errors";
        }
        return ok;
    }

private:
    SceneBuilder& b_;
    Object* scopeRoot_;
};

SceneBuilder::~SceneBuilder() {
    if (!finished_ && !discarded_) discard();
}

Object* SceneBuilder::makeSceneObject(const ObjectSpec& desc, const std::string& file) {
    Object* o = make(desc, file, nullptr, nullptr, 0);
    if (o) roots_.push_back(o);
    return o;
}

// An object with a parent is not listed as a root, so scene paths reach it through that parent. It
// is recorded in made_ either way, so that discard() destroys it.
Object* SceneBuilder::makePlain(std::string name, Object* parent) {
    Object& o = app_.createObject(std::move(name), parent);
    made_.push_back(&o);
    if (!parent) roots_.push_back(&o);
    return &o;
}

// Components added this way are not put in checked_, so bind() does not run their class's
// dataProblem on them.
void SceneBuilder::attachMade(Object& o, std::unique_ptr<Component> c, const ClassInfo* info) {
    components_.push_back(&o.attach(std::move(c), info));
}

// Makes one object and, recursively, its children. `depth` rises only on entering a template, so
// an object with depth above 0 and no scopeRoot is a template's root and becomes the scope for
// everything below it; at depth 0 the scope stays null, meaning the scene. A component that cannot
// be made is reported and skipped, and the rest of the object is still built.
Object* SceneBuilder::make(const ObjectSpec& desc, const std::string& file, Object* parent, Object* scopeRoot,
                           int depth) {
    if (!desc.templateName.empty()) return instance(desc, file, parent, scopeRoot, depth);
    Object& o = app_.createObject(desc.name.value_or("Object"), parent);
    made_.push_back(&o);
    // The root of a template is the scope of the template's own references.
    Object* scope = scopeRoot ? scopeRoot : (depth > 0 ? &o : nullptr);
    applyProps(o, desc, file);
    for (const auto& cs : desc.components) {
        const ClassInfo* info = app_.classes().find(cs.type);
        if (!info) {
            errors_.push_back(file + ": object '" + o.path() + "': unknown class '" + cs.type + "'");
            continue;
        }
        if (!info->make) {
            errors_.push_back(file + ": object '" + o.path() + "': class '" + cs.type + "' cannot be made from data");
            continue;
        }
        Component& c = o.attach(info->make(), info);
        components_.push_back(&c);
        // Only noted here, because the class can judge its values only after bind() has written
        // them.
        if (info->dataProblem) checked_.push_back({&c, file});
        if (!cs.values.empty()) pending_.push_back({&c, cs.values, file, scope});
    }
    for (const auto& child : desc.children) make(child, file, &o, scope, depth);
    return &o;
}

// Builds the template's own tree first, then lays the instance's properties and overrides over it.
// Returns null, with the reason already in errors_, when the nesting is too deep, the template
// cannot be used, or its root is itself an instance that failed.
Object* SceneBuilder::instance(const ObjectSpec& desc, const std::string& file, Object* parent, Object* scopeRoot,
                               int depth) {
    if (depth >= kMaxTemplateDepth) {
        errors_.push_back(file + ": " + desc.where + ": templates nest too deeply (does '" + desc.templateName +
                          "' contain itself?)");
        return nullptr;
    }
    std::vector<std::string> errs;
    const TemplateSpec* t = dataCatalog(app_).templ(desc.templateName, errs);
    if (!t) {
        std::string at = parent ? "object '" + parent->path() + "'" : desc.where;
        errors_.push_back(file + ": " + at + ": template '" + desc.templateName + "' cannot be used");
        for (auto& e : errs) errors_.push_back(std::move(e));
        return nullptr;
    }
    // The template's own objects: references inside resolve within the template.
    Object* o = make(t->root, t->file, parent, nullptr, depth + 1);
    if (!o) return nullptr;
    // A root without a name takes the template's; one made of another template keeps that one's.
    if (!t->root.name && t->root.templateName.empty()) o->setName(t->name);
    // Runs after the template's root got its own properties, so those the instance gives win and
    // those it leaves out stay as the template set them.
    applyProps(*o, desc, file);
    // Values set on an instance resolve where the instance stands; for a template that is a
    // variant of another, that is the variant itself.
    Object* overrideScope = scopeRoot ? scopeRoot : (depth > 0 ? o : nullptr);
    for (const auto& ov : desc.overrides) {
        Object* target = o;
        if (!ov.childPath.empty()) target = walkDown(o, splitPath(ov.childPath), 0);
        if (!target) {
            errors_.push_back(file + ": object '" + o->path() + "': 'set': no object '" + ov.childPath +
                              "' in template '" + desc.templateName + "'");
            continue;
        }
        Component* c = target->getByTypeName(ov.type);
        if (!c) {
            errors_.push_back(file + ": object '" + target->path() + "': 'set': no component '" + ov.type + "'");
            continue;
        }
        // Queued behind the template's own values for the same component. bind() works in queue
        // order, so the override is written last and wins; with nested variants the outermost one
        // wins.
        pending_.push_back({c, ov.values, file, overrideScope});
    }
    return o;
}

Object* SceneBuilder::makeTemplate(std::string_view name, Vec3 position, const std::string& file,
                                   const std::string& where, Object* parent, const std::vector<DataValue::Member>* values) {
    ObjectSpec desc;
    desc.where = where;
    desc.templateName = std::string(name);
    desc.position = position;
    Object* o = instance(desc, file, parent, nullptr, 0);
    if (!o) return nullptr;
    if (!parent) roots_.push_back(o);
    if (!values) return o;
    for (const auto& [key, value] : *values) {
        // A key such as "Body.Mass" picks the component by class name and then the field. A bare
        // "Mass" goes to the first component whose class has that field.
        auto dot = key.find('.');
        Component* target = nullptr;
        std::string field = key;
        if (dot != std::string::npos) {
            target = o->getByTypeName(key.substr(0, dot));
            field = key.substr(dot + 1);
        } else {
            for (const auto& c : o->components())
                if (c->classInfo() && c->classInfo()->table.field(key)) {
                    target = c.get();
                    break;
                }
        }
        if (!target) {
            errors_.push_back(file + ": " + where + ": value '" + key + "': no component of template '" +
                              std::string(name) + "' has such a field");
            continue;
        }
        // The null scope makes references in these values resolve from the build's top-level
        // objects, not inside the template.
        pending_.push_back({target, {{field, value}}, file, nullptr});
    }
    return o;
}

// Writes only the properties the description gives. The name goes first, so that layer errors
// below show the object's new path.
void SceneBuilder::applyProps(Object& o, const ObjectSpec& desc, const std::string& file) {
    if (desc.name) o.setName(*desc.name);
    if (desc.tag) o.setTag(*desc.tag);
    if (!desc.layer.isNull()) {
        int layer = -1;
        if (desc.layer.isString()) {
            layer = app_.layers().indexOf(desc.layer.asString());
            if (layer < 0)
                errors_.push_back(file + ": object '" + o.path() + "': unknown layer '" + desc.layer.asString() + "'");
        } else {
            // The range is tested on the double, since casting one that does not fit an int is
            // undefined. A fraction is cut off: 2.5 gives layer 2.
            double n = desc.layer.asNumber();
            if (n >= 0 && n < Layers::kCount)
                layer = static_cast<int>(n);
            else
                errors_.push_back(file + ": object '" + o.path() + "': layer " + desc.layer.describe() +
                                  " is not 0..31");
        }
        if (layer >= 0) o.setLayer(layer);
    }
    if (desc.position) o.transform().setLocalPosition(*desc.position);
    if (desc.rotation) o.transform().setLocalRotation(*desc.rotation);
    if (desc.scale) o.transform().setLocalScale(*desc.scale);
    if (desc.active) o.setActive(*desc.active);
    if (desc.keep) o.keepOnSceneLoad();
}

namespace {
constexpr std::string_view kEnabledKey = "Enabled";
}  // namespace

// Writes the queued values in order, carrying on after a bad one. The result also covers errors
// from making the objects, because it looks at the whole of errors_; warnings do not affect it.
bool SceneBuilder::bind() {
    for (const auto& p : pending_) {
        BuildContext ctx(*this, p.scopeRoot);
        Component& c = *p.component;
        const ClassInfo* info = c.classInfo();
        for (const auto& [key, value] : p.values) {
            const FieldDesc* f = info ? info->table.field(key) : nullptr;
            // Every component may start switched off: {"type": ..., "Enabled": false}.
            // A class with a field of that name keeps it for itself.
            if (!f && key == kEnabledKey) {
                if (value.isBool())
                    c.setEnabled(value.asBool());
                else
                    errors_.push_back(p.file + ": object '" + c.object().path() + "': '" + c.typeName() +
                                      ".Enabled': expected a flag (true or false), got " + value.describe());
                continue;
            }
            if (!f) {
                errors_.push_back(p.file + ": object '" + c.object().path() + "': unknown field '" + c.typeName() + "." +
                                  key + "'" + caseHint(info, key));
                continue;
            }
            std::string err = f->apply(c, value, ctx);
            if (!err.empty())
                errors_.push_back(p.file + ": object '" + c.object().path() + "': field '" + c.typeName() + "." + key +
                                  "': " + err);
        }
    }
    // Waits until all values are written, so that each class judges its final state and not a
    // half-filled one.
    for (const auto& [c, file] : checked_) {
        std::string problem = c->classInfo()->dataProblem(*c);
        if (!problem.empty())
            warnings_.push_back(file + ": object '" + c->object().path() + "': " + c->typeName() + ": " + problem);
    }
    checked_.clear();
    pending_.clear();
    return errors_.empty();
}

// Setting finished_ turns discard() and the destructor into no-ops, so the objects outlive the
// builder. Errors are not looked at here: callers must check them first.
void SceneBuilder::finish() {
    finished_ = true;
    for (Component* c : components_) c->object().finishAdd(*c);
}

// Repeated calls do nothing. Errors and warnings are kept for the caller to read, but object
// pointers taken from this builder are no longer valid.
void SceneBuilder::discard() {
    if (discarded_ || finished_) return;
    discarded_ = true;
    app_.destroyNow(made_);
    made_.clear();
    roots_.clear();
    components_.clear();
    checked_.clear();
}

}  // namespace host
