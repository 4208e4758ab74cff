#pragma once
// A small deterministic random source (splitmix64) for the stand-in store's
// generated data: the same seed gives the same sequence on every machine and
// compiler, which std::mt19937 with the standard distributions does not
// promise.

#include <cstddef>
#include <cstdint>

namespace pricorne::devstore {

// Mixes two values into one well-spread 64-bit key.
constexpr std::uint64_t MixBits(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A stable hash of a text (FNV-1a), so keys can be derived from offer ids.
constexpr std::uint64_t HashText(const char* text, std::size_t size)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(text[i]);
        h *= 0x100000001B3ull;
    }
    return h;
}

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) { }

    std::uint64_t Next()
    {
        state_ += 0x9E3779B97F4A7C15ull;
        return MixBits(state_, 0);
    }

    // A number in [0, bound); 0 when bound is not positive.
    int Below(int bound) { return bound > 0 ? static_cast<int>(Next() % static_cast<std::uint64_t>(bound)) : 0; }

    // A number in [low, high].
    int Between(int low, int high) { return low + Below(high - low + 1); }

    // True with the given chance in percent.
    bool Percent(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

}  // namespace pricorne::devstore
