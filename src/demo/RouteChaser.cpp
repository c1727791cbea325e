/*
 * Walks the object along a stored list of waypoints, with next_ as the index of the point it is
 * heading for. ask() requests a route, and the answer replaces both list and index; until then
 * update() goes on along the old one.
 */
#include "demo/RouteChaser.h"

#include <cmath>

#include "host/routes/RouteSeeker.h"

namespace demo {

void RouteChaser::start() {
    if (ShowRoutes) app().debugLines().setVisible(true);
    ask();
}

void RouteChaser::ask() {
    auto* seeker = getComponent<host::RouteSeeker>();
    // A request still being worked on is left to finish; the next try comes when wait_ runs out
    // again.
    if (!seeker || !Target || !seeker->isDone()) return;
    seeker->request(transform().position(), Target->transform().position(), [this](const host::Route& route) {
        ++routes_;
        if (route.error) {
            ++failed_;
            return;
        }
        // A failed answer has returned by now, so after an error the previous route stays in use.
        waypoints_ = route.waypoints;
        // The first point is where the request started; we have moved on from there since.
        next_ = waypoints_.size() > 1 ? 1 : 0;
    });
}

void RouteChaser::update() {
    wait_ -= deltaTime();
    if (wait_ <= 0) {
        wait_ = Every;
        ask();
    }
    float step = Speed * deltaTime();
    // One frame can pass several points: with a step of 0.5 and 0.2 left to the next point, the
    // object lands on it and spends the remaining 0.3 towards the one after.
    while (next_ < waypoints_.size() && step > 0) {
        host::Vec3 here = transform().position();
        host::Vec3 to = waypoints_[next_] - here;
        to.z = 0;
        float left = to.length();
        // An almost vertical move keeps the present facing.
        if (std::fabs(to.x) > 1e-3f) {
            host::Vec3 scale = transform().localScale();
            float facing = to.x < 0 ? -std::fabs(scale.x) : std::fabs(scale.x);
            transform().setLocalScale({facing, scale.y, scale.z});
        }
        // A distance of zero is caught here too, so the division below has a left greater than
        // zero.
        if (left <= step) {
            transform().setPosition({waypoints_[next_].x, waypoints_[next_].y, here.z});
            step -= left;
            ++next_;
        } else {
            transform().setPosition(here + to * (step / left));
            step = 0;
        }
    }
}

}  // namespace demo
