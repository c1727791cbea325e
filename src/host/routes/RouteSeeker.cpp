/*
 * Carries one request to the route service and its answer back. A ticket number ties the two
 * together: request() hands it to the queue, and answer() drops any route whose ticket is not the
 * current one.
 */
#include "host/routes/RouteSeeker.h"

#include "host/core/App.h"
#include "host/routes/Routes.h"

namespace host {

bool RouteSeeker::request(Vec3 start, Vec3 end, Callback callback) {
    if (!alive() || object().removalPending()) return false;
    if (waiting_) return refuse("an earlier request still waits; this one is refused");
    Routes* routes = app().service<Routes>();
    if (!routes) return refuse("there is no route service");
    toldRefusal_ = false;
    // Joining the service's set lets its destructor clear service_ here, and lets it draw this
    // seeker's route.
    if (service_ != routes) {
        if (service_) service_->forget(*this);
        service_ = routes;
        routes->seekers_.insert(this);
    }
    ++ticket_;
    waiting_ = true;
    callback_ = std::move(callback);
    routes->enqueue(*this, ticket_, start, end);
    return true;
}

bool RouteSeeker::refuse(const char* why) {
    if (!toldRefusal_) app().log().warning("route seeker on " + object().path() + ": " + why);
    toldRefusal_ = true;
    return false;
}

void RouteSeeker::answer(std::uint64_t ticket, const Route& route) {
    if (!waiting_ || ticket != ticket_) return;
    waiting_ = false;
    last_ = route;
    // The callback is moved out, with waiting_ already false, so that it can call request() itself
    // without being refused or having its new callback overwritten.
    Callback cb = std::move(callback_);
    callback_ = nullptr;
    if (!alive() || object().removalPending() || !cb) return;
    cb(last_);
}

void RouteSeeker::withdraw() {
    waiting_ = false;
    // The callback may hold on to things of the object that is going.
    callback_ = nullptr;
}

void RouteSeeker::onRunningChanged(bool running) {
    // Merely ceasing to run keeps the request; it is dropped only when the object is being
    // removed.
    if (!running && object().removalPending()) withdraw();
}

void RouteSeeker::onRemoved() {
    withdraw();
    if (service_) service_->forget(*this);
    service_ = nullptr;
}

}  // namespace host
