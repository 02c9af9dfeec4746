/*
 * Each recipe (Effect, Ambience, Music) seeds one Rng, opens a Canvas of fixed length, lets the
 * instrument functions add samples to its left and right buffers, and ends with Finish, which
 * scales the mix and returns a Sound. Tone and Noise carry nearly every instrument: Bell and Pluck
 * are Tone presets, while Click, Clack and Knock layer a Tone with a Noise burst. The layers only
 * add up, so their levels matter relative to each other, not in absolute terms. The Rng is shared
 * by a whole recipe, so adding, removing or reordering calls that draw from it changes every
 * random choice after them. Echo works on what is already on the canvas and therefore belongs
 * after the last instrument and before Finish.
 */
#pragma once
// The game's sounds, made from code: a few small instruments (tones, plucks, bells, filtered noise) and a
// recipe per effect, ambience and music track. Looped sounds are rendered onto a circle (what runs past
// the end continues at the start) so they loop without a seam. Deterministic: every random choice comes
// from a seed taken from the sound's name.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace soundsynth {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

// A finished sound. Empty samples mean that no recipe matched the name, which MakeSounds reports
// as an error.
struct Sound {
    // Must not be zero, since Frames divides by it.
    int channels = 1;
    bool looped = false;
    // In stereo, frame i has its left value at 2 * i and its right value at 2 * i + 1.
    std::vector<float> samples; // interleaved
    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// A 32-bit FNV-1a hash that relies on unsigned wrap-around. The cast to an unsigned byte gives the
// same value whether char is signed or not. Upper and lower case hash differently, so renaming a
// sound, even only in case, changes its random choices.
inline std::uint32_t SeedOf(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

// A 32-bit xorshift generator, with no state beyond s_, so equal seeds give equal sequences.
class Rng {
public:
    // Zero is replaced by 1 because shifts and xors of zero stay zero, and the generator would
    // return nothing else.
    explicit Rng(std::uint32_t seed) : s_(seed ? seed : 1) {}
    std::uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // The top 24 bits fit a float's precision exactly, so the largest result is 16777215 /
    // 16777216 and 1.0 itself is not reached.
    float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; } // 0..1
    float Noise() { return Uniform() * 2.0f - 1.0f; }
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    // Returns 0 to n - 1. n must be positive, as zero would divide by zero.
    int Int(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t s_;
};

// A sine from a table: the generator renders minutes of tones and std::sin would dominate.
inline float Sine(double phase) {
    // The table has one entry more than its 4096 steps, so reading table[i + 1] still works for
    // the last step, i = 4095. It is built on first use, and the language makes that
    // initialisation safe when several worker threads arrive together.
    static const std::array<float, 4097> table = [] {
        std::array<float, 4097> t{};
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>(std::sin(kTau * i / 4096.0));
        return t;
    }();
    // The phase counts whole turns, not radians, and only its fraction matters: 1.25 becomes 0.25,
    // which is table position 1024 and gives a sine of 1.
    double p = phase - std::floor(phase);
    const double x = p * 4096.0;
    const auto i = static_cast<std::size_t>(x);
    const float f = static_cast<float>(x - static_cast<double>(i));
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Equal temperament around note 69 at 440 Hz: 12 notes up doubles the frequency, so 81 gives 880
// Hz. Fractional notes are valid.
inline double MidiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// RBJ band-pass (constant peak gain) and low-pass biquads.
struct Biquad {
    // With these defaults the filter passes its input through unchanged. z1 and z2 are the running
    // state; setting new coefficients leaves them alone, which lets Noise and NoiseBed move the
    // centre in mid-sound without restarting the filter.
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    // The frequency is held between 20 Hz and 19845 Hz (0.45 of the rate), below the point where
    // the formula breaks down at half the rate. A higher q gives a narrower band; q must be above
    // zero.
    void BandPass(double hz, double q) {
        const double w = kTau * std::clamp(hz, 20.0, kRate * 0.45) / kRate, alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        b0 = static_cast<float>(alpha / a0);
        b1 = 0;
        // b2 is the negative of b0 and b1 is zero, so a constant offset in the input is cancelled.
        b2 = static_cast<float>(-alpha / a0);
        a1 = static_cast<float>(-2 * std::cos(w) / a0);
        a2 = static_cast<float>((1 - alpha) / a0);
    }
    // The three b values sum to the same as 1 + a1 + a2, so very low frequencies pass at gain 1.
    // The default q of 0.707 gives a flat response without a bump at the cutoff.
    void LowPass(double hz, double q = 0.707) {
        const double w = kTau * std::clamp(hz, 20.0, kRate * 0.45) / kRate, alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w), a0 = 1 + alpha;
        b0 = static_cast<float>((1 - c) / 2 / a0);
        b1 = static_cast<float>((1 - c) / a0);
        b2 = b0;
        a1 = static_cast<float>(-2 * c / a0);
        a2 = static_cast<float>((1 - alpha) / a0);
    }
    // Transposed direct form II. The order of the updates matters: y needs the old z1, and the new
    // z1 needs the old z2, so z2 is written last.
    float operator()(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// A stereo canvas in seconds. When circular, writes past the end wrap to the start.
class Canvas {
public:
    Canvas(double seconds, bool circular)
        : frames_(static_cast<std::size_t>(seconds * kRate)), circular_(circular), l_(frames_), r_(frames_) {}
    std::size_t Frames() const { return frames_; }
    double Seconds() const { return static_cast<double>(frames_) / kRate; }
    // Adds to what is there, so sounds overlap freely. On a circle the second modulo handles
    // negative frames, as C++ remainders keep the sign: with 100 frames, -1 becomes 99 and 250
    // becomes 50. A circular canvas needs at least one frame for the modulo. A straight canvas
    // drops whatever falls outside it.
    void Add(std::int64_t frame, float left, float right) {
        if (circular_) {
            const auto n = static_cast<std::int64_t>(frames_);
            frame = ((frame % n) + n) % n;
        } else if (frame < 0 || frame >= static_cast<std::int64_t>(frames_)) {
            return;
        }
        l_[static_cast<std::size_t>(frame)] += left;
        r_[static_cast<std::size_t>(frame)] += right;
    }
    // A balance control: the side panned towards keeps full level and the other is turned down. A
    // pan of 0.4 gives left 0.6 and right 1.0, and 0 gives both full level.
    void AddPanned(std::int64_t frame, float mono, float pan) { // pan -1..1
        Add(frame, mono * std::min(1.0f, 1.0f - pan), mono * std::min(1.0f, 1.0f + pan));
    }
    std::vector<float>& Left() { return l_; }
    std::vector<float>& Right() { return r_; }

    // Echoes of the whole canvas (circular when the canvas is): a small room so tones do not sound dry.
    void Echo(float amount) {
        // The copies keep the taps independent: each one echoes the dry sound. Reading l_ and r_
        // directly would feed echoes back into later echoes.
        const std::vector<float> l = l_, r = r_;
        // Each row holds the delay into the left channel, the delay into the right channel (both
        // in seconds) and the gain. The unequal delays keep the echoes from landing on both sides
        // at once.
        const double taps[][3] = {{0.113, 0.131, 0.45},
                                  {0.241, 0.207, 0.32},
                                  {0.383, 0.419, 0.22},
                                  {0.577, 0.613, 0.14},
                                  {0.811, 0.787, 0.08}};
        for (const auto& t : taps) {
            const auto dl = static_cast<std::int64_t>(t[0] * kRate),
                       dr = static_cast<std::int64_t>(t[1] * kRate);
            const auto g = static_cast<float>(t[2]) * amount;
            for (std::size_t i = 0; i < frames_; ++i) {
                // The channels cross over: the left echo comes from the right side and the other
                // way round, which widens the sound.
                Add(static_cast<std::int64_t>(i) + dl, r[i] * g, 0.0f);
                Add(static_cast<std::int64_t>(i) + dr, 0.0f, l[i] * g);
            }
        }
    }

    // Scales to the given peak (a silent canvas stays silent).
    Sound Finish(float peak, bool stereo, bool looped) {
        float m = 0;
        // One peak is taken over both channels so that a single factor scales them and the stereo
        // balance is kept.
        for (std::size_t i = 0; i < frames_; ++i) m = std::max({m, std::fabs(l_[i]), std::fabs(r_[i])});
        // Guards the division when nothing was drawn.
        const float k = m > 0 ? peak / m : 0;
        Sound s;
        s.channels = stereo ? 2 : 1;
        s.looped = looped;
        s.samples.reserve(frames_ * static_cast<std::size_t>(s.channels));
        for (std::size_t i = 0; i < frames_; ++i) {
            if (stereo) {
                s.samples.push_back(l_[i] * k);
                s.samples.push_back(r_[i] * k);
            } else {
                // Mono is the average of both sides, while the peak was measured per side. A sound
                // present on one side only therefore comes out at half the requested peak, and pan
                // in a mono recipe affects level only.
                s.samples.push_back((l_[i] + r_[i]) * 0.5f * k);
            }
        }
        // A loop must not get these ramps, or it would dip to silence at each repeat.
        if (!looped) {
            // Soft edges: no click at the start or the end of a one-shot.
            const std::size_t edge = std::min<std::size_t>(frames_ / 4, 64);
            // The ramp is 64 frames, about 1.5 ms, or a quarter of a very short sound, so the two
            // ramps cannot meet. Below four frames edge is zero and nothing is faded.
            for (std::size_t i = 0; i < edge; ++i) {
                // Starts at zero, so the very first and very last frames become exactly silent.
                const float g = static_cast<float>(i) / static_cast<float>(edge);
                for (int c = 0; c < s.channels; ++c) {
                    s.samples[i * static_cast<std::size_t>(s.channels) + static_cast<std::size_t>(c)] *= g;
                    s.samples[(frames_ - 1 - i) * static_cast<std::size_t>(s.channels) +
                              static_cast<std::size_t>(c)] *= g;
                }
            }
        }
        return s;
    }

private:
    // Stays declared before l_ and r_: members are initialised in declaration order and the
    // buffers take their size from it.
    std::size_t frames_;
    bool circular_;
    std::vector<float> l_, r_;
};

// Seconds to frames, cut towards zero: 0.113 s is 4983 frames.
inline std::int64_t At(double seconds) {
    return static_cast<std::int64_t>(seconds * kRate);
}

// A tone of partials {ratio, amplitude, decay seconds} with a short attack.
struct Partial {
    // Multiplies the tone's base frequency; whole numbers sound like a string, others like metal.
    double ratio;
    float amp;
    // The time in which the partial falls to 1/e, about 37 percent, not to silence.
    double decay;
};

// Adds the partials' sum frame by frame. glide is in octaves over the whole length: -0.5 ends half
// an octave below hz, 0 holds the pitch. amp is not divided by the number of partials, so a richer
// list is also louder.
inline void Tone(Canvas& c, double start, double length, double hz, float amp,
                 std::initializer_list<Partial> partials, float pan = 0.0f, double attack = 0.004,
                 double glide = 0.0) {
    const std::int64_t n = At(length), s0 = At(start);
    // At least one frame, so an attack of zero does not divide by zero.
    const double a = std::max(attack, 1.0 / kRate);
    // One running phase per partial, in the order of the list. Summing small steps keeps the wave
    // continuous while the glide changes the frequency; multiplying the current frequency by t
    // would not.
    std::vector<double> phase(partials.size(), 0.0);
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Rises over the attack and falls over the last 10 ms, so a tone whose partials are still
        // sounding ends without a click.
        const double env = std::min(1.0, t / a) * std::min(1.0, (length - t) / 0.01);
        const double f = hz * std::pow(2.0, glide * t / length);
        float v = 0;
        std::size_t k = 0;
        for (const Partial& p : partials) {
            phase[k] += f * p.ratio / kRate;
            v += p.amp * static_cast<float>(std::exp(-t / p.decay)) * Sine(phase[k]);
            ++k;
        }
        c.AddPanned(s0 + i, v * amp * static_cast<float>(env), pan);
    }
}

// The uneven ratios make the metallic colour, and the higher partials die first, as in a struck
// bell. The length of three decays leaves about 5 percent of the main partial for Tone's closing
// fade: a decay of 0.5 lasts 1.5 s.
inline void Bell(Canvas& c, double start, double hz, float amp, double decay = 1.2, float pan = 0) {
    Tone(c, start, decay * 3, hz, amp,
         {{1, 1.0f, decay},
          {2.76, 0.35f, decay * 0.4},
          {5.40, 0.18f, decay * 0.2},
          {8.93, 0.08f, decay * 0.1}},
         pan, 0.002);
}

// Whole-number ratios give a string-like pitch. Four decays leave about 2 percent at the end, so a
// decay of 0.25 lasts one second.
inline void Pluck(Canvas& c, double start, double hz, float amp, double decay = 0.4, float pan = 0) {
    Tone(c, start, decay * 4, hz, amp,
         {{1, 1.0f, decay}, {2, 0.45f, decay * 0.5}, {3, 0.2f, decay * 0.3}, {4, 0.08f, decay * 0.2}}, pan,
         0.003);
}

inline void Soft(Canvas& c, double start, double length, double hz, float amp, float pan = 0) {
    // A pad voice: two slightly detuned sines and a quiet octave, slow in and out.
    const std::int64_t n = At(length), s0 = At(start);
    double p1 = 0, p2 = 0, p3 = 0;
    // The fades take at most 35 and 45 percent of the length, so they cannot overlap: a one-second
    // note rises for 0.35 s, holds for 0.2 s and falls for 0.45 s.
    const double in = std::min(0.8, length * 0.35), out = std::min(1.2, length * 0.45);
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min({1.0, t / in, (length - t) / out});
        // The two sines lie 0.3 percent apart, which makes a slow beat of about 1.3 Hz at 440 Hz.
        p1 += hz * 0.9985 / kRate;
        p2 += hz * 1.0015 / kRate;
        p3 += hz * 2.0 / kRate;
        const float v = 0.5f * Sine(p1) + 0.5f * Sine(p2) + 0.12f * Sine(p3);
        c.AddPanned(s0 + i, v * amp * static_cast<float>(env), pan);
    }
}

// Band-passed noise whose centre moves from hz0 to hz1, shaped by attack and decay (or a swell).
inline void Noise(Canvas& c, Rng& rng, double start, double length, double hz0, double hz1, double q,
                  float amp, double attack, double decay, float pan = 0, bool swell = false) {
    // One random value is drawn per frame, so changing a length also shifts every later random
    // choice in the recipe.
    const std::int64_t n = At(length), s0 = At(start);
    Biquad f;
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Retuning every 32 frames, less than a millisecond, saves most of the pow and sin calls.
        // The centre moves evenly in pitch, not in Hz: from 1500 to 4200 it passes about 2510
        // halfway. Both ends must be above zero.
        if (i % 32 == 0) f.BandPass(hz0 * std::pow(hz1 / hz0, t / length), q);
        double env;
        // A swell ignores attack and decay, so callers pass zeros. Without it decay must be above
        // zero because it is a divisor.
        if (swell)
            env = std::pow(std::sin(std::numbers::pi * t / length), 2.0);
        else
            env = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-t / decay);
        // The filter removes much of the noise's energy; the factor 3 brings the level back up
        // towards that of the tones.
        c.AddPanned(s0 + i, f(rng.Noise()) * amp * static_cast<float>(env) * 3.0f, pan);
    }
}

