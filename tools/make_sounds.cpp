// make_sounds.cpp - generator of the sound effects and the music loops.
//
//   didovi_make_sounds RESOURCE_DIR
//
// Writes RESOURCE_DIR/SoundFX/<name>.wav for every sound effect of the audio
// layer (44.1 kHz) and RESOURCE_DIR/Music/{main_menu,gameplay1,gameplay2,
// gameplay3}.wav (22.05 kHz loops), all mono 16-bit PCM. Every sound is
// synthesised here from a few voices: tones with a pitch glide and an
// envelope, bells (inharmonic partials), filtered noise and plucks. Noise
// comes from a fixed-seed generator, so every run writes the same bytes.
// Music is rendered into a ring: notes that run past the end continue at the
// start, so each track loops without a seam.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image_io.h"

using namespace didovi::tools;

namespace {

// Renders each sound into a buffer of float samples, by mixing simple voices on top of each other.
// main makes a silent Track, has an Effect's draw function or render_song add voices to it, passes
// it to finish for scaling, and writes the result as a WAV file. The voices reach the buffer
// through Track::add, which alone decides what happens to samples beyond its ends. No voice keeps
// state between calls, and noise restarts from the seed it is given, so a sound depends only on
// its own parameters. finish must run after the last voice, because it scales by the loudest
// sample of the whole mix.
constexpr double kPi = 3.141592653589793;
constexpr int kFxRate = 44100;
constexpr int kMusicRate = 22050;

// ---------------------------------------------------------------------------
// Voices
// ---------------------------------------------------------------------------

enum class Wave { kSine, kTriangle, kSquare, kSaw };

// Samples are mixed as floats, so overlapping voices may add up to more than 1 on the way; finish
// brings the sum back into range before it is written.
struct Track {
  int rate;
  std::vector<float> s;
  bool ring = false;  // music: samples past the end wrap to the start

  // The length is cut down to whole samples: 0.12 s at 44100 Hz gives 5292.
  Track(int r, double seconds, bool wrap = false) : rate(r), s(size_t(seconds * r), 0.0f), ring(wrap) {}
  void add(long i, double v) {
    long n = long(s.size());
    // The C++ remainder keeps the sign of i, so n is added and the remainder taken again: with n =
    // 100, i = -5 gives 95 and i = 230 gives 30. A ring must hold at least one sample, since n is
    // the divisor.
    if (ring) i = ((i % n) + n) % n;
    // Without a ring, samples outside the track are dropped, so a voice may be longer than the
    // effect that uses it.
    if (i >= 0 && i < n) s[size_t(i)] += float(v);
  }
};

double wave(Wave w, double phase) {  // phase in cycles
  // Taking off the floor leaves p in 0..1, however many cycles the caller's phase has gathered.
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::kSine: return std::sin(2 * kPi * p);
    // Runs from -1 at p = 0 up to 1 at p = 0.5 and back. Unlike the sine it starts at its lowest
    // point, so the attack ramp is what lets a note begin without a jump.
    case Wave::kTriangle: return 1 - 4 * std::fabs(p - 0.5);
    // Square and saw reach only 0.6, as their strong overtones make them sound louder than a sine
    // of the same height.
    case Wave::kSquare: return p < 0.5 ? 0.6 : -0.6;
    case Wave::kSaw: return 0.6 * (2 * p - 1);
  }
  return 0;
}

// Equal temperament: note 69 is 440 Hz and 12 notes double the frequency, so 81 gives 880 Hz and
// 72 about 523 Hz.
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Fixed-seed noise (xorshift32), values -1..1.
struct Noise {
  uint32_t state;
  // Zero must be replaced, because xorshift maps 0 to 0 and would give the same value for ever.
  explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The state is never 0, so the result stays strictly between -1 and 1.
    return double(state) / 2147483648.0 - 1.0;
  }
};

