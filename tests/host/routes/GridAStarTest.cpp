#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <queue>
#include <random>

#include "host/routes/GridAStar.h"
#include "host/routes/WalkGrid.h"
#include "support/RoutesTestSupport.h"

using host::GridAStar;
using host::WalkGrid;
using testing_support::drawGrid;

namespace {

constexpr double kDiagonal = 1.41421356;

WalkGrid randomGrid(std::mt19937& rng, int w, int h, double blockedShare) {
    std::bernoulli_distribution blocked(blockedShare);
    std::vector<bool> cells(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = blocked(rng);
    return WalkGrid::fromCells(w, h, 1.0f, {0, 0}, cells);
}

// Cost of a cell path; -1 when a step is not a move the grid allows.
double pathCost(const WalkGrid& g, const std::vector<int>& cells) {
    double cost = 0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        int d = 0;
        while (d < 8 && cells[i - 1] + g.offset(d) != cells[i]) ++d;
        if (d == 8 || !(g.moves(cells[i - 1]) & (1u << d))) return -1;
        cost += d < 4 ? 1.0 : kDiagonal;
    }
    return cost;
}

// The reference: plain Dijkstra over the same moves.
double shortest(const WalkGrid& g, int from, int to) {
    std::vector<double> dist(g.indexCount(), 1e18);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[static_cast<std::size_t>(from)] = 0;
    open.push({0, from});
    while (!open.empty()) {
        auto [d, at] = open.top();
        open.pop();
        if (d > dist[static_cast<std::size_t>(at)]) continue;
        if (at == to) return d;
        for (int k = 0; k < 8; ++k) {
            if (!(g.moves(at) & (1u << k))) continue;
            int next = at + g.offset(k);
            double nd = d + (k < 4 ? 1.0 : kDiagonal);
            if (nd < dist[static_cast<std::size_t>(next)]) {
                dist[static_cast<std::size_t>(next)] = nd;
                open.push({nd, next});
            }
        }
    }
    return -1;
}

std::vector<int> walkableCells(const WalkGrid& g) {
    std::vector<int> out;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            if (g.walkable(g.index(x, y))) out.push_back(g.index(x, y));
    return out;
}

}  // namespace

// Many searches through one searcher on random maps: each route is made of allowed moves
// and as short as Dijkstra's, and a search never inherits anything from the one before.
TEST(GridAStar, FindsShortestRoutesSearchAfterSearch) {
    std::mt19937 rng(7);
    GridAStar search;
    for (double share : {0.0, 0.2, 0.35}) {
        WalkGrid g = randomGrid(rng, 30, 20, share);
        auto open = walkableCells(g);
        ASSERT_FALSE(open.empty());
        std::uniform_int_distribution<std::size_t> pick(0, open.size() - 1);
        for (int i = 0; i < 150; ++i) {
            int from = open[pick(rng)], to = open[pick(rng)];
            std::vector<int> cells;
            auto outcome = search.find(g, from, to, 100000, cells);
            double best = shortest(g, from, to);
            if (best < 0) {
                EXPECT_EQ(outcome, GridAStar::Outcome::Unreachable);
                EXPECT_TRUE(cells.empty());
                continue;
            }
            ASSERT_EQ(outcome, GridAStar::Outcome::Found) << "share " << share << ", search " << i;
            ASSERT_EQ(cells.front(), from);
            ASSERT_EQ(cells.back(), to);
            EXPECT_NEAR(pathCost(g, cells), best, 1e-3) << "share " << share << ", search " << i;
        }
    }
}

// What a search finds and what it costs follow from the grid and the two cells alone: a
// searcher that has just given up half way, or found another route, answers as a new one
// does, cell for cell and expansion for expansion. The expansions it reports are exactly
// the bound it needs: one fewer and it gives up.
TEST(GridAStar, TheRouteAndItsWorkDependOnTheQueryAlone) {
    std::mt19937 rng(11);
    GridAStar used;
    for (double share : {0.0, 0.25}) {
        WalkGrid g = randomGrid(rng, 40, 25, share);
        auto open = walkableCells(g);
        std::uniform_int_distribution<std::size_t> pick(0, open.size() - 1);
        for (int i = 0; i < 100; ++i) {
            const int from = open[pick(rng)], to = open[pick(rng)];
            std::vector<int> cells, fresh;
            // Leaves the searcher with cells still open and others half reached.
            used.find(g, open[pick(rng)], open[pick(rng)], 1 + static_cast<std::size_t>(i % 40), cells);
            const auto outcome = used.find(g, from, to, 100000, cells);
            GridAStar newcomer;
            ASSERT_EQ(newcomer.find(g, from, to, 100000, fresh), outcome) << "share " << share << ", search " << i;
            EXPECT_EQ(cells, fresh) << "share " << share << ", search " << i;
            const std::size_t work = used.lastExpansions();
            EXPECT_EQ(newcomer.lastExpansions(), work) << "share " << share << ", search " << i;
            if (outcome != GridAStar::Outcome::Found) continue;
            EXPECT_EQ(used.find(g, from, to, work, cells), GridAStar::Outcome::Found) << "search " << i;
            if (work > 0) {
                EXPECT_EQ(used.find(g, from, to, work - 1, cells), GridAStar::Outcome::LimitReached) << "search " << i;
            }
        }
    }
}

TEST(GridAStar, AnUnreachableEndCostsNoSearchAndALongOneHitsTheBound) {
    auto d = drawGrid({
        "a....#.....",
        "####.#.###.",
        ".....#...#b",
        "c#########.",
    });
    GridAStar search;
    std::vector<int> cells;
    EXPECT_EQ(search.find(d.grid, d.cellOf('a'), d.cellOf('b'), 100000, cells), GridAStar::Outcome::Unreachable);
    EXPECT_EQ(search.lastExpansions(), 0u);
    EXPECT_EQ(search.find(d.grid, d.cellOf('a'), d.cellOf('c'), 3, cells), GridAStar::Outcome::LimitReached);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(search.find(d.grid, d.cellOf('a'), d.cellOf('c'), 100000, cells), GridAStar::Outcome::Found);
    EXPECT_EQ(search.find(d.grid, d.cellOf('a'), d.cellOf('a'), 100000, cells), GridAStar::Outcome::Found);
    EXPECT_EQ(cells, std::vector<int>{d.cellOf('a')});
}

TEST(GridAStar, NeverCutsACorner) {
    auto d = drawGrid({
        "...",
        ".#b",
        "a..",
    });
    GridAStar search;
    std::vector<int> cells;
    // Past the post's corner the way would cost 1 + sqrt(2); around it, 3.
    ASSERT_EQ(search.find(d.grid, d.cellOf('a'), d.cellOf('b'), 100, cells), GridAStar::Outcome::Found);
    EXPECT_NEAR(pathCost(d.grid, cells), 3.0, 1e-5);
    auto gap = drawGrid({
        "#b",
        "a#",
    });
    EXPECT_EQ(search.find(gap.grid, gap.cellOf('a'), gap.cellOf('b'), 100, cells), GridAStar::Outcome::Unreachable);
}
