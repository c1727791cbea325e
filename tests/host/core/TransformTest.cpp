/*
 * Checks how an object's place in the world follows from its local values and those of its
 * parents, and how it is kept when the parent changes. The tests create objects directly in the
 * app, set local values and read back world ones, or the other way round. Results are compared
 * within a tolerance, because turns don't come out exact in floats.
 */
#include <gtest/gtest.h>

#include "support/TestApp.h"

using testing_support::TestApp;

namespace {
void expectNear(host::Vec3 a, host::Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}
}  // namespace

TEST(Transform, ChildWorldPositionThroughItsParent) {
    struct Case {
        const char* what;
        host::Vec3 parentPos;
        float parentRot;
        host::Vec3 parentScale;
        host::Vec3 childLocal;
        host::Vec3 expectWorld;
    };
    // Angles are in degrees, counter-clockwise: 90 takes (1, 0) to (0, 1). In the mirrored case
    // 0.25 * -4 = -1 and -0.5 * 4 = -2, added to (10, 0), give (9, -2). That parent has a z scale
    // of 0, which must not spoil the way back to local values.
    const Case cases[] = {
        {"plain offset", {1, 2, 0}, 0, {1, 1, 1}, {3, 0, 0}, {4, 2, 0}},
        {"quarter turn", {0, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"scaled", {0, 0, 0}, 0, {4, 2, 1}, {0.5f, 0.5f, 0}, {2, 1, 0}},
        {"mirrored", {10, 0, 0}, 0, {-4, 4, 0}, {0.25f, -0.5f, 0}, {9, -2, 0}},
        {"depth adds", {0, 0, -8}, 0, {1, 1, 1}, {0, 0, 2}, {0, 0, -6}},
    };
    for (const auto& c : cases) {
        TestApp t;
        host::Object& p = t.app().createObject("P");
        host::Object& ch = t.app().createObject("C", &p);
        p.transform().setLocalPosition(c.parentPos);
        p.transform().setLocalRotation(c.parentRot);
        p.transform().setLocalScale(c.parentScale);
        ch.transform().setLocalPosition(c.childLocal);
        expectNear(ch.transform().position(), c.expectWorld, c.what);
        // Setting the world position back gives the same local position.
        ch.transform().setPosition(c.expectWorld);
        expectNear(ch.transform().localPosition(), c.childLocal, std::string(c.what) + " (round trip)");
    }
}

TEST(Transform, UpAndRightFollowRotationNotScale) {
    TestApp t;
    host::Object& o = t.app().createObject("O");
    o.transform().setLocalScale({-4, 4, 0});
    EXPECT_NEAR(o.transform().right().x, 1, 1e-6);  // a mirrored player still has right = +x
    o.transform().setLocalRotation(90);
    EXPECT_NEAR(o.transform().up().x, -1, 1e-6);
    EXPECT_NEAR(o.transform().up().y, 0, 1e-6);
    // The turn acts on x and y and leaves z alone: (0, 1) becomes (-1, 0) and -8 stays. The scale
    // of -4 and 4 plays no part.
    host::Vec3 off = o.transform().rotateOffset({0, 1, -8});
    expectNear(off, {-1, 0, -8}, "offset turned");
}

TEST(Transform, WorldRotationAddsUpTheChainAndSurvivesReparenting) {
    TestApp t;
    host::Object& a = t.app().createObject("A");
    host::Object& b = t.app().createObject("B");
    a.transform().setLocalRotation(30);
    a.transform().setLocalPosition({5, 0, 0});
    b.transform().setLocalPosition({6, 1, 0});
    b.transform().setLocalRotation(40);
    b.setParent(&a);  // keeps where it is in the world
    expectNear(b.transform().position(), {6, 1, 0}, "kept world position");
    EXPECT_NEAR(b.transform().rotation(), 40, 1e-4);
    // The parent already turns by 30, so 40 in the world leaves 10 for the local rotation.
    EXPECT_NEAR(b.transform().localRotation(), 10, 1e-4);
    b.setParent(nullptr);
    expectNear(b.transform().position(), {6, 1, 0}, "unparented");
    // A loop is refused.
    b.setParent(&a);
    // With b under a, this would make each the other's ancestor, and a walk up the chain would
    // have no end. The call leaves a without a parent, as it was.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
}

TEST(Transform, ZeroScaleNeverDividesByZero) {
    TestApp t;
    host::Object& p = t.app().createObject("P");
    host::Object& c = t.app().createObject("C", &p);
    p.transform().setLocalScale({0, 0, 0});
    // No local position can reach (3, 3) under a scale of 0, so the test asks for finite numbers,
    // not for a certain place.
    c.transform().setPosition({3, 3, 0});
    host::Vec3 l = c.transform().localPosition();
    EXPECT_TRUE(std::isfinite(l.x) && std::isfinite(l.y));
}

TEST(Transform, VersionsRiseWhenAnythingUpTheChainMoves) {
    TestApp t;
    host::Object& p = t.app().createObject("P");
    host::Object& c = t.app().createObject("C", &p);
    // The parent moves first and the child isn't touched, so the rise must come through the chain.
    // How far the number rises doesn't matter.
    auto v0 = c.transform().chainVersion();
    p.transform().setLocalPosition({1, 0, 0});
    auto v1 = c.transform().chainVersion();
    EXPECT_GT(v1, v0);
    c.transform().setLocalScale({2, 2, 1});
    EXPECT_GT(c.transform().chainVersion(), v1);
}