// A tone from f0 to f1 (exponential glide over its length): rises over
// `attack` seconds, decays with time constant `decay` (0: holds), and fades
// out over its last 10 ms.
void tone(Track& t, double start, double len, double f0, double f1, Wave w, double amp, double attack = 0.003,
          double decay = 0) {
  // Positions are in seconds and are turned into samples at the track's own rate, so the same
  // voice works for effects and music.
  long n = long(len * t.rate), i0 = long(start * t.rate);
  if (n <= 0) return;
  // Glide and decay advance by a fixed factor per sample.
  double f = f0, glide = std::pow(f1 / f0, 1.0 / double(n));
  double fall = 1.0, fall_step = decay > 0 ? std::exp(-1.0 / (decay * t.rate)) : 1.0;
  double phase = 0;
  for (long i = 0; i < n; ++i) {
    double x = double(i) / t.rate;
    // The phase is summed step by step, not computed as f * x, so the waveform stays continuous
    // while the pitch moves.
    phase += f / t.rate;
    f *= glide;
    // Product of the linear attack, the decay and the closing fade. `attack` must be above zero,
    // since x is 0 at the first sample and the division would be 0 / 0.
    double env = std::min(1.0, x / attack) * fall * std::min(1.0, (len - x) / 0.01);
    fall *= fall_step;
    // After about 9.2 time constants the tone is below 1/10000 of its level, and the rest of a
    // long note is skipped.
    if (fall < 1e-4) break;
    t.add(i0 + i, amp * env * wave(w, phase));
  }
}

// A bell: partials at inharmonic ratios, the higher ones dying sooner.
void bell(Track& t, double start, double f, double amp, double decay = 0.6) {
  const double ratio[] = {1.0, 2.0, 2.76, 4.07, 5.40};
  const double level[] = {1.0, 0.45, 0.30, 0.15, 0.08};
  for (int k = 0; k < 5; ++k) {
    // With decay 0.6 the five partials get time constants of 0.6, 0.33, 0.23, 0.18 and 0.14 s, so
    // the sound turns purer as it rings.
    double d = decay / (1 + k * 0.8);
    // Six time constants leave about 0.25 % of the level, which tone's closing fade takes to zero.
    // The default decay gives 3.6 s for the lowest partial; the 4 s limit matters for longer
    // decays.
    tone(t, start, std::min(6 * d, 4.0), f * ratio[k], f * ratio[k], Wave::kSine, amp * level[k], 0.002, d);
  }
}

// A pluck: a bright tone that mellows as it dies (two detuned partials).
void pluck(Track& t, double start, double f, double amp, double decay = 0.25) {
  tone(t, start, 5 * decay, f, f, Wave::kTriangle, amp * 0.7, 0.002, decay);
  // The upper partial lies slightly above the octave and dies 2.5 times sooner. Both lengths come
  // to five of their own time constants.
  tone(t, start, 2 * decay, 2 * f * 1.003, 2 * f * 1.003, Wave::kSine, amp * 0.3, 0.002, decay * 0.4);
}

// Filtered noise: a state-variable filter whose centre moves from c0 to c1 Hz
// (exponentially); `band` true keeps the band, false keeps everything below it.
void noise(Track& t, double start, double len, double amp, double c0, double c1, bool band, uint32_t seed,
           double attack = 0.002, double decay = 0, double q = 0.7) {
  // Each call starts its own generator, so two calls with the same seed use the same noise; layers
  // that should differ need different seeds.
  Noise rnd(seed);
  long n = long(len * t.rate), i0 = long(start * t.rate);
  double low = 0, bp = 0;
  if (n <= 0) return;
  double c = c0, sweep = std::pow(c1 / c0, 1.0 / double(n));
  for (long i = 0; i < n; ++i) {
    double x = double(i) / t.rate;
    // The centre is held to a fifth of the sample rate, as this filter becomes unstable at high
    // settings. That is 8820 Hz for effects and 4410 Hz for music, so higher values of c0 or c1
    // act as the limit.
    double fc = 2 * std::sin(kPi * std::min(c, t.rate * 0.2) / t.rate);
    c *= sweep;
    double in = rnd.next();
    // The order of the three updates is part of the filter: low uses the previous band value, high
    // uses the new low, and the band then takes in the new high.
    low += fc * bp;
    // q is the damping, so a smaller value gives a narrower, more ringing band.
    double high = in - low - q * bp;
    bp += fc * high;
    double env = std::min(1.0, x / attack) * (decay > 0 ? std::exp(-x / decay) : 1.0);
    env *= std::min(1.0, (len - x) / 0.01);
    t.add(i0 + i, amp * env * (band ? bp : low));
  }
}

// A kick: a sine falling fast in pitch.
void kick(Track& t, double start, double amp) { tone(t, start, 0.3, 140, 42, Wave::kSine, amp, 0.001, 0.12); }