inline void Click(Canvas& c, Rng& rng, double start, double hz, float amp, float pan = 0) {
    // The noise sits an octave above the tone and is nearly gone after a few milliseconds, giving
    // the contact sound; the tone below adds the pitch.
    Noise(c, rng, start, 0.03, hz * 2, hz * 2, 1.5, amp * 0.6f, 0.0003, 0.004, pan);
    Tone(c, start, 0.06, hz, amp, {{1, 1.0f, 0.012}, {2.3, 0.4f, 0.006}}, pan, 0.0005);
}

// A tile laid down: a hard click and a short hollow ring.
inline void Clack(Canvas& c, Rng& rng, double start, float amp, double pitch = 1.0, float pan = 0) {
    // pitch scales both layers, so a tile sounds larger or smaller as a whole: 0.7 moves the ring
    // from 1250 to 875 Hz.
    Noise(c, rng, start, 0.05, 3200 * pitch, 2600 * pitch, 2.0, amp * 0.8f, 0.0003, 0.008, pan);
    Tone(c, start, 0.12, 1250 * pitch, amp, {{1, 1.0f, 0.025}, {1.47, 0.6f, 0.018}, {2.9, 0.3f, 0.01}}, pan,
         0.0005);
}

// A dull knock: a hammer on timber.
inline void Knock(Canvas& c, Rng& rng, double start, float amp, double hz = 140, float pan = 0) {
    // The glide of -0.6 octaves drops the pitch during the knock, from 140 to about 92 Hz. The
    // noise below keeps its own range whatever hz is.
    Tone(c, start, 0.25, hz, amp, {{1, 1.0f, 0.06}, {2.1, 0.4f, 0.03}}, pan, 0.001, -0.6);
    Noise(c, rng, start, 0.08, 900, 500, 1.2, amp * 0.5f, 0.0005, 0.015, pan);
}

