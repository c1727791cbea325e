// Route searches on a 200 x 60 cell platform level: our grid A* beside two others (a
// textbook one on hash maps, and a careful one on flat arrays), and a crowd of 1,000 seekers
// asking again every half second in a running app.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <queue>
#include <random>
#include <unordered_map>

#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/core/ObstacleSource.h"
#include "host/data/SceneData.h"
#include "host/routes/GridAStar.h"
#include "host/routes/RoutePlanner.h"
#include "host/routes/RouteSeeker.h"
#include "host/routes/Routes.h"
#include "host/routes/WalkGrid.h"

namespace {

using host::Vec2;
using host::Vec3;
using host::WalkGrid;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 200, kHeight = 60;

// Floor, ceiling and side walls; floating platforms one cell thick; posts standing on the
// floor and hanging from platforms. Always the same level.
std::vector<WalkGrid::Box> platformLevel() {
    std::vector<WalkGrid::Box> boxes = {
        {{0, 0}, {kWidth, 1}},
        {{0, kHeight - 1}, {kWidth, kHeight}},
        {{0, 0}, {1, kHeight}},
        {{kWidth - 1, 0}, {kWidth, kHeight}},
    };
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> px(2, kWidth - 40), py(4, kHeight - 6), pw(8, 30);
    for (int i = 0; i < 45; ++i) {
        float x = static_cast<float>(px(rng)), y = static_cast<float>(py(rng)), w = static_cast<float>(pw(rng));
        boxes.push_back({{x, y}, {x + w, y + 1}});
    }
    std::uniform_int_distribution<int> postX(3, kWidth - 4), postH(3, 14);
    for (int i = 0; i < 14; ++i) {
        float x = static_cast<float>(postX(rng));
        boxes.push_back({{x, 1}, {x + 1, 1 + static_cast<float>(postH(rng))}});
    }
    return boxes;
}

WalkGrid levelGrid() {
    WalkGrid::Options o;
    o.cellSize = 1;
    o.clearance = 0;
    o.margin = 0;
    return WalkGrid::build(platformLevel(), o);
}

// Random walkable cells of the level's largest region, so that every pair has a route.
std::vector<std::pair<int, int>> randomPairs(const WalkGrid& g, std::size_t count, unsigned seed) {
    std::unordered_map<int, int> sizes;
    std::vector<int> open;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            if (g.walkable(g.index(x, y))) {
                open.push_back(g.index(x, y));
                ++sizes[g.region(g.index(x, y))];
            }
    int main = std::max_element(sizes.begin(), sizes.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    std::erase_if(open, [&](int c) { return g.region(c) != main; });
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, open.size() - 1);
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < count; ++i) pairs.emplace_back(open[pick(rng)], open[pick(rng)]);
    return pairs;
}

// The textbook A*: a std::priority_queue of (f, cell), std::unordered_map of costs and of
// where each cell was reached from, made anew for every search; the same moves and
// estimate as ours, found by looking at the neighbours each time.
class TextbookAStar {
public:
    explicit TextbookAStar(const WalkGrid& g) : g_(g) {}

    double find(int start, int goal, std::vector<int>& path) const {
        path.clear();
        std::unordered_map<int, float> cost;
        std::unordered_map<int, int> cameFrom;
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        cost[start] = 0;
        open.push({estimate(start, goal), start});
        while (!open.empty()) {
            auto [f, at] = open.top();
            open.pop();
            float g = cost[at];
            if (f > g + estimate(at, goal) + 1e-4f) continue;
            if (at == goal) {
                for (int c = goal; c != start; c = cameFrom[c]) path.push_back(c);
                path.push_back(start);
                std::reverse(path.begin(), path.end());
                return g;
            }
            for (int d = 0; d < 8; ++d) {
                int next = at + g_.offset(d);
                if (!g_.walkable(next)) continue;
                if (d >= 4 && (!g_.walkable(at + WalkGrid::kDx[d]) || !g_.walkable(at + WalkGrid::kDy[d] * g_.stride())))
                    continue;
                float ng = g + (d < 4 ? 1.0f : 1.41421356f);
                auto it = cost.find(next);
                if (it == cost.end() || ng < it->second) {
                    cost[next] = ng;
                    cameFrom[next] = at;
                    open.push({ng + estimate(next, goal), next});
                }
            }
        }
        return -1;
    }

private:
    float estimate(int a, int b) const {
        float dx = static_cast<float>(std::abs(g_.cellX(a) - g_.cellX(b)));
        float dy = static_cast<float>(std::abs(g_.cellY(a) - g_.cellY(b)));
        return dx + dy + (1.41421356f - 2) * std::min(dx, dy);
    }
    const WalkGrid& g_;
};