// Scales the track so its loudest sample is `peak`, and fades its ends.
void finish(Track& t, double peak) {
  float m = 0;
  for (float v : t.s) m = std::max(m, std::fabs(v));
  // A silent track is left as it is; scaling it would divide by zero.
  if (m <= 0) return;
  float g = float(peak / m);
  for (float& v : t.s) v *= g;
  // A loop must not be faded, or there would be a dip each time the end meets the start.
  if (t.ring) return;
  // The fade lasts 5 ms, 220 samples at 44100 Hz, or a quarter of the track if that is shorter.
  size_t fade = std::min(t.s.size() / 4, size_t(t.rate / 200));
  for (size_t i = 0; i < fade; ++i) {
    float k = float(i) / float(fade);
    // Counts back from the end, so the last sample becomes exactly 0 and a voice cut off by the
    // end of the track does not click.
    t.s[t.s.size() - 1 - i] *= k;
  }
}

// ---------------------------------------------------------------------------
// Sound effects, in the order of the audio layer's effect table (1..42)
// ---------------------------------------------------------------------------

struct Effect {
  const char* name;
  double seconds;
  double peak;
  std::function<void(Track&)> draw;
};

// Pitches used below.
const double C5 = midi(72), E5 = midi(76), G5 = midi(79), A4 = midi(69), C6 = midi(84), E6 = midi(88),
             G6 = midi(91), D5 = midi(74), F4 = midi(65), D4 = midi(62), A3 = midi(57), B5 = midi(83);

