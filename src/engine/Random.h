#pragma once
// The one random source of a game: every random choice goes through it, so a run repeats from its seed.
#include <cstdint>
#include <random>
#include <vector>

namespace tapfall::engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed) { seed_ = seed; gen_.seed(seed); }
    uint64_t GetSeed() const { return seed_; }

    // Integer in [min, max); returns min when the range is empty.
    int Range(int min, int max);
    // Float in [min, max] (both ends inclusive).
    float Range(float min, float max);
    float Value() { return Range(0.f, 1.f); }
    bool Chance(float p) { return Value() < p; }
    uint64_t Next() { return gen_(); }

    template <class T>
    const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Range(0, int(v.size())))]; }
    template <class T>
    void Shuffle(std::vector<T>& v) {
        for (int i = int(v.size()) - 1; i > 0; --i) std::swap(v[size_t(i)], v[size_t(Range(0, i + 1))]);
    }

private:
    uint64_t seed_ = 1;
    std::mt19937_64 gen_;
};

}  // namespace tapfall::engine
