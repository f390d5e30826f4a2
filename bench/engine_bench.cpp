// SPDX-License-Identifier: GPL-3.0-or-later
// Engine throughput: deals of every game type and one full automatic-play
// chain, each measured beside a baseline that does not touch the engine
// (shuffling an array of 52 numbers with the standard library), so that the
// counter "baselines" stays comparable between machines and an engine
// regression shows in it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

#include "bench/bench_support.h"

namespace {

// The baseline: one standard shuffle of 52 numbers.
struct Baseline {
    std::array<int, 52> cards{};
    std::minstd_rand random{12345};

    Baseline() { std::iota(cards.begin(), cards.end(), 0); }
    double run() {
        const auto start = std::chrono::steady_clock::now();
        std::shuffle(cards.begin(), cards.end(), random);
        benchmark::DoNotOptimize(cards.data());
        return bench::secondsSince(start);
    }
};

void report(benchmark::State& state, double seconds, double baselineSeconds) {
    const double n = double(state.iterations());
    state.counters["baseline_ns"] = baselineSeconds / n * 1e9;
    state.counters["baselines"] = baselineSeconds > 0 ? seconds / baselineSeconds : 0;
    state.counters["per_second"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}

// One numbered deal of a game type, laid out on the table.
void deal(benchmark::State& state) {
    const int type = int(state.range(0));
    bench::Table table = bench::makeTable(type);
    Baseline baseline;
    uint32_t number = 1;
    double seconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        baselineSeconds += baseline.run();
        const auto start = std::chrono::steady_clock::now();
        table.game->newDeal(DEAL_NUMBER, number++);
        bench::finishMoves(*table.game);
        benchmark::ClobberMemory();
        const double s = bench::secondsSince(start);
        seconds += s;
        state.SetIterationTime(s);
    }
    report(state, seconds, baselineSeconds);
    state.SetLabel(GAME_TYPE_NAMES[type]);
}

// Klondike: the ace of spades played to a foundation starts a chain of 51
// safe automatic moves, each animated frame by frame at 60 frames a second
// until the game is won.
void autoPlayChain(benchmark::State& state) {
    bench::Table table = bench::makeTable(KLONDIKE_DRAW_1);
    Game& game = *table.game;
    Baseline baseline;
    double seconds = 0, baselineSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        bench::setUpAutoPlayChain(game);
        baselineSeconds += baseline.run();
        const auto start = std::chrono::steady_clock::now();
        Pile* waste = named::drawWaste(game);
        game.startPlayerMove(waste, waste->count() - 1, named::foundation(game, 0));
        frames = bench::finishMoves(game);
        benchmark::ClobberMemory();
        const double s = bench::secondsSince(start);
        seconds += s;
        state.SetIterationTime(s);
        if (!game.isWon()) state.SkipWithError("the chain did not win the game");
    }
    report(state, seconds, baselineSeconds);
    state.counters["frames"] = frames;
}

} // namespace

BENCHMARK(deal)->DenseRange(0, GAME_TYPE_COUNT - 1)->ArgName("type")->UseManualTime();
BENCHMARK(autoPlayChain)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