std::vector<Effect> effects() {
  return {
      {"additionalbutton", 0.12, 0.6, [](Track& t) {
         tone(t, 0, 0.10, 900, 1100, Wave::kSine, 1.0, 0.002, 0.03);
         noise(t, 0, 0.02, 0.5, 3000, 3000, true, 11, 0.001, 0.005);
       }},
      {"additionalpopup", 0.45, 0.6, [](Track& t) {
         bell(t, 0, E5, 0.6, 0.25);
         bell(t, 0.09, B5, 0.6, 0.3);
       }},
      {"alarm", 0.75, 0.55, [](Track& t) {
         // Three high-low pairs, 0.25 s apart. Each tone lasts 0.11 s of its 0.12 s slot, and the
         // last ends at 0.73 s, inside the 0.75 s track.
         for (int k = 0; k < 3; ++k) {
           tone(t, k * 0.25, 0.11, 880, 880, Wave::kSquare, 0.7, 0.005);
           tone(t, k * 0.25 + 0.12, 0.11, 660, 660, Wave::kSquare, 0.7, 0.005);
         }
       }},
      {"blockcollision", 0.25, 0.8, [](Track& t) {
         tone(t, 0, 0.22, 160, 60, Wave::kSine, 1.0, 0.001, 0.06);
         noise(t, 0, 0.08, 0.6, 900, 300, false, 21, 0.001, 0.02);
       }},
      {"blockcollisionrev", 0.25, 0.7, [](Track& t) {
         // The attack takes 0.18 of the 0.22 s, so the noise swells toward its end instead of
         // dying away like an impact.
         noise(t, 0, 0.22, 0.5, 300, 2500, false, 22, 0.18, 0);
         tone(t, 0.12, 0.12, 70, 150, Wave::kSine, 0.8, 0.08, 0);
       }},
      {"blockmovement", 0.06, 0.5, [](Track& t) { noise(t, 0, 0.05, 1.0, 2200, 1800, true, 31, 0.001, 0.012, 0.4); }},
      {"closepopup", 0.16, 0.6, [](Track& t) { tone(t, 0, 0.14, 720, 380, Wave::kTriangle, 1.0, 0.003, 0.05); }},
      {"gameover", 1.6, 0.7, [](Track& t) {
         const double notes[] = {A4, F4, D4, A3};
         // Each note is shortened by its own delay, so all four stop together at 1.6 s, the end of
         // the track.
         for (int k = 0; k < 4; ++k) tone(t, k * 0.22, 1.6 - k * 0.22, notes[k], notes[k], Wave::kTriangle, 0.6, 0.01, 0.35 + 0.1 * k);
       }},
      {"moveblock", 0.14, 0.55, [](Track& t) { noise(t, 0, 0.13, 1.0, 600, 1900, true, 41, 0.02, 0, 0.5); }},
      {"moveblock2", 0.14, 0.55, [](Track& t) { noise(t, 0, 0.13, 1.0, 1900, 700, true, 42, 0.02, 0, 0.5); }},
      {"openhighscores", 0.8, 0.6, [](Track& t) {
         const double notes[] = {C5, E5, G5, C6};
         // These bells would ring for 2.1 s; what lies beyond 0.8 s is dropped by add, and finish
         // smooths the cut.
         for (int k = 0; k < 4; ++k) bell(t, k * 0.07, notes[k], 0.5, 0.35);
       }},
      {"opensettings", 0.05, 0.45, [](Track& t) { tone(t, 0, 0.045, 1300, 1500, Wave::kSine, 1.0, 0.001, 0.012); }},
      {"playbutton", 0.6, 0.65, [](Track& t) {
         bell(t, 0, G5, 0.6, 0.3);
         bell(t, 0.08, C6, 0.6, 0.4);
         noise(t, 0.08, 0.3, 0.15, 6000, 9000, true, 51, 0.01, 0.08);
       }},
      {"releaseblock", 0.13, 0.7, [](Track& t) { tone(t, 0, 0.12, 220, 110, Wave::kSine, 1.0, 0.002, 0.04); }},
      {"rowcleared", 0.9, 0.65, [](Track& t) {
         bell(t, 0, C6, 0.5, 0.4);
         bell(t, 0.04, E6, 0.4, 0.4);
         bell(t, 0.08, G6, 0.35, 0.45);
         noise(t, 0, 0.6, 0.12, 7000, 11000, true, 61, 0.02, 0.15);
       }},
      {"settingstoggle", 0.07, 0.55, [](Track& t) {
         noise(t, 0, 0.012, 1.0, 4000, 4000, true, 71, 0.0005, 0.003);
         tone(t, 0.025, 0.03, 1600, 1600, Wave::kSine, 0.7, 0.001, 0.008);
       }},
      {"warning", 0.6, 0.55, [](Track& t) {
         tone(t, 0, 0.2, 220, 210, Wave::kSaw, 0.8, 0.01);
         tone(t, 0.28, 0.2, 220, 210, Wave::kSaw, 0.8, 0.01);
       }},
      {"_additionalbutton", 0.25, 0.6, [](Track& t) { pluck(t, 0, C5, 1.0, 0.06); }},
      {"_breakerappears", 0.45, 0.55, [](Track& t) {
         tone(t, 0, 0.4, 300, 1400, Wave::kSquare, 0.5, 0.01, 0.2);
         // Slightly off the square wave's pitch, so the two beat against each other, from 5 times
         // a second at the start to 20 at the end.
         tone(t, 0, 0.4, 305, 1420, Wave::kSine, 0.6, 0.01, 0.2);
       }},
      {"_breakerblockdestroy", 0.5, 0.75, [](Track& t) {
         noise(t, 0, 0.35, 1.0, 3000, 400, false, 81, 0.001, 0.08);
         tone(t, 0, 0.3, 500, 120, Wave::kTriangle, 0.6, 0.001, 0.08);
       }},
      {"_closepopup", 0.22, 0.5, [](Track& t) { noise(t, 0, 0.2, 1.0, 2500, 500, true, 91, 0.03, 0, 0.9); }},
      {"_destroymonochromerow", 0.9, 0.6, [](Track& t) {
         const double notes[] = {C5, E5, G5};
         // All three notes rise by the same ratio, one octave, so the chord keeps its intervals
         // during the glide.
         for (int k = 0; k < 3; ++k) tone(t, 0, 0.85, notes[k], notes[k] * 2, Wave::kSaw, 0.35, 0.05, 0.3);
         noise(t, 0, 0.8, 0.2, 2000, 10000, true, 101, 0.05, 0.25);
       }},
      {"_destroyrow", 0.7, 0.7, [](Track& t) {
         bell(t, 0, E6, 0.5, 0.35);
         noise(t, 0, 0.3, 0.7, 5000, 2000, true, 111, 0.001, 0.06, 0.3);
       }},
      {"_destroythreerows", 1.3, 0.8, [](Track& t) {
         tone(t, 0, 1.0, 90, 35, Wave::kSine, 1.0, 0.002, 0.3);
         noise(t, 0, 1.1, 0.8, 2500, 150, false, 121, 0.002, 0.3);
         const double notes[] = {C5, E5, G5, C6};
         for (int k = 0; k < 4; ++k) bell(t, 0.15 + k * 0.06, notes[k], 0.25, 0.4);
       }},
      {"_difficultyup", 0.8, 0.6, [](Track& t) {
         // Halving a frequency lowers it by an octave, so the phrase starts on the G below C5.
         const double notes[] = {G5 / 2, C5, E5};
         // The first two notes hold for exactly one 0.12 s step and hand over to the next; the
         // third is longer and dies away.
         for (int k = 0; k < 3; ++k) tone(t, k * 0.12, k == 2 ? 0.6 : 0.12, notes[k], notes[k], Wave::kSquare, 0.5, 0.005, k == 2 ? 0.25 : 0);
       }},
      {"_gameover", 1.6, 0.75, [](Track& t) {
         tone(t, 0, 1.5, 400, 60, Wave::kSaw, 0.6, 0.01, 0.5);
         tone(t, 0, 1.5, 403, 61, Wave::kSaw, 0.6, 0.01, 0.5);
         kick(t, 0, 0.8);
       }},
      {"_goodjob", 0.9, 0.6, [](Track& t) {
         const double notes[] = {C5, E5, G5, C6, E6};
         for (int k = 0; k < 5; ++k) pluck(t, k * 0.06, notes[k], 0.6, 0.2);
         noise(t, 0.3, 0.5, 0.1, 8000, 12000, true, 131, 0.02, 0.15);
       }},
      {"_moveblock", 0.08, 0.55, [](Track& t) {
         tone(t, 0, 0.07, 620, 560, Wave::kSine, 1.0, 0.001, 0.015);
         noise(t, 0, 0.01, 0.4, 2500, 2500, true, 141, 0.0005, 0.003);
       }},
      {"_negativeblockappears", 0.55, 0.55, [](Track& t) {
         tone(t, 0, 0.5, 330, 220, Wave::kSaw, 0.5, 0.01, 0.2);
         // Stays roughly a semitone above the first voice all the way down, which keeps the pair
         // harsh.
         tone(t, 0, 0.5, 349, 231, Wave::kSaw, 0.5, 0.01, 0.2);
       }},
      {"_openhighscores", 0.6, 0.6, [](Track& t) {
         noise(t, 0, 0.25, 0.6, 500, 4000, true, 151, 0.1, 0, 0.8);
         bell(t, 0.2, G6, 0.5, 0.3);
       }},
      {"_opensettings", 0.12, 0.55, [](Track& t) { tone(t, 0, 0.1, 300, 750, Wave::kSine, 1.0, 0.002, 0.03); }},
      {"_playbutton", 0.8, 0.65, [](Track& t) {
         tone(t, 0, 0.2, 300, 1200, Wave::kTriangle, 0.5, 0.01, 0);
         const double notes[] = {C5, E5, G5};
         // The chord enters 20 ms before the rising tone ends, so no gap is heard between them.
         for (double f : notes) bell(t, 0.18, f, 0.35, 0.4);
       }},
      {"_releaseblock", 0.15, 0.75, [](Track& t) {
         tone(t, 0, 0.14, 140, 70, Wave::kSine, 1.0, 0.001, 0.05);
         noise(t, 0, 0.05, 0.5, 1200, 400, false, 161, 0.001, 0.015);
       }},
      {"_settingstoggle", 0.06, 0.5, [](Track& t) { tone(t, 0, 0.05, 2000, 2400, Wave::kSine, 1.0, 0.001, 0.01); }},
      {"_shatterappears", 0.6, 0.55, [](Track& t) {
         Noise rnd(171);
         for (int k = 0; k < 6; ++k) {
           // next() + 1 lies between 0 and 2, so the pitches fall between 2500 and 5500 Hz. The
           // fixed seed gives the same six on every run.
           double f = 2500 + 1500 * (rnd.next() + 1);
           tone(t, k * 0.04, 0.3, f, f, Wave::kSine, 0.4, 0.001, 0.06);
         }
       }},
      {"_shatterblockfulldestroy", 1.0, 0.75, [](Track& t) {
         noise(t, 0, 0.6, 0.8, 9000, 3000, true, 181, 0.001, 0.12, 0.4);
         Noise rnd(182);
         for (int k = 0; k < 18; ++k) {
           // Start times fall within the first 0.5 s and pitches between 3000 and 8000 Hz. The two
           // draws are separate declarators, which fixes their order; as arguments of one call
           // they could be evaluated in either order.
           double at = 0.5 * (rnd.next() + 1) * 0.5, f = 3000 + 2500 * (rnd.next() + 1);
           tone(t, at, 0.25, f, f * 0.97, Wave::kSine, 0.3, 0.001, 0.04);
         }
       }},
      {"_shatterblocksingledestroy", 0.35, 0.6, [](Track& t) {
         tone(t, 0, 0.3, 4200, 4100, Wave::kSine, 0.6, 0.001, 0.06);
         tone(t, 0.02, 0.3, 5600, 5500, Wave::kSine, 0.4, 0.001, 0.05);
         noise(t, 0, 0.08, 0.5, 8000, 6000, true, 191, 0.001, 0.02);
       }},
      {"_startgame", 1.1, 0.65, [](Track& t) {
         noise(t, 0, 0.4, 0.5, 300, 6000, true, 201, 0.3, 0, 0.8);
         const double notes[] = {C5, E5, G5, C6};
         for (double f : notes) tone(t, 0.35, 0.75, f, f, Wave::kTriangle, 0.35, 0.01, 0.3);
       }},
      {"_touchblock", 0.06, 0.45, [](Track& t) { noise(t, 0, 0.05, 1.0, 3200, 2800, true, 211, 0.001, 0.01, 0.5); }},
      {"_touchlockedblock", 0.25, 0.7, [](Track& t) {
         tone(t, 0, 0.09, 180, 120, Wave::kSine, 1.0, 0.001, 0.03);
         tone(t, 0.1, 0.09, 170, 110, Wave::kSine, 0.8, 0.001, 0.03);
         noise(t, 0, 0.03, 0.4, 800, 800, true, 221, 0.001, 0.01);
       }},
      {"_tripleblockappears", 0.5, 0.6, [](Track& t) {
         const double notes[] = {E5, G5, B5};
         for (int k = 0; k < 3; ++k) tone(t, k * 0.1, 0.15, notes[k], notes[k] * 1.02, Wave::kTriangle, 0.8, 0.003, 0.05);
       }},
      {"_warning", 0.85, 0.55, [](Track& t) {
         // Written out by hand because tone can only glide one way, while this pitch swings
         // between 600 and 900 Hz five times a second. The 0.8 s here and in the envelope must
         // stay equal for the fade to end at zero.
         long n = long(0.8 * t.rate);
         double phase = 0;
         for (long i = 0; i < n; ++i) {
           double x = double(i) / t.rate;
           double f = 750 + 150 * std::sin(2 * kPi * 5 * x);
           phase += f / t.rate;
           double env = std::min(1.0, x / 0.02) * std::min(1.0, (0.8 - x) / 0.05);
           t.add(i, env * 0.6 * wave(Wave::kTriangle, phase));
         }
       }},
  };
}

