// What the monkey's parts share: the seeded numbers, the digest of what was sent and seen, the
// frame count and the report, and the few words they speak (finger steps, targets).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/director.h"
#include "monkey.h"

namespace hostcommon::monkey {

using engine::Vec2;

// splitmix64: the same numbers on every machine and standard library, so a seed is a run.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed ^ 0x6a09e667f3bcc909ull) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    bool chance(double p) { return uniform() < p; }

private:
    uint64_t s_;
};

struct Digest {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 0x100000001b3ull;
        }
    }
    void add(const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
        add(uint64_t(s.size()));
    }
    void add(Vec2 p) { add(uint64_t(int64_t(std::lround(p.x * 16))) << 32 ^ uint64_t(int64_t(std::lround(p.y * 16)))); }
};

enum class Op { Down, Move, Up, Cancel };

struct FingerStep {
    unsigned long frame;
    Op op;
    std::vector<std::pair<int, Vec2>> touches;   // window units; converted when sent
    bool teaching = false;                       // the lift of an aimed tap
};

// A button or thumbnail the finger can reach: its box in window units and a name that stays the
// same between visits (the screen and the picture it shows).
struct Target {
    std::string key;
    engine::Rect box;
};

inline engine::Director* director() { return engine::Director::instance(); }

inline bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The screen: the class of the presented scene's one layer.
std::string screenOf(engine::Director& d);

// The run's shared state; every part holds it by reference.
struct State {
    explicit State(MonkeyOptions o);
    MonkeyOptions options;
    MonkeyReport report;
    Rng rng;
    Digest digest;
    unsigned long frame = 0;
    double time = 0;

    unsigned long framesFor(double seconds) const {
        return std::max<unsigned long>(1, (unsigned long)std::lround(seconds / options.frameStep));
    }
    double perFrame(double ratePerSecond) const { return ratePerSecond * options.frameStep; }
    void violation(const std::string& what);
    void count(const char* kind);
};

}  // namespace hostcommon::monkey
