// Driving a sound chip directly: spans of CPU cycles as the sound unit gives them at 16000 Hz, and the
// measures the chip tests take of the result.
#pragma once
#include <cmath>
#include <vector>

#include "types.hpp"

constexpr double CPU_HZ = 1789772.7272727273;
constexpr double RATE = 16000.0;

// n samples of get(cycles), with the cycles of each sample carried as the sound unit does (111.86 each).
template <typename Get>
std::vector<double> render(Get get, int n) {
    std::vector<double> out(static_cast<size_t>(n));
    double carry = 0;
    for (double &v : out) {
        carry += CPU_HZ / RATE;
        const int cycles = static_cast<int>(carry);
        carry -= cycles;
        v = get(cycles);
    }
    return out;
}

// Frequency by the upward zero crossings of the signal less its mean, interpolated between samples.
inline double frequency(const std::vector<double> &s) {
    double mean = 0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(s.size());
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < s.size(); i++) {
        const double a = s[i - 1] - mean, b = s[i] - mean;
        if (a < 0 && b >= 0) {
            const double t = static_cast<double>(i - 1) + a / (a - b);
            if (first < 0) first = t;
            last = t;
            crossings++;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * RATE / (last - first);
}

inline double rms(const std::vector<double> &s) {
    double mean = 0, sq = 0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(s.size());
    for (double v : s) sq += (v - mean) * (v - mean);
    return std::sqrt(sq / static_cast<double>(s.size()));
}

// An APU pulse at full volume and 50% duty swings +/-3840 in the mix.
inline double db_vs_pulse(const std::vector<double> &s) { return 20 * std::log10(rms(s) / 3840.0); }