// A continuous noise bed for a loop: rendered a little longer than the loop and its tail folded over
// the head with equal-power weights, so the wrap point is inaudible.
inline void NoiseBed(Canvas& c, Rng& rng, double hz, double q, float amp, double lfoCycles, float lfoDepth,
                     float pan = 0, double sweepCycles = 0, double sweepDepth = 0) {
    const std::size_t n = c.Frames(), extra = static_cast<std::size_t>(0.5 * kRate);
    std::vector<float> s(n + extra);
    Biquad f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        // x is the position as a fraction of the loop, and sweepDepth is in octaves: 2600 Hz with
        // depth 0.5 moves between about 1840 and 3680. sweepCycles must be a whole number, or the
        // filter stands elsewhere at the end than at the start.
        if (i % 32 == 0) f.BandPass(hz * std::pow(2.0, sweepDepth * Sine(sweepCycles * x)), q);
        s[i] = f(rng.Noise());
    }
    for (std::size_t i = 0; i < extra; ++i) {
        // At i = 0 the weights are 0 and 1, so the first sample is s[n], the direct successor of
        // s[n - 1], the last one played. The head takes over within half a second, and since the
        // squares of the weights sum to 1 the loudness of the noise holds steady.
        const double w = 0.5 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(extra);
        s[i] = s[i] * static_cast<float>(std::sin(w)) + s[n + i] * static_cast<float>(std::cos(w));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n);
        // Moves the level between 1 - lfoDepth and 1: a depth of 0.6 starts at 0.7 and swings from
        // 0.4 to 1. lfoCycles must be whole for the same reason as the sweep.
        const float lfo = 1.0f - lfoDepth * 0.5f * (1.0f + Sine(lfoCycles * x));
        c.AddPanned(static_cast<std::int64_t>(i), s[i] * amp * lfo * 3.0f, pan);
    }
}

