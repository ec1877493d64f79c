#pragma once

#include <atomic>
#include <cstdint>

// The program's one pseudo-random generator, shared by the whole process.
//
// Strokes are replayed from a stored seed, so the sequence must not depend on
// the C library or the platform: this is a 64-bit linear congruential
// generator with Knuth's MMIX constants
//     state' = state * 6364136223846793005 + 1442695040888963407  (mod 2^64)
// whose top 31 bits are the result, an integer in [0, 2^31). Seeding runs the
// seed through one SplitMix64 step so that neighbouring seeds start far apart.
//
// The chain reseeds it before computing its masses; the dab brushes draw from
// it without seeding. The state is atomic only so that concurrent use is not a
// data race; the painting code uses it from one thread at a time, so a step is
// a plain load and store rather than a locked exchange: the dab brushes draw
// one number per pixel.
class PseudoRandom
{
public:
  static constexpr int32_t MAX_VALUE = 0x7fffffff;

  static void Seed(int seed)
  {
    State().store(Mix(static_cast<uint64_t>(static_cast<uint32_t>(seed))), std::memory_order_relaxed);
  }

  // The next integer in [0, 2^31).
  static int32_t Next()
  {
    std::atomic<uint64_t>& state = State();
    const uint64_t next = Step(state.load(std::memory_order_relaxed));
    state.store(next, std::memory_order_relaxed);
    return static_cast<int32_t>(next >> 33);
  }

private:
  static constexpr uint64_t Step(uint64_t s)
  {
    return s * 6364136223846793005ULL + 1442695040888963407ULL;
  }

  static constexpr uint64_t Mix(uint64_t z)
  {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  static std::atomic<uint64_t>& State()
  {
    // Unseeded use starts as if seeded with 1, like the C library's rand().
    static std::atomic<uint64_t> state{Mix(1)};
    return state;
  }
};