// The harder yardstick: what a careful programmer writes without our grid's extras. Flat
// arrays indexed by cell (cost, parent, and the number of the search that last wrote a
// cell, so nothing is cleared between searches), a binary heap of (f, h, cell) that breaks
// ties of f towards the goal, float costs; the neighbours and the corners looked at on
// every expansion, as the level's cells stand.
class DenseAStar {
public:
    explicit DenseAStar(const WalkGrid& g)
        : g_(g), cost_(g.indexCount()), parent_(g.indexCount()), stamp_(g.indexCount(), 0) {}

    double find(int start, int goal, std::vector<int>& path) {
        path.clear();
        ++search_;
        const std::uint32_t seen = 2 * search_, closed = 2 * search_ + 1;
        heap_.clear();
        const int gx = g_.cellX(goal), gy = g_.cellY(goal);
        auto estimate = [&](int c) {
            float dx = static_cast<float>(std::abs(g_.cellX(c) - gx));
            float dy = static_cast<float>(std::abs(g_.cellY(c) - gy));
            return dx + dy + (1.41421356f - 2) * std::min(dx, dy);
        };
        int offset[8];
        for (int d = 0; d < 8; ++d) offset[d] = g_.offset(d);
        const int stride = g_.stride();
        cost_[static_cast<std::size_t>(start)] = 0;
        parent_[static_cast<std::size_t>(start)] = -1;
        stamp_[static_cast<std::size_t>(start)] = seen;
        const float h0 = estimate(start);
        heap_.push_back({h0, h0, start});
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), Later{});
            const int at = heap_.back().cell;
            heap_.pop_back();
            const auto a = static_cast<std::size_t>(at);
            if (stamp_[a] == closed) continue;
            stamp_[a] = closed;
            if (at == goal) {
                for (int c = goal; c >= 0; c = parent_[static_cast<std::size_t>(c)]) path.push_back(c);
                std::reverse(path.begin(), path.end());
                return cost_[a];
            }
            const float gAt = cost_[a];
            for (int d = 0; d < 8; ++d) {
                const int next = at + offset[d];
                if (!g_.walkable(next)) continue;
                if (d >= 4 && (!g_.walkable(at + WalkGrid::kDx[d]) || !g_.walkable(at + WalkGrid::kDy[d] * stride)))
                    continue;
                const auto n = static_cast<std::size_t>(next);
                const float ng = gAt + (d < 4 ? 1.0f : 1.41421356f);
                if (stamp_[n] == closed || (stamp_[n] == seen && ng >= cost_[n])) continue;
                cost_[n] = ng;
                parent_[n] = at;
                stamp_[n] = seen;
                const float h = estimate(next);
                heap_.push_back({ng + h, h, next});
                std::push_heap(heap_.begin(), heap_.end(), Later{});
            }
        }
        return -1;
    }

private:
    struct Open {
        float f, h;
        int cell;
    };
    // std::push_heap keeps the largest on top: "later" is the larger.
    struct Later {
        bool operator()(const Open& a, const Open& b) const { return a.f > b.f || (a.f == b.f && a.h > b.h); }
    };
    const WalkGrid& g_;
    std::vector<float> cost_;
    std::vector<int> parent_;
    std::vector<std::uint32_t> stamp_;
    std::vector<Open> heap_;
    std::uint32_t search_ = 0;
};