inline void Chirp(Canvas& c, Rng& rng, double start, float amp, float pan) {
    // A small bird: two or three quick downward whistles.
    const double base = rng.Range(2600, 4200);
    // Int(3) gives 0 to 2, so a chirp has two to four notes.
    const int notes = 2 + rng.Int(3);
    for (int k = 0; k < notes; ++k) {
        // Each note's start is worked out from its own length, which makes the spacing irregular.
        // A second note of 0.05 s starts at 0.08 s, while a first one of 0.11 s is still sounding.
        const double len = rng.Range(0.05, 0.11);
        Tone(c, start + k * (len + 0.03), len, base * rng.Range(0.9f, 1.15f), amp,
             {{1, 1.0f, 1.0}, {2, 0.1f, 1.0}}, pan, 0.01, rng.Range(-0.5f, 0.3f));
    }
}

// ---------------------------------------------------------------------------------------------------
// Effects.

inline Sound Effect(std::string_view name) {
    // Seeded from the name as given, before the lower-casing that is used for matching only.
    Rng rng(SeedOf(name));
    std::string n(name);
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // Compares against the lower-cased name, so each literal below must be lower case or it can
    // never match.
    auto is = [&n](const char* x) { return n == x; };

    // A straight canvas: anything that rings past the given seconds is cut off.
    auto oneShot = [](double seconds) { return Canvas(seconds, false); };
    if (is("/buttonover.wav")) {
        Canvas c = oneShot(0.12);
        Tone(c, 0, 0.1, 1900, 0.5f, {{1, 1.0f, 0.02}, {2.01, 0.3f, 0.01}}, 0, 0.001);
        return c.Finish(0.35f, false, false);
    }
    if (is("/buttonclick.wav")) {
        Canvas c = oneShot(0.18);
        Click(c, rng, 0, 1100, 1.0f);
        Click(c, rng, 0.035, 1500, 0.6f);
        return c.Finish(0.6f, false, false);
    }
    if (is("/entername.wav")) {
        Canvas c = oneShot(0.08);
        Click(c, rng, 0, 2400, 1.0f);
        return c.Finish(0.45f, false, false);
    }
    if (is("/bs_scrollclick.wav")) {
        Canvas c = oneShot(0.15);
        Clack(c, rng, 0, 1.0f, 0.7);
        return c.Finish(0.55f, false, false);
    }
    if (is("/scroll1.wav") || is("/map_loop.wav")) {
        // Paper unrolling: rustle with a slow grain, looped.
        Canvas c(is("/scroll1.wav") ? 1.2 : 3.0, true);
        // Six cycles in 1.2 s flutter five times a second; three in 3.0 s, once a second.
        NoiseBed(c, rng, 2600, 0.9, 0.5f, is("/scroll1.wav") ? 6 : 3, 0.6f, 0, 2, 0.5);
        // Starts are drawn over three seconds for both lengths. In the 1.2 s loop the later grains
        // wrap, 2.5 s landing at 0.1 s, so both loops hold all 18 and the short one is denser.
        for (int k = 0; k < 18; ++k) Noise(c, rng, rng.Range(0, 3), 0.03, 4500, 3000, 2, 0.35f, 0.001, 0.01);
        return c.Finish(0.45f, false, true);
    }
    if (is("/tutorialscroll.wav") || is("/hint_openscroll.wav") || is("/map_episodedown.wav") ||
        is("/map_episodeup.wav")) {
        // Paper: a swish and a soft flap.
        const bool up = is("/map_episodeup.wav");
        Canvas c = oneShot(0.6);
        // A rising centre for the upward move, a falling one for the others.
        Noise(c, rng, 0, 0.45, up ? 1500 : 3800, up ? 4200 : 1400, 1.1, 0.8f, 0, 0, 0, true);
        Noise(c, rng, 0.38, 0.15, 900, 700, 1.0, 0.5f, 0.002, 0.04);
        return c.Finish(0.55f, false, false);
    }
    if (is("/map_onbuilding.wav")) {
        Canvas c = oneShot(0.5);
        Bell(c, 0, 1318.5, 0.7f, 0.12);
        // This bell would ring until 0.52 s; the canvas ends at 0.5 s and the edge ramp in Finish
        // closes the cut.
        Bell(c, 0.07, 1760, 0.5f, 0.15);
        return c.Finish(0.4f, false, false);
    }
    if (is("/bs_burnlock.wav")) {
        // A lock burning away: crackle over a rising roar.
        Canvas c = oneShot(1.4);
        Noise(c, rng, 0, 1.4, 300, 900, 0.7, 0.8f, 0, 0, 0, true);
        for (int k = 0; k < 40; ++k)
            Noise(c, rng, rng.Range(0, 1.3f), 0.02, 3000, 2500, 1.5, 0.6f, 0.0005, 0.004);
        return c.Finish(0.6f, false, false);
    }
    if (is("/storyline_fx_1.wav") || is("/storyline_fx_2.wav")) {
        const bool second = is("/storyline_fx_2.wav");
        Canvas c = oneShot(2.0);
        Noise(c, rng, 0, 1.2, second ? 2000 : 600, second ? 500 : 2400, 1.0, 0.6f, 0, 0, 0, true);
        const double notes[] = {69, 72, 76, 81};
        // The second variant plays the same four notes from the top down, matching its falling
        // noise sweep.
        for (int k = 0; k < 4; ++k) Bell(c, 0.25 + 0.12 * k, MidiHz(notes[second ? 3 - k : k]), 0.4f, 0.5);
        c.Echo(0.5f);
        return c.Finish(0.55f, true, false);
    }
    if (is("/newaward.wav") || is("/resultmedal.wav")) {
        // A small fanfare of bells.
        Canvas c = oneShot(2.2);
        const double notes[] = {72, 76, 79, 84};
        // The pans spread evenly from -0.45 to 0.45, so the fanfare moves from left to right.
        for (int k = 0; k < 4; ++k) Bell(c, 0.11 * k, MidiHz(notes[k]), 0.6f, 0.6, (k - 1.5f) * 0.3f);
        Bell(c, 0.5, MidiHz(88), 0.5f, 0.9);
        c.Echo(0.6f);
        return c.Finish(0.6f, true, false);
    }
    if (is("/buildnewhouse.wav")) {
        // Builders at work, looped: hammer knocks, a saw, a dull thud now and then.
        Canvas c(4.0, true);
        for (int k = 0; k < 16; ++k)
            Knock(c, rng, k * 0.25 + rng.Range(0, 0.03f), 0.8f, rng.Range(160, 220), -0.3f);
        // Bursts of four strokes start at 0.4, 1.7 and 3.0 s. A stroke lasts 0.2 s in a 0.22 s
        // step, and the last one ends at 3.86 s, inside the loop.
        for (int k = 0; k < 3; ++k) {
            const double s = 0.4 + k * 1.3;
            for (int stroke = 0; stroke < 4; ++stroke)
                Noise(c, rng, s + stroke * 0.22, 0.2, 1800, 2600, 3.0, 0.35f, 0, 0, 0.4f, true);
        }
        Knock(c, rng, 2.1, 1.0f, 80, 0.2f);
        return c.Finish(0.5f, false, true);
    }
    if (is("/resultscoreup.wav")) {
        Canvas c(0.48, true); // quick ticks counting up, looped
        // Six steps of 0.08 s fill the 0.48 s exactly, so the rhythm runs on across the wrap. An
        // even number of ticks also keeps the two pitches alternating there.
        for (int k = 0; k < 6; ++k)
            Tone(c, k * 0.08, 0.05, 2200 + 80 * (k % 2), 0.6f, {{1, 1.0f, 0.012}}, 0, 0.0005);
        return c.Finish(0.35f, false, true);
    }
    if (is("/resulttime.wav")) {
        Canvas c = oneShot(1.0);
        Bell(c, 0, MidiHz(79), 0.6f, 0.3);
        Bell(c, 0.15, MidiHz(84), 0.6f, 0.5);
        return c.Finish(0.5f, false, false);
    }
    if (is("/resultresource.wav") || is("/resource_place.wav")) {
        Canvas c = oneShot(0.6);
        Knock(c, rng, 0, 0.8f, 260);
        Bell(c, 0.03, MidiHz(86), 0.4f, 0.18);
        return c.Finish(0.5f, false, false);
    }
    if (is("/dicepick.wav") || is("/help_selectdice.wav") || is("/bonus_pick.wav") ||
        is("/resource_pick.wav")) {
        Canvas c = oneShot(0.2);
        Clack(c, rng, 0, 1.0f, is("/dicepick.wav") ? 1.0 : 1.25);
        return c.Finish(0.55f, false, false);
    }
    if (is("/dicecancel.wav")) {
        Canvas c = oneShot(0.2);
        Clack(c, rng, 0, 1.0f, 0.8);
        return c.Finish(0.4f, false, false);
    }
    if (is("/dice_match_match.wav") || is("/golddice_match_match.wav")) {
        // Two tiles meet: two clacks close together (gold rings on).
        const bool gold = n.starts_with("/gold");
        // The gold bells ring until about 1.1 s and need the longer canvas; the clacks alone are
        // over within 0.2 s.
        Canvas c = oneShot(gold ? 1.2 : 0.3);
        Clack(c, rng, 0, 1.0f, 1.0, -0.2f);
        Clack(c, rng, 0.045, 0.9f, 1.06, 0.2f);
        if (gold) {
            Bell(c, 0.05, MidiHz(88), 0.5f, 0.35);
            Bell(c, 0.1, MidiHz(95), 0.35f, 0.3);
        }
        return c.Finish(0.6f, false, false);
    }
    if (is("/dice_match_fly.wav") || is("/golddice_match_fly.wav") || is("/resource_fly.wav") ||
        is("/bonus_fly.wav")) {
        // Air moving past, looped (the one-shot flights use the same sound once).
        const bool gold = n.starts_with("/gold");
        const bool loop = !is("/resource_fly.wav") && !is("/bonus_fly.wav");
        // The same flag picks the circular canvas here, NoiseBed below and the looped mark in
        // Finish. They must agree: a loop on a straight canvas would lose its tail, and edge ramps
        // would break the seam.
        Canvas c(loop ? 1.6 : 0.7, loop);
        if (loop)
            NoiseBed(c, rng, gold ? 2400 : 1500, 1.4, 0.6f, 2, 0.5f, 0, 2, 0.6);
        else
            Noise(c, rng, 0, 0.7, 700, 2600, 1.6, 0.8f, 0, 0, 0, true);
        if (gold)
            for (int k = 0; k < 8; ++k)
                Bell(c, k * 0.2, MidiHz(96 + (k % 3) * 3), 0.08f, 0.08, 0.3f * (k % 2 ? 1 : -1));
        return c.Finish(0.4f, false, loop);
    }
    if (is("/dice_match_kill.wav") || is("/golddice_match_kill.wav") || is("/bonus_5_8_kill.wav")) {
        // Tiles vanish: a soft puff with a bright sparkle.
        const bool gold = n.starts_with("/gold");
        Canvas c = oneShot(0.9);
        Noise(c, rng, 0, 0.5, 2500, 600, 0.8, 0.9f, 0.002, 0.09);
        const double base = gold ? 88 : 84;
        for (int k = 0; k < 3; ++k) Bell(c, 0.02 + k * 0.05, MidiHz(base + k * 4), 0.25f, 0.12);
        return c.Finish(0.55f, false, false);
    }
    if (is("/shuffleandcreatedices.wav") || is("/shufflestart.wav")) {
        // Tiles stirred on the table: a run of clacks.
        const bool start = is("/shufflestart.wav");
        Canvas c = oneShot(start ? 1.2 : 0.5);
        const int count = start ? 14 : 5;
        // The latest start plus a clack's 0.12 s stays within the canvas: 1.12 of 1.2 s, or 0.47
        // of 0.5 s.
        for (int k = 0; k < count; ++k)
            Clack(c, rng, rng.Range(0, start ? 1.0f : 0.35f), rng.Range(0.4f, 1.0f), rng.Range(0.85f, 1.2f),
                  rng.Range(-0.5f, 0.5f));
        if (start) Noise(c, rng, 0, 1.1, 800, 1600, 0.8, 0.4f, 0, 0, 0, true);
        return c.Finish(0.6f, false, false);
    }
    if (is("/shuffle_activate.wav") || is("/help_activate.wav")) {
        Canvas c = oneShot(0.9);
        const double base = is("/help_activate.wav") ? 79 : 74;
        // Stacked in steps of five semitones: 79, 84, 89 for one name and 74, 79, 84 for the
        // other.
        for (int k = 0; k < 3; ++k) Bell(c, k * 0.08, MidiHz(base + k * 5), 0.5f, 0.3);
        Noise(c, rng, 0, 0.5, 1000, 5000, 1.2, 0.35f, 0, 0, 0, true);
        return c.Finish(0.55f, false, false);
    }
    if (is("/help_fx.wav")) {
        // Played while the helper's pointers fly: about two seconds of soft glitter.
        Canvas c = oneShot(2.2);
        for (int k = 0; k < 22; ++k)
            Bell(c, k * 0.09, MidiHz(88 + rng.Int(4) * 2 + (k % 2) * 7), 0.25f, 0.15, rng.Range(-0.6f, 0.6f));
        Noise(c, rng, 0, 2.2, 3000, 6000, 1.5, 0.15f, 0, 0, 0, true);
        return c.Finish(0.45f, false, false);
    }
    if (is("/timeisover.wav")) {
        Canvas c = oneShot(1.8);
        const double notes[] = {76, 72, 69, 64};
        for (int k = 0; k < 4; ++k) Bell(c, k * 0.22, MidiHz(notes[k]), 0.6f, 0.5);
        c.Echo(0.4f);
        return c.Finish(0.6f, false, false);
    }
    if (is("/lift_up.wav") || is("/lift_down.wav")) {
        // A wooden winch: a low hum with the ratchet's ticks (the lift up is looped).
        const bool up = is("/lift_up.wav");
        Canvas c(up ? 1.2 : 0.9, up);
        // The looped version's 12 knocks, 0.1 s apart, span its 1.2 s exactly, so the ticking
        // stays regular through the wrap.
        for (int k = 0; k < (up ? 12 : 7); ++k) Knock(c, rng, k * 0.1 + 0.01, 0.5f, up ? 330 : 290);
        if (up)
            NoiseBed(c, rng, 220, 2.0, 0.25f, 4, 0.4f);
        else
            Tone(c, 0, 0.9, 120, 0.4f, {{1, 1.0f, 0.5}, {2, 0.3f, 0.3}}, 0, 0.02, -0.5);
        return c.Finish(0.5f, false, up);
    }
    if (is("/bonus_place.wav") || is("/bonus_2_put.wav") || is("/bonus_3_put.wav") ||
        is("/bonus_4_put.wav") || is("/bonus_7_put.wav")) {
        Canvas c = oneShot(0.6);
        Clack(c, rng, 0, 0.9f, 0.9);
        // The hash picks a note from 83 to 87 that stays fixed for each name, so these similar
        // sounds can differ without a table.
        Bell(c, 0.02, MidiHz(83 + (SeedOf(name) % 5)), 0.35f, 0.2);
        return c.Finish(0.5f, false, false);
    }
    if (is("/bonus_2_pick.wav") || is("/bonus_3_pick.wav") || is("/bonus_7_pick.wav")) {
        Canvas c = oneShot(0.4);
        Clack(c, rng, 0, 0.8f, 1.3);
        // The glide of 0.5 lifts the note by half an octave while it fades.
        Tone(c, 0, 0.25, MidiHz(86), 0.25f, {{1, 1.0f, 0.1}}, 0, 0.01, 0.5);
        return c.Finish(0.5f, false, false);
    }
    if (is("/bonus_2_7_redraw.wav") || is("/bonus_3_change.wav") || is("/bonus_5_8_fx.wav")) {
        // Magic: a shimmering sweep.
        Canvas c = oneShot(1.2);
        Noise(c, rng, 0, 1.0, 800, 6000, 2.5, 0.5f, 0, 0, 0, true);
        for (int k = 0; k < 8; ++k) Bell(c, k * 0.1, MidiHz(84 + k * 2), 0.2f, 0.2, (k % 2 ? 0.4f : -0.4f));
        return c.Finish(0.5f, true, false);
    }
    if (is("/bonus_6_loop.wav")) {
        Canvas c(2.0, true); // a soft shimmer while the timed highlight lasts
        for (int k = 0; k < 8; ++k)
            Bell(c, k * 0.25, MidiHz(93 + (k % 4) * 2), 0.2f, 0.25, (k % 2 ? 0.3f : -0.3f));
        NoiseBed(c, rng, 5000, 1.5, 0.08f, 2, 0.5f);
        return c.Finish(0.35f, false, true);
    }
    // Has to stay below the exact "/bonus_" names above, because this prefix would catch them as
    // well.
    if (n.starts_with("/bonus_")) {
        // The bonuses /Bonus_1 .. /Bonus_8: a rising motif each in its own key.
        const int k = n[7] - '1';
        Canvas c = oneShot(1.2);
        // Gives the roots 67, 69, 71, 73 for the first four and 72, 74, 76, 78 for the rest, so no
        // two share a key.
        const double root = 67 + (k % 4) * 2 + (k / 4) * 5;
        const double steps[] = {0, 4, 7, 12};
        for (int i = 0; i < 4; ++i)
            Pluck(c, i * 0.07, MidiHz(root + steps[i]), 0.5f, 0.25, (i - 1.5f) * 0.2f);
        Bell(c, 0.3, MidiHz(root + 19), 0.3f, 0.5);
        c.Echo(0.35f);
        return c.Finish(0.55f, true, false);
    }
    if (n.starts_with("/location_")) return Sound{}; // ambience is made by Ambience()
    // An unknown name yields an empty Sound instead of a guess, and MakeSounds turns that into an
    // error.
    return Sound{};
}

