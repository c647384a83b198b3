#pragma once
// Warm-up and measured frame counts of the frame benchmarks: 60 and 600 unless
// QUORBEL_BENCH_WARMUP / QUORBEL_BENCH_FRAMES say otherwise (a loaded machine cannot afford 660
// frames of 2,000 controls). The player and its reference read the same two variables.
#include <cstdlib>

namespace quorbel::bench
{

inline int FramesFrom(const char* variable, int fallback)
{
    const char* text = std::getenv(variable);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

inline const int kWarmUp = FramesFrom("QUORBEL_BENCH_WARMUP", 60);
inline const int kFrames = FramesFrom("QUORBEL_BENCH_FRAMES", 600);

}
