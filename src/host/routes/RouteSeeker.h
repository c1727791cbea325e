#pragma once
#include <cstdint>
#include <functional>

#include "host/core/Component.h"
#include "host/core/Vec.h"
#include "host/core/Fields.h"
#include "host/routes/Route.h"

namespace host {

class Routes;

// Asks the route service for routes on behalf of its object (data name "RouteSeeker").
// One request at a time: the callback hears the route once, on the game thread at the
// start of a later frame, never inside the hook that asked, and never once the object is
// gone or being removed.
class RouteSeeker : public Component {
public:
    using Callback = std::function<void(const Route&)>;

    // Whether no request of this seeker is waiting.
    bool isDone() const { return !waiting_; }
    // Queues a request from `start` to `end` (world points). Refused, with a logged
    // warning, while an earlier request still waits or when there is no route service.
    // Callers tend to ask every frame: the warning comes once until a request is taken.
    bool request(Vec3 start, Vec3 end, Callback callback);
    // The route of the last answered request (error or not).
    const Route& lastRoute() const { return last_; }

    // Draw the last route into the debug lines.
    bool DrawRoute = true;

    static void describe(Fields<RouteSeeker>& f) { f.field("DrawRoute", &RouteSeeker::DrawRoute); }

    void onRemoved() override;
    void onRunningChanged(bool running) override;

private:
    friend class Routes;
    void withdraw();
    bool refuse(const char* why);
    // Called by the service with the answer to request `ticket`.
    void answer(std::uint64_t ticket, const Route& route);

    Routes* service_ = nullptr;
    bool waiting_ = false;
    std::uint64_t ticket_ = 0;
    Callback callback_;
    Route last_;
    bool toldRefusal_ = false;
};

}  // namespace host