// ---------------------------------------------------------------------------
// Music: four loops over a chord progression each
// ---------------------------------------------------------------------------

struct Song {
  const char* name;
  double bpm;
  int bars;
  int chords[4][3];  // midi notes of the four chords (one per bar, repeated)
  int bass[4];
  bool drums;
  Wave arp_wave;
  double pad_level;
};

void render_song(const Song& song, Track& t) {
  // Four beats to the bar. main sizes the track with the same formula, which makes the ring wrap
  // exactly on a bar line: at 84 bpm a bar lasts about 2.86 s and four bars 11.43 s.
  double beat = 60.0 / song.bpm, bar = 4 * beat;
  for (int b = 0; b < song.bars; ++b) {
    const int* chord = song.chords[b % 4];
    double t0 = b * bar;
    // Pad: the chord held over the bar, slow in and out (it rings into the next bar).
    for (int k = 0; k < 3; ++k) {
      double f = midi(chord[k]);
      // The extra 0.4 s covers the slow attack of the next chord. In the last bar it wraps round
      // and overlaps the first chord.
      tone(t, t0, bar + 0.4, f, f, Wave::kTriangle, song.pad_level, 0.35, 2.5);
      // Tuned 0.4 % higher for a slow beating against the first voice, a little under once a
      // second at 220 Hz.
      tone(t, t0, bar + 0.4, f * 1.004, f * 1.004, Wave::kSine, song.pad_level * 0.7, 0.35, 2.5);
    }
    // Bass on beats 1 and 3.
    for (int k = 0; k < 2; ++k) {
      double f = midi(song.bass[b % 4]);
      tone(t, t0 + 2 * k * beat, 2 * beat, f, f, Wave::kSine, 0.35, 0.01, 0.5);
      tone(t, t0 + 2 * k * beat, 2 * beat, 2 * f, 2 * f, Wave::kTriangle, 0.08, 0.01, 0.3);
    }
    // Arpeggio in eighths: up the chord and an octave, then back down.
    const int pattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int k = 0; k < 8; ++k) {
      int step = pattern[k];
      // Steps 3 and 4 reuse the first two chord notes an octave up, and the final 12 lifts the
      // whole figure above the pad. Chord {57, 60, 64} gives 69, 72, 76, 81, 84, 81, 76, 72.
      int note = chord[step % 3] + 12 * (step / 3) + 12;
      // Even steps fall on the beat and are accented.
      double amp = (k % 2 == 0) ? 0.16 : 0.11;
      // kSine selects the bell voice here, not a plain sine tone. The other waves use a tone
      // lasting two eighths, so neighbouring notes overlap.
      if (song.arp_wave == Wave::kSine)
        bell(t, t0 + k * beat / 2, midi(note), amp, 0.35);
      else
        tone(t, t0 + k * beat / 2, beat, midi(note), midi(note), song.arp_wave, amp, 0.004, 0.12);
    }
    if (song.drums) {
      for (int k = 0; k < 4; ++k) {
        // Kicks fall on beats 1 and 3, while the noise tick below comes half a beat after every
        // beat.
        if (k % 2 == 0) kick(t, t0 + k * beat, 0.5);
        // The seed differs for every tick, as k stays below the stride of 8, so no two ticks in a
        // song use the same noise.
        noise(t, t0 + k * beat + beat / 2, 0.05, 0.12, 8000, 8000, true, uint32_t(1000 + b * 8 + k), 0.001, 0.015);
      }
    }
  }
}

