/*
 * Checks how a shape's Material field is read and what the result does to a moving body. Most
 * tests put a JSON value into a one-crate scene, load it in a fresh app, and compare either the
 * material the shape ends up with or the errors collected on failure. The last one fetches
 * materials by name and measures how high a box bounces and how far it slides.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/PhysicsTestSupport.h"

using host::PhysicsMaterial;
using testing_support::physicsOf;
using testing_support::physicsOptions;
using testing_support::TestApp;

namespace {

// The value is pasted in as raw JSON, so a material name has to bring its own quotes, while an
// object or a number goes in as it is.
std::string crateWith(const std::string& material) {
    return R"({"objects": [{"name": "Crate", "components": [{"type": "BoxShape", "Material": )" + material + "}]}]}";
}

// True when one single error contains all the parts. Parts spread over several errors do not
// count, so a message must name the object, the field and the reason together.
bool anyErrorHas(const TestApp& t, std::initializer_list<const char*> parts) {
    for (const auto& e : t.errors()) {
        bool all = true;
        for (const char* p : parts) all = all && e.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

}  // namespace

TEST(PhysicsMaterial, ShapesTakeTheirMaterialByNameOrInPlace) {
    struct Case {
        const char* value;
        PhysicsMaterial expected;
    };
    // A name, given as a string, yields that file's values under the same name. An object in place
    // has no name, and a key it leaves out takes the default, so friction 0.7 alone keeps
    // bounciness 0. An empty string equals no material at all.
    const Case cases[] = {
        {R"("ice")", {"ice", 0.02f, 0}},
        {R"("bouncy")", {"bouncy", 0.2f, 0.8f}},
        {R"("frictionless")", {"frictionless", 0, 0}},
        {R"("default")", {"default", 0.4f, 0}},
        {R"("")", {}},
        {R"({"friction": 0.7})", {"", 0.7f, 0}},
        {R"({"bounciness": 0.5, "friction": 0})", {"", 0, 0.5f}},
    };
    for (const Case& c : cases) {
        TestApp t(physicsOptions());
        ASSERT_TRUE(t.loadSceneText(crateWith(c.value))) << c.value;
        EXPECT_EQ(t.component<host::BoxShape>("Crate")->material(), c.expected) << c.value;
    }
    // Without any: the defaults.
    EXPECT_EQ(PhysicsMaterial{}, (PhysicsMaterial{"", 0.4f, 0}));
}

TEST(PhysicsMaterial, ABadMaterialIsAnErrorThatNamesTheFieldAndTheFile) {
    struct Case {
        const char* value;
        std::vector<const char*> says;
    };
    // The first two differ in kind: "rubber" is a proper name whose file is missing, so the error
    // gives the path, whereas a value with path parts is refused as a name.
    const std::vector<Case> cases = {
        {R"("rubber")", {"physics/rubber.json"}},
        {R"("../config/settings")", {"not a material name"}},
        {R"({"friction": -1})", {"'friction'", "negative"}},
        {R"({"friction": "high"})", {"'friction'", "expected a number"}},
        {R"({"grip": 1})", {"unknown key 'grip'"}},
        {R"(3)", {"expected a physics material"}},
    };
    for (const Case& c : cases) {
        TestApp t(physicsOptions());
        EXPECT_FALSE(t.loadSceneText(crateWith(c.value), "Broken")) << c.value;
        for (const char* part : c.says)
            EXPECT_TRUE(anyErrorHas(t, {"Crate", "BoxShape.Material", part})) << c.value << " should say " << part;
    }
}

TEST(PhysicsMaterial, ABrokenMaterialFileIsReported) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/pocket-material-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string root = dir;
    std::filesystem::create_directories(root + "/physics");
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before an app reads them. The first stops in the middle of the JSON; the second
        // parses but holds an unknown key.
        std::ofstream(root + "/physics/mud.json") << R"({"friction": 0.9, "bounciness": })";
        std::ofstream(root + "/physics/glue.json") << R"({"friction": 5, "sticky": true})";
    }
    auto options = physicsOptions();
    options.extraAssetRoots.push_back(root);
    for (const char* name : {"mud", "glue"}) {
        TestApp t(options);
        // EXPECT, unlike ASSERT, lets the test run on after a failure and reach the removal of the
        // directory below.
        EXPECT_FALSE(t.loadSceneText(crateWith(std::string("\"") + name + "\""), "Broken"));
        EXPECT_TRUE(anyErrorHas(t, {"BoxShape.Material", (std::string("physics/") + name + ".json").c_str()})) << name;
    }
    std::filesystem::remove_all(root);
}

TEST(PhysicsMaterial, BouncinessAndFrictionChangeWhatHappens) {
    // The same ball dropped on the same floor, and the same box slid along it.
    auto run = [](const char* material, bool slide) {
        TestApp t(physicsOptions());
        t.loadSceneText(R"({"objects": []})");
        auto& app = t.app();
        testing_support::makeGround(app);
        auto& o = testing_support::makeObject(app, "Thing", {0, slide ? 0.5f : 4.0f});
        auto& body = testing_support::addBody(o);
        body.setFixedRotation(true);
        auto& shape = testing_support::addBox(o, {1, 1});
        PhysicsMaterial m;
        // An empty string means success, with the values written to m.
        EXPECT_EQ(physicsOf(t).material(material, m), "");
        shape.setMaterial(m);
        if (slide) body.setVelocity({6, 0});
        float highest = 0;
        bool fell = false;
        for (int i = 0; i < 150; ++i) {
            t.step();
            float y = o.transform().position().y;
            // The drop starts at 4, which would otherwise count as the highest point. Heights are
            // recorded only once the box has come down near its resting height of 0.5, so the
            // result is the rebound.
            if (y < 0.6f) fell = true;
            if (fell) highest = std::max(highest, y);
        }
        return slide ? o.transform().position().x : highest;
    };
    EXPECT_GT(run("bouncy", false), 2.0f) << "a bouncy ball comes back up";
    EXPECT_LT(run("default", false), 0.6f) << "a plain one stays down";
    EXPECT_GT(run("ice", true), 2 * run("default", true)) << "ice slides further";
}
