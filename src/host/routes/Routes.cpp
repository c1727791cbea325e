/*
 * Keeps the walkable grid in step with the obstacles and serves the queue of route requests. A
 * seeker's request is queued with the frame it was made in; frameBegin() refreshes the grid, plans
 * the requests that are due and hands each route back through the seeker's answer(). findNow()
 * uses the same grid and planner but touches neither the queue nor the counters.
 */
#include "host/routes/Routes.h"

#include <algorithm>

#include "host/core/App.h"
#include "host/core/ObstacleSource.h"
#include "host/routes/RouteSeeker.h"

namespace host {

namespace {

// The settings' rules keep each value within what the grid and the searches run with.
Routes::Options optionsFromSettings(App& app) {
    const Settings& s = app.settings();
    Routes::Options o;
    // Counts pass through the settings as doubles; the defaults in Options are the fallback.
    auto count = [&](const char* key, std::size_t fallback) {
        return static_cast<std::size_t>(s.number(key, static_cast<double>(fallback)));
    };
    o.grid.cellSize = static_cast<float>(s.number("routes.cellSize", o.grid.cellSize));
    o.grid.clearance = static_cast<float>(s.number("routes.clearance", o.grid.clearance));
    o.grid.margin = static_cast<float>(s.number("routes.margin", o.grid.margin));
    o.grid.maxCells = count("routes.maxCells", o.grid.maxCells);
    o.maxExpansions = count("routes.maxExpansions", o.maxExpansions);
    o.expansionsPerFrame = count("routes.expansionsPerFrame", o.expansionsPerFrame);
    o.maxSearchesPerFrame = count("routes.maxSearchesPerFrame", o.maxSearchesPerFrame);
    return o;
}

}  // namespace

Routes::Routes(App& app) : Routes(app, optionsFromSettings(app)) {}

Routes::Routes(App& app, Options options) : app_(app), options_(options) {}

Routes::~Routes() {
    // Seekers may outlive the service; with service_ cleared they do not call forget() on a
    // destroyed one.
    for (RouteSeeker* s : seekers_) s->service_ = nullptr;
}

const WalkGrid& Routes::grid() {
    refreshGrid();
    return grid_;
}

void Routes::refreshGrid() {
    // Without an obstacle source there is no generation to compare, and only the dirty flag causes
    // a build.
    if (const ObstacleSource* source = app_.service<ObstacleSource>();
        source && source->obstacleGeneration() != builtGeneration_)
        gridDirty_ = true;
    if (gridDirty_) buildGrid();
}

void Routes::buildGrid() {
    gridDirty_ = false;
    std::vector<WalkGrid::Box> boxes;
    if (const ObstacleSource* source = app_.service<ObstacleSource>()) {
        builtGeneration_ = source->obstacleGeneration();
        source->forEachObstacle([&boxes](Vec2 min, Vec2 max) { boxes.push_back({min, max}); });
    }
    if (boxes.empty()) {
        // An empty grid makes the planner answer with the straight line. The flag is never reset,
        // so the log tells this once per service.
        grid_ = WalkGrid();
        if (!warnedNoGeometry_) app_.log().info("routes: the scene has no obstacles; routes are straight lines");
        warnedNoGeometry_ = true;
        return;
    }
    std::string note;
    grid_ = WalkGrid::build(boxes, options_.grid, &note);
    if (!note.empty()) app_.log().warning("routes: " + note);
}

Route Routes::findNow(Vec3 start, Vec3 end) {
    refreshGrid();
    return planner_.plan(grid_, start, end, options_.maxExpansions);
}

void Routes::enqueue(RouteSeeker& seeker, std::uint64_t ticket, Vec3 start, Vec3 end) {
    // The life token goes along because the seeker pointer alone cannot tell whether the seeker
    // still exists.
    queue_.push_back({&seeker, seeker.life(), ticket, app_.frameCount(), start, end});
}

void Routes::frameBegin() {
    refreshGrid();
    if (app_.debugLines().visible()) drawRoutes();
    const std::uint64_t frame = app_.frameCount();
    std::size_t served = 0;
    frameExpansions_ = 0;
    while (!queue_.empty()) {
        // Copied, because the entry is popped before its answer is delivered. Entries stand in
        // frame order, so the first one too young ends the loop; this also holds back a request
        // made from within a callback.
        Pending p = queue_.front();
        // Requests of this frame (made before this point in it) wait for the next one.
        if (p.frame >= frame) break;
        queue_.pop_front();
        // The life token is tested first, as the seeker may only be read while it is alive.
        // Requests dropped here use up none of the frame's share.
        if (!p.life->alive || !p.seeker->waiting_ || p.seeker->ticket_ != p.ticket) continue;
        Route route = planner_.plan(grid_, p.start, p.end, options_.maxExpansions);
        // Counted before the answer: its callback may plan again (findNow) with the same planner.
        frameExpansions_ += std::max<std::size_t>(1, planner_.lastExpansions());
        ++answered_;
        p.seeker->answer(p.ticket, route);
        // With a budget of 13000, searches of 9000 and 6000 cells are both answered: the first
        // leaves the sum below the line, the second takes it to 15000 and ends the frame. The rest
        // stay queued.
        if (++served >= options_.maxSearchesPerFrame || frameExpansions_ >= options_.expansionsPerFrame) break;
    }
}

void Routes::drawRoutes() {
    constexpr Color kRoute{1.0f, 0.8f, 0.2f, 1.0f};
    for (RouteSeeker* s : seekers_) {
        if (!s->DrawRoute || !s->running()) continue;
        const auto& w = s->lastRoute().waypoints;
        // Starting at 1 draws nothing for a route with fewer than two waypoints, such as an error.
        for (std::size_t i = 1; i < w.size(); ++i) app_.debugLines().line(w[i - 1].xy(), w[i].xy(), kRoute);
    }
}

}  // namespace host