const Song kSongs[4] = {
    // Main menu: calm, Cmaj7 Am7 Fmaj7 G6, bells.
    {"main_menu", 84, 4, {{64, 67, 71}, {60, 64, 67}, {60, 64, 69}, {62, 64, 67}}, {36, 33, 29, 31}, false, Wave::kSine, 0.05},
    // Gameplay 1: Am F C G, soft plucks with a light beat.
    {"gameplay1", 104, 8, {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}}, {33, 29, 36, 31}, true, Wave::kTriangle, 0.045},
    // Gameplay 2: Dm Bb F C, square-ish arpeggio.
    {"gameplay2", 112, 8, {{62, 65, 69}, {58, 62, 65}, {60, 65, 69}, {60, 64, 67}}, {38, 34, 29, 36}, true, Wave::kSquare, 0.04},
    // Gameplay 3: Em C G D, brighter and quicker.
    {"gameplay3", 122, 8, {{64, 67, 71}, {60, 64, 67}, {62, 67, 71}, {62, 66, 69}}, {40, 36, 31, 38}, true, Wave::kSaw, 0.04},
};

}  // namespace

// Returns 2 for wrong usage and 1 when a folder or file cannot be written. It stops at the first
// failure, leaving the files already written in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCE_DIR\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  if (!make_dirs(out + "/SoundFX") || !make_dirs(out + "/Music")) {
    std::fprintf(stderr, "cannot create folders under %s\n", out.c_str());
    return 1;
  }
  for (const Effect& e : effects()) {
    Track t(kFxRate, e.seconds);
    e.draw(t);
    finish(t, e.peak);
    if (!write_wav_mono16(out + "/SoundFX/" + e.name + ".wav", kFxRate, t.s)) return 1;
  }
  for (const Song& song : kSongs) {
    // The ring must be on, since pads and late notes of the last bar run past the end.
    Track t(kMusicRate, song.bars * 4 * 60.0 / song.bpm, true);
    render_song(song, t);
    finish(t, 0.7);
    if (!write_wav_mono16(out + "/Music/" + song.name + ".wav", kMusicRate, t.s)) return 1;
  }
  return 0;
}
