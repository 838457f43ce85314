// The runner's sound measures: RMS about the mean and the dominant frequency (the peak of a Hann-windowed
// FFT, refined between bins), for checking what an image plays without listening to it.
#include <cmath>
#include <complex>

#include "platform/headless/runner/runner.hpp"

namespace {

void fft(std::vector<std::complex<double>> &a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; k++, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

runner_sound_t runner_soundstats(const i16 *samples, size_t count, double rate) {
    runner_sound_t r{};
    if (count < 2) return r;
    double mean = 0;
    for (size_t i = 0; i < count; i++) mean += samples[i];
    mean /= static_cast<double>(count);
    double sq = 0;
    for (size_t i = 0; i < count; i++) sq += (samples[i] - mean) * (samples[i] - mean);
    r.rms = std::sqrt(sq / static_cast<double>(count));
    // The largest power of two the span holds, at most 2^16 samples, taken from its middle.
    size_t n = 1;
    while (n * 2 <= count && n < 65536) n *= 2;
    if (n < 64) return r;
    const size_t first = (count - n) / 2;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; i++) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1));
        a[i] = (samples[first + i] - mean) * w;
    }
    fft(a);
    size_t peak = 1;
    for (size_t k = 2; k < n / 2; k++)
        if (std::abs(a[k]) > std::abs(a[peak])) peak = k;
    // Parabolic interpolation of the log magnitudes around the peak.
    double offset = 0;
    if (peak + 1 < n / 2) {
        const double l = std::log(std::abs(a[peak - 1]) + 1e-9), c = std::log(std::abs(a[peak]) + 1e-9),
                     h = std::log(std::abs(a[peak + 1]) + 1e-9);
        const double d = l - 2 * c + h;
        if (d < 0) offset = 0.5 * (l - h) / d;
    }
    r.hz = (static_cast<double>(peak) + offset) * rate / static_cast<double>(n);
    return r;
}