double pathCost(const WalkGrid& g, const std::vector<int>& cells) {
    double c = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        int dx = std::abs(g.cellX(cells[i]) - g.cellX(cells[i - 1]));
        int dy = std::abs(g.cellY(cells[i]) - g.cellY(cells[i - 1]));
        c += dx + dy == 2 ? 1.41421356 : 1.0;
    }
    return c;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

template <class F>
double micros(F&& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

double mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); }

// Per route, in microseconds: our search alone, our whole route (snap, search, smoothing,
// waypoints), the textbook search and the flat-array one, over the same 2,000 random pairs.
// The speedups are the yardstick's time over our search's; the mean is what a crowd's
// frame pays, since the long searches pull it up.
void RouteSearchVsTextbook(benchmark::State& state) {
    const WalkGrid grid = levelGrid();
    const auto pairs = randomPairs(grid, 2000, 99);
    host::GridAStar search;
    host::RoutePlanner planner;
    TextbookAStar textbook(grid);
    DenseAStar dense(grid);
    std::vector<int> cells, reference;
    for (const auto& [a, b] : pairs) {
        search.find(grid, a, b, 1000000, cells);
        const double ours = pathCost(grid, cells);
        textbook.find(a, b, reference);
        const double book = pathCost(grid, reference);
        dense.find(a, b, reference);
        if (std::fabs(ours - book) > 1e-3 || std::fabs(ours - pathCost(grid, reference)) > 1e-3) {
            state.SkipWithError("the searches disagree on a route's length");
            return;
        }
    }
    // Each kind in a pass of its own, so that one does not leave the caches to the other.
    // A route's time is its best over the passes: on a shared machine a pass that another
    // process interrupted would otherwise make the long tail.
    const std::size_t n = pairs.size();
    std::vector<double> ours(n, 1e18), whole(n, 1e18), book(n, 1e18), flat(n, 1e18), expanded(n);
    auto best = [](double& slot, double t) { slot = std::min(slot, t); };
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto [a, b] = pairs[i];
            best(ours[i], micros([&] { search.find(grid, a, b, 1000000, cells); }));
            expanded[i] = static_cast<double>(search.lastExpansions());
            benchmark::DoNotOptimize(cells.data());
        }
        for (std::size_t i = 0; i < n; ++i) {
            Vec3 from(grid.centre(pairs[i].first)), to(grid.centre(pairs[i].second));
            best(whole[i], micros([&] { benchmark::DoNotOptimize(planner.plan(grid, from, to, 1000000)); }));
        }
        for (std::size_t i = 0; i < n; ++i) {
            best(book[i], micros([&] { textbook.find(pairs[i].first, pairs[i].second, reference); }));
            benchmark::DoNotOptimize(reference.data());
        }
        for (std::size_t i = 0; i < n; ++i) {
            best(flat[i], micros([&] { dense.find(pairs[i].first, pairs[i].second, reference); }));
            benchmark::DoNotOptimize(reference.data());
        }
    }
    state.counters["search_median_us"] = percentile(ours, 0.5);
    state.counters["search_p99_us"] = percentile(ours, 0.99);
    state.counters["search_mean_us"] = mean(ours);
    state.counters["route_median_us"] = percentile(whole, 0.5);
    state.counters["route_p99_us"] = percentile(whole, 0.99);
    state.counters["route_mean_us"] = mean(whole);
    state.counters["textbook_median_us"] = percentile(book, 0.5);
    state.counters["textbook_p99_us"] = percentile(book, 0.99);
    state.counters["speedup_median"] = percentile(book, 0.5) / percentile(ours, 0.5);
    state.counters["speedup_p99"] = percentile(book, 0.99) / percentile(ours, 0.99);
    state.counters["speedup_mean"] = mean(book) / mean(ours);
    state.counters["dense_median_us"] = percentile(flat, 0.5);
    state.counters["dense_p99_us"] = percentile(flat, 0.99);
    state.counters["dense_speedup_median"] = percentile(flat, 0.5) / percentile(ours, 0.5);
    state.counters["dense_speedup_p99"] = percentile(flat, 0.99) / percentile(ours, 0.99);
    state.counters["dense_speedup_mean"] = mean(flat) / mean(ours);
    // The whole route against the flat-array search alone: what the service costs beside it.
    state.counters["dense_route_speedup_mean"] = mean(flat) / mean(whole);
    state.counters["expanded_median"] = percentile(expanded, 0.5);
    state.counters["expanded_p99"] = percentile(expanded, 0.99);
    // What the route service's per-frame budget of expansions buys in time on this
    // machine: cells expanded per millisecond of whole routes.
    const double expandedSum = std::accumulate(expanded.begin(), expanded.end(), 0.0);
    state.counters["expanded_mean"] = expandedSum / static_cast<double>(expanded.size());
    state.counters["expanded_per_route_ms"] = expandedSum / (std::accumulate(whole.begin(), whole.end(), 0.0) / 1000.0);
}
BENCHMARK(RouteSearchVsTextbook)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- 1,000 seekers in a running app

