#pragma once
#include <cstddef>
#include <vector>

#include "host/core/Behaviour.h"

namespace demo {

// Chases its target along routes: every `Every` seconds it asks the RouteSeeker on its
// object for a route from where it is to where the target is, and moves along the latest
// route at `Speed` units a second, facing the way it goes. With `ShowRoutes` the
// development overlay is on from the start, so the routes are drawn.
class RouteChaser : public host::Behaviour {
public:
    host::ObjectRef Target;
    float Every = 0.5f;
    float Speed = 2.5f;
    bool ShowRoutes = true;

    static void describe(host::Fields<RouteChaser>& f) {
        f.field("Target", &RouteChaser::Target);
        f.field("Every", &RouteChaser::Every);
        f.field("Speed", &RouteChaser::Speed);
        f.field("ShowRoutes", &RouteChaser::ShowRoutes);
    }

    void start() override;
    void update() override;

    // Routes answered so far, and how many of them were errors.
    int routes() const { return routes_; }
    int failedRoutes() const { return failed_; }

private:
    void ask();

    std::vector<host::Vec3> waypoints_;
    std::size_t next_ = 0;
    float wait_ = 0;
    int routes_ = 0;
    int failed_ = 0;
};

}  // namespace demo