// ---------------------------------------------------------------------------------------------------
// Ambience: one seamless loop per location. Three locations per episode; the episodes follow the seasons
// of the map's music (summer, spring, autumn, winter, spring, autumn). Mono and twelve seconds: every
// loop stays in memory as PCM for the whole run.

inline Sound Ambience(int location) {
    // The number in the seed text counts from 1 while location counts from 0, so location 0 is
    // seeded from "/Location_1".
    Rng rng(SeedOf("/Location_" + std::to_string(location + 1)));
    // Three locations share a season: 0 to 2 give index 0, 9 to 11 give index 3 (winter), and from
    // 18 the list starts over. location must not be negative.
    const int season = std::array<int, 6>{0, 1, 2, 3, 1, 2}[static_cast<std::size_t>(location / 3 % 6)];
    const int variant = location % 3;
    Canvas c(12.0, true);
    // Wind: always there, stronger in autumn and winter.
    const float wind[] = {0.10f, 0.08f, 0.22f, 0.28f};
    // Winter uses a higher, narrower band with a deeper sweep, so the wind whistles; the other
    // seasons get a broad rush.
    NoiseBed(c, rng, season == 3 ? 520 : 380, season == 3 ? 3.0 : 0.7, wind[season], 2, 0.6f, -0.2f, 1,
             season == 3 ? 0.8 : 0.3);
    NoiseBed(c, rng, 250, 0.6, wind[season] * 0.6f, 3, 0.5f, 0.3f);
    if (variant == 0) NoiseBed(c, rng, 1800, 0.8, 0.10f, 8, 0.3f, 0.4f, 4, 0.4); // a stream nearby
    if (variant == 1) NoiseBed(c, rng, 600, 0.5, 0.18f, 2, 0.9f, -0.3f);         // waves breaking on a shore
    // Spring has 14 birds, summer 9, autumn 4 and winter none.
    const int birds = season == 3 ? 0 : season == 1 ? 14 : season == 0 ? 9 : 4;
    for (int k = 0; k < birds; ++k)
        Chirp(c, rng, rng.Range(0, 12), rng.Range(0.04f, 0.09f), rng.Range(-0.8f, 0.8f));
    if (season == 0) // crickets on a summer evening
        for (double t = 0; t < 12; t += 0.5)
            Tone(c, t + rng.Range(0, 0.05f), 0.12, 4700, 0.02f, {{1, 1.0f, 1.0}}, 0.5f, 0.005);
    if (variant == 2) // a village bell or wind chimes far away
        for (int k = 0; k < 4; ++k)
            Bell(c, k * 3 + rng.Range(0, 1), MidiHz(season == 3 ? 84 + k % 3 * 3 : 67 + k % 2 * 5), 0.05f,
                 1.5, -0.5f);
    return c.Finish(0.5f, false, true);
}

