#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

#include "host/core/Service.h"
#include "host/core/Vec.h"
#include "host/routes/Route.h"
#include "host/routes/RoutePlanner.h"
#include "host/routes/WalkGrid.h"

namespace host {

class App;
class RouteSeeker;
struct LifeToken;

// Routes for the enemies that chase the player. The walkable grid is built from the
// obstacles that app.service<ObstacleSource>() offers, after a scene loads, after
// rebuild(), and whenever the obstacles changed (a gate that opens lets routes through). Requests of route seekers queue up and are answered at the start of a
// later frame, first come first served, so that a crowd asking at once spreads over a few
// frames instead of stalling one. A frame's share is counted in work, never in time: the
// searches answered in a frame may expand expansionsPerFrame cells between them (the one
// that crosses the line still finishes, and at least one is answered), so which frame
// hears which route depends on the requests alone, not on how fast the machine is.
//
// Settings: routes.cellSize, routes.clearance, routes.margin (world units),
// routes.maxCells, routes.maxExpansions, routes.expansionsPerFrame,
// routes.maxSearchesPerFrame.
class Routes : public Service {
public:
    struct Options {
        WalkGrid::Options grid;
        std::size_t maxExpansions = 50000;
        // About a millisecond of searching on the desktop the game is made on (the routes
        // benchmark reports the rate as expanded_per_route_ms).
        std::size_t expansionsPerFrame = 13000;
        std::size_t maxSearchesPerFrame = 256;
    };

    explicit Routes(App& app);
    Routes(App& app, Options options);
    ~Routes() override;

    // The level geometry changed: the grid is built again before the next search.
    void rebuild() { gridDirty_ = true; }
    // The grid as it stands (built now when due).
    const WalkGrid& grid();
    // A route at once, outside the queue (tools and tests).
    Route findNow(Vec3 start, Vec3 end);

    std::size_t queued() const { return queue_.size(); }
    std::uint64_t answered() const { return answered_; }
    // Cells expanded by the searches of the latest frame (a search that expanded none
    // counts as one).
    std::size_t frameExpansions() const { return frameExpansions_; }
    const Options& options() const { return options_; }

    void frameBegin() override;
    void sceneLoaded() override { rebuild(); }

private:
    friend class RouteSeeker;
    struct Pending {
        RouteSeeker* seeker;
        std::shared_ptr<LifeToken> life;
        std::uint64_t ticket;
        std::uint64_t frame;
        Vec3 start, end;
    };
    void enqueue(RouteSeeker& seeker, std::uint64_t ticket, Vec3 start, Vec3 end);
    void forget(RouteSeeker& seeker) { seekers_.erase(&seeker); }
    void buildGrid();
    // Builds the grid again when it is due or the obstacles changed.
    void refreshGrid();
    void drawRoutes();

    App& app_;
    Options options_;
    WalkGrid grid_;
    bool gridDirty_ = true;
    // The obstacles' generation the grid was built from.
    std::uint64_t builtGeneration_ = 0;
    RoutePlanner planner_;
    std::deque<Pending> queue_;
    std::unordered_set<RouteSeeker*> seekers_;
    std::uint64_t answered_ = 0;
    std::size_t frameExpansions_ = 0;
    bool warnedNoGeometry_ = false;
};

}  // namespace host