class LevelObstacles : public host::Service, public host::ObstacleSource {
public:
    std::vector<WalkGrid::Box> boxes = platformLevel();
    void forEachObstacle(const std::function<void(Vec2, Vec2)>& visit) const override {
        for (const auto& b : boxes) visit(b.min, b.max);
    }
};

// Asks for a route to a target every half second, as a chasing enemy does.
class Asker : public host::Behaviour {
public:
    const std::vector<Vec2>* targets = nullptr;
    std::size_t next = 0;
    float phase = 0;
    std::size_t* answered = nullptr;

    void start() override {
        app().repeat(
            *this,
            [this] {
                auto* s = getComponent<host::RouteSeeker>();
                if (!s->isDone()) return;
                Vec2 to = (*targets)[next++ % targets->size()];
                s->request(transform().position(), Vec3(to), [this](const host::Route&) { ++*answered; });
            },
            phase, 0.5f);
    }
};

// Frame times, in microseconds, of 10 s of play at 60 frames a second. Argument 0: every
// seeker asks in the same frame; 1: their timers are spread over the half second; 2: the
// same app with nobody asking, for the cost of the frame itself.
void ThousandSeekersFrameCost(benchmark::State& state) {
    const bool spread = state.range(0) == 1;
    const bool idle = state.range(0) == 2;
    host::AppOptions options;
    options.assetRoots.clear();
    host::App app(options);
    host::installData(app);
    auto& obstacles = app.addService<LevelObstacles>();
    app.exposeService<host::ObstacleSource>(obstacles);
    host::Routes::Options ro;
    ro.grid.cellSize = 1;
    ro.grid.clearance = 0;
    ro.grid.margin = 0;
    auto& routes = app.addService<host::Routes>(app, ro);
    app.loadSceneFromText(R"({"objects": []})", "Bench");

    const WalkGrid& grid = routes.grid();
    auto pairs = randomPairs(grid, 1000, 5);
    std::vector<Vec2> targets;
    for (const auto& p : randomPairs(grid, 64, 6)) targets.push_back(grid.centre(p.first));
    std::size_t answered = 0;
    for (std::size_t i = 0; i < 1000; ++i) {
        auto& o = app.createObject("Enemy");
        o.transform().setPosition(Vec3(grid.centre(pairs[i].first)));
        o.add<host::RouteSeeker>();
        auto& a = o.add<Asker>();
        a.targets = &targets;
        a.next = i;
        a.phase = idle ? 1e9f : spread ? 0.5f * static_cast<float>(i) / 1000.0f : 0.0f;
        a.answered = &answered;
    }
    app.runFrame(1.0f / 60);  // everything starts

    std::vector<double> frames;
    for (auto _ : state) {
        for (int f = 0; f < 600; ++f) frames.push_back(micros([&] { app.runFrame(1.0f / 60); }));
    }
    state.counters["frame_median_us"] = percentile(frames, 0.5);
    state.counters["frame_p99_us"] = percentile(frames, 0.99);
    state.counters["frame_max_us"] = percentile(frames, 1.0);
    state.counters["routes_per_s"] =
        static_cast<double>(answered) / (static_cast<double>(frames.size()) / 60.0);
}
BENCHMARK(ThousandSeekersFrameCost)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