// ---------------------------------------------------------------------------------------------------
// Music: calm pieces of a minute or more, each a loop of whole bars rendered on a circle.

struct MusicStyle {
    // Serves both as the track's record key and as the seed of its melody.
    std::string_view name;
    int root;                 // midi note of the key
    std::array<int, 7> scale; // semitones
    double bpm;
    std::array<int, 8> chords; // scale degrees 0..6, one per bar, repeated
    // Relative levels of the layers. Melody and drums are skipped at zero, and bells above 0.5
    // play in every section instead of the third only.
    float pad, arp, bass, melody, bells, drums;
};

inline constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
inline constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
inline constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};

// Returns a reference to a static table, which outlives all callers; MakeSounds keeps references
// to its entries in its jobs.
inline const std::array<MusicStyle, 9>& MusicStyles() {
    static const std::array<MusicStyle, 9> styles = {{
        {"/tr01_mainmenu.ogg", 60, kMajor, 76, {0, 5, 3, 4, 0, 5, 1, 4}, 1.0f, 0.8f, 0.6f, 0.7f, 0.3f, 0.0f},
        {"/tr02_gameplay01.ogg",
         55,
         kMajor,
         88,
         {0, 3, 5, 4, 0, 3, 4, 4},
         0.7f,
         1.0f,
         0.7f,
         0.5f,
         0.2f,
         0.25f},
        {"/tr03_gameplay02.ogg",
         62,
         kDorian,
         84,
         {0, 3, 0, 6, 0, 3, 4, 0},
         0.8f,
         0.9f,
         0.6f,
         0.5f,
         0.2f,
         0.2f},
        {"/tr04_dynamic.ogg", 57, kMinor, 104, {0, 5, 2, 6, 0, 5, 3, 4}, 0.6f, 1.0f, 0.9f, 0.6f, 0.2f, 0.45f},
        {"/tr05_minigame.ogg", 53, kMajor, 96, {0, 4, 5, 3, 0, 4, 3, 4}, 0.6f, 1.0f, 0.7f, 0.5f, 0.3f, 0.3f},
        {"/tr06_spring.ogg", 64, kMajor, 88, {0, 1, 3, 4, 0, 5, 3, 4}, 0.8f, 0.7f, 0.5f, 0.6f, 0.7f, 0.0f},
        {"/tr07_winter.ogg", 62, kMinor, 66, {0, 5, 3, 4, 0, 2, 5, 4}, 1.0f, 0.5f, 0.5f, 0.5f, 0.8f, 0.0f},
        {"/tr08_summer.ogg", 57, kMajor, 92, {0, 4, 5, 3, 0, 4, 3, 4}, 0.7f, 0.9f, 0.6f, 0.7f, 0.3f, 0.15f},
        {"/tr09_autumn.ogg", 64, kMinor, 72, {0, 3, 6, 2, 0, 5, 3, 4}, 0.9f, 0.7f, 0.6f, 0.6f, 0.4f, 0.0f},
    }};
    return styles;
}

// Whole eight-bar phrases lasting at least `minSeconds`.
inline int MusicBars(const MusicStyle& style, double minSeconds) {
    const double bar = 4 * 60.0 / style.bpm;
    // Rounds up to a multiple of eight so that the chord list is never cut short: at 66 bpm a bar
    // lasts 3.64 s, 60 s needs 17 bars, and the result is 24.
    return (static_cast<int>(std::ceil(minSeconds / bar)) + 7) / 8 * 8;
}

inline Sound Music(const MusicStyle& style, int bars) {
    Rng rng(SeedOf(style.name));
    const double beat = 60.0 / style.bpm, bar = 4 * beat;
    Canvas c(bars * bar, true);
    // Turns a scale step into a frequency. Steps outside 0 to 6 move to the neighbouring octave:
    // with root 60 in major, degree 9 is step 2 one octave up, note 76. For negative degrees,
    // degree - 6 makes the division round down, so -1 becomes step 6 an octave lower.
    auto note = [&](int degree, int octave) {
        const int d = ((degree % 7) + 7) % 7;
        const int o = octave + (degree < 0 ? (degree - 6) / 7 : degree / 7);
        return MidiHz(style.root + style.scale[static_cast<std::size_t>(d)] + 12 * o);
    };
    int melodyDegree = 2;
    for (int b = 0; b < bars; ++b) {
        const int chord = style.chords[static_cast<std::size_t>(b % 8)];
        const double t0 = b * bar;
        const int section = (b / 8) % 4; // A, A', B, A'': the melody rests in B, the bells answer
        // Every second scale step from the chord's root makes a triad that fits the key. Each pad
        // lasts 5 percent longer than its bar to overlap the next; the last one wraps into the
        // first bar.
        for (int k = 0; k < 3; ++k)
            Soft(c, t0, bar * 1.05, note(chord + 2 * k, -1), 0.10f * style.pad, (k - 1) * 0.5f);
        Pluck(c, t0, note(chord, -2), 0.35f * style.bass, 0.9);
        // Odd bars move to the fifth, four scale steps up; even bars repeat the root.
        Pluck(c, t0 + 2 * beat, note(chord + (b % 2 ? 4 : 0), -2), 0.25f * style.bass, 0.7);
        // Offsets in scale steps, not semitones; 7 is the root an octave higher.
        const int arpOrder[8] = {0, 2, 4, 7, 4, 2, 0, 2};
        for (int e = 0; e < 8; ++e)
            Pluck(c, t0 + e * beat / 2, note(chord + arpOrder[e], 0), 0.11f * style.arp, 0.35,
                  e % 2 ? 0.4f : -0.4f);
        if (section != 2 && style.melody > 0) {
            const int count = 2 + rng.Int(3);
            for (int k = 0; k < count; ++k) {
                // Whole-number division puts each note on a beat: two notes fall on beats 0 and 2,
                // three on 0, 1 and 2, four on every beat.
                const double when = t0 + (k * 4 / count) * beat;
                // A walk on the scale that leans on the chord's tones at the bar's start.
                if (k == 0)
                    melodyDegree = chord + 2 * rng.Int(3);
                else
                    melodyDegree += rng.Int(5) - 2;
                // Keeps the walk within about an octave and a half. It also catches a high start:
                // chord 6 plus 4 would be 10 and becomes 9.
                melodyDegree = std::clamp(melodyDegree, -2, 9);
                // The notes share the bar's four beats and last 10 percent longer, so that they
                // run into each other.
                Tone(c, when, beat * 4.0 / count * 1.1, note(melodyDegree, 1), 0.16f * style.melody,
                     {{1, 1.0f, 1.5}, {2, 0.25f, 0.6}, {3, 0.08f, 0.3}}, 0.1f, 0.04);
            }
        }
        // Sounds on the second and fourth beats, first the chord's root and then its fifth. The
        // added 0.3 keeps the bells audible in styles with a low bells level.
        if (section == 2 || style.bells > 0.5f)
            for (int k = 0; k < 2; ++k)
                Bell(c, t0 + (1 + 2 * k) * beat, note(chord + 4 * k + 7, 1), 0.08f * (style.bells + 0.3f),
                     1.0, k ? 0.5f : -0.5f);
        if (style.drums > 0) {
            for (int e = 0; e < 8; ++e)
                Noise(c, rng, t0 + e * beat / 2, 0.08, 7000, 6000, 1.2,
                      0.05f * style.drums * (e % 2 ? 0.6f : 1.0f), 0.002, 0.025, 0.3f);
            // A low drum on the first and third beats, falling from 65 to about 46 Hz.
            for (int k = 0; k < 2; ++k)
                Tone(c, t0 + 2 * k * beat, 0.3, 65, 0.5f * style.drums, {{1, 1.0f, 0.12}}, 0, 0.002, -0.5);
        }
    }
    // The canvas is circular, so the echoes of the last bar sound over the first one.
    c.Echo(0.5f);
    return c.Finish(0.6f, true, true);
}

} // namespace soundsynth
