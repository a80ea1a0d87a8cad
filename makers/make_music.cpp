// Composes and synthesizes the game's looping chiptune into a WAV file: make_music OUT.wav
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The mixer's own format, so the handheld resamples nothing.
const int RATE = 22050;
const int CHANNELS = 2;
// A sixteenth note: 122.5 beats a minute, a whole number of samples per step so the loop is exact.
const int STEP = 2700;
const int STEPS_PER_BAR = 16;
const int BARS = 16;
const int LOOP = STEP * STEPS_PER_BAR * BARS;
// The loudest sample: 1.5 dB under full scale.
const double PEAK = 0.8414;

enum Voice { LEAD, ARP, BASS, KICK, SNARE, HAT, VOICES };

struct Note {
    int start;    // samples from the loop's start
    int length;   // samples the note is held
    double pitch; // MIDI note number; unused by the drums
    double level;
    Voice voice;
};

double frequency(double pitch)
{
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

// "C5", "F#4", "Bb3" -> MIDI note number.
int parsePitch(const std::string& name)
{
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int note = base[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++note;
        ++i;
    } else if (name[i] == 'b') {
        --note;
        ++i;
    }
    int octave = std::stoi(name.substr(i));
    return note + 12 * (octave + 1);
}

// Adds to notes a line of "PITCH:STEPS" tokens ("-" for a rest, "|" between bars), starting at `bar`.
void addLine(std::vector<Note>& notes, int bar, const std::string& line, Voice voice, double level, double gate)
{
    std::istringstream in(line);
    std::string token;
    int step = bar * STEPS_PER_BAR;
    while (in >> token) {
        if (token == "|") {
            continue;
        }
        size_t colon = token.find(':');
        int steps = std::stoi(token.substr(colon + 1));
        std::string name = token.substr(0, colon);
        if (name != "-") {
            int held = static_cast<int>(steps * STEP * gate);
            notes.push_back(Note{step * STEP, held, static_cast<double>(parsePitch(name)), level, voice});
        }
        step += steps;
    }
}

// The tune: sixteen bars, C major, in four phrases; the last bar leads back into the first.
std::vector<Note> compose()
{
    std::vector<Note> notes;

    const char* melody[BARS] = {
        "C5:2 E5:2 G5:4 E5:2 G5:2 C6:4",
        "B5:2 A5:2 E5:4 C5:2 E5:2 A5:4",
        "A5:2 G5:2 F5:4 A5:2 F5:2 C5:4",
        "D5:4 G5:4 F5:2 E5:2 D5:4",
        "C5:2 E5:2 G5:4 E5:2 G5:2 C6:4",
        "D6:2 C6:2 A5:4 E5:2 A5:2 C6:4",
        "D6:4 A5:2 F5:2 D5:4 F5:2 A5:2",
        "G5:6 F5:2 E5:2 D5:2 B4:4",
        "A4:3 C5:3 F5:2 E5:2 F5:2 A5:4",
        "G5:3 F5:3 D5:2 B4:2 D5:2 G5:4",
        "G5:3 E5:3 B4:2 E5:2 G5:2 B5:4",
        "A5:6 G5:2 E5:2 C5:2 A4:4",
        "C6:2 A5:2 F5:4 G5:2 A5:2 C6:4",
        "B5:2 G5:2 D5:4 G5:2 B5:2 D6:4",
        "C6:6 G5:2 E5:2 G5:2 C6:4",
        "G5:2 F5:2 E5:2 D5:2 B4:4 D5:2 B4:2",
    };
    for (int bar = 0; bar < BARS; ++bar) {
        addLine(notes, bar, melody[bar], LEAD, 0.26, 0.86);
    }

    // One chord a bar: its root for the bass, its tones for the arpeggio.
    struct Chord {
        const char* root;
        const char* tones[4];
    };
    const Chord chords[BARS] = {
        {"C3", {"C4", "E4", "G4", "C5"}}, {"A2", {"A3", "C4", "E4", "A4"}}, {"F2", {"F3", "A3", "C4", "F4"}},
        {"G2", {"G3", "B3", "D4", "G4"}}, {"C3", {"C4", "E4", "G4", "C5"}}, {"A2", {"A3", "C4", "E4", "A4"}},
        {"D3", {"D4", "F4", "A4", "D5"}}, {"G2", {"G3", "B3", "D4", "G4"}}, {"F2", {"F3", "A3", "C4", "F4"}},
        {"G2", {"G3", "B3", "D4", "G4"}}, {"E3", {"E3", "G3", "B3", "E4"}}, {"A2", {"A3", "C4", "E4", "A4"}},
        {"F2", {"F3", "A3", "C4", "F4"}}, {"G2", {"G3", "B3", "D4", "G4"}}, {"C3", {"C4", "E4", "G4", "C5"}},
        {"G2", {"G3", "B3", "D4", "G4"}},
    };
    // Up and down the chord in the outer phrases, leaping in the middle one.
    const int rolling[16] = {0, 1, 2, 3, 2, 1, 0, 1, 0, 1, 2, 3, 2, 1, 2, 1};
    const int leaping[16] = {0, 2, 1, 3, 0, 2, 1, 3, 0, 2, 1, 3, 0, 2, 3, 2};
    // Bass in eighths: root, octave, with the fifth before the bar's end.
    const int bassSteps[8] = {0, 12, 0, 12, 0, 12, 7, 12};
    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& chord = chords[bar];
        const int* pattern = (bar >= 8 && bar < 12) ? leaping : rolling;
        for (int s = 0; s < STEPS_PER_BAR; ++s) {
            int start = (bar * STEPS_PER_BAR + s) * STEP;
            double accent = (s % 4 == 0) ? 1.0 : 0.8;
            notes.push_back(Note{start, STEP * 6 / 10, double(parsePitch(chord.tones[pattern[s]])), 0.11 * accent, ARP});
        }
        int root = parsePitch(chord.root);
        for (int e = 0; e < 8; ++e) {
            int start = (bar * STEPS_PER_BAR + e * 2) * STEP;
            notes.push_back(Note{start, STEP * 2 * 7 / 10, double(root + bassSteps[e]), 0.30, BASS});
        }
    }

    // Light drums: kick on one and three (with a push before three), snare on two and four,
    // closed hats on the off-beats, and a snare run in the last bar that leads into the first.
    for (int bar = 0; bar < BARS; ++bar) {
        int base = bar * STEPS_PER_BAR;
        bool last = bar == BARS - 1;
        for (int s : {0, 8}) {
            notes.push_back(Note{(base + s) * STEP, STEP * 2, 0, 0.42, KICK});
        }
        if (bar % 2 == 1) {
            notes.push_back(Note{(base + 6) * STEP, STEP * 2, 0, 0.30, KICK});
        }
        notes.push_back(Note{(base + 4) * STEP, STEP * 2, 0, 0.20, SNARE});
        if (last) {
            for (int s : {10, 12, 13, 14, 15}) {
                notes.push_back(Note{(base + s) * STEP, STEP, 0, 0.10 + 0.02 * (s - 10), SNARE});
            }
        } else {
            notes.push_back(Note{(base + 12) * STEP, STEP * 2, 0, 0.20, SNARE});
        }
        for (int s = 2; s < STEPS_PER_BAR; s += 4) {
            notes.push_back(Note{(base + s) * STEP, STEP, 0, 0.09, HAT});
        }
        for (int s = 0; s < STEPS_PER_BAR; s += 4) {
            notes.push_back(Note{(base + s) * STEP, STEP / 2, 0, 0.04, HAT});
        }
    }
    return notes;
}

// Corrects a hard step of a phase-driven wave, so that high notes do not alias into noise.
double polyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double pulse(double phase, double dt, double duty)
{
    double value = phase < duty ? 1.0 : -1.0;
    value += polyBlep(phase, dt);
    double shifted = phase - duty;
    if (shifted < 0.0) {
        shifted += 1.0;
    }
    value -= polyBlep(shifted, dt);
    return value;
}

// A triangle with sixteen steps, the grainy bass of old sound chips.
double steppedTriangle(double phase)
{
    double tri = phase < 0.5 ? phase * 4.0 - 1.0 : 3.0 - phase * 4.0;
    return std::floor(tri * 7.5 + 8.0) / 7.5 - 1.0 - 1.0 / 15.0;
}

// A 15-bit shift register, as sound chips make noise; the short mode rings metallic.
struct Noise {
    uint16_t state = 1;
    double next(bool shortMode)
    {
        int tap = shortMode ? 6 : 1;
        uint16_t bit = static_cast<uint16_t>((state ^ (state >> tap)) & 1);
        state = static_cast<uint16_t>((state >> 1) | (bit << 14));
        return (state & 1) ? 1.0 : -1.0;
    }
};

// Attack, decay to a sustain level while held, release after.
double envelope(int t, int held, double attack, double decay, double sustain, double release)
{
    double a = attack * RATE, d = decay * RATE, r = release * RATE;
    double level;
    if (t < a) {
        level = t / a;
    } else if (t < a + d) {
        level = 1.0 - (1.0 - sustain) * (t - a) / d;
    } else {
        level = sustain;
    }
    if (t >= held) {
        double heldLevel = envelope(held - 1, held + 1, attack, decay, sustain, release);
        level = std::max(0.0, heldLevel * (1.0 - (t - held) / r));
    }
    return level;
}

// Renders one note into the voice's mono buffer from `offset` on; returns nothing.
void renderNote(std::vector<double>& out, int offset, const Note& note)
{
    double freq = frequency(note.pitch);
    // Triangles start at their zero crossing so that drums begin without a click.
    double phase = (note.voice == KICK || note.voice == SNARE) ? 0.25 : 0.0;
    Noise noise;
    int tail = note.voice == LEAD ? RATE / 20 : note.voice == ARP ? RATE / 40 : RATE / 30;
    int length = note.length + tail;
    if (note.voice == KICK || note.voice == SNARE || note.voice == HAT) {
        length = note.length;
    }
    for (int t = 0; t < length && offset + t < static_cast<int>(out.size()); ++t) {
        double seconds = double(t) / RATE;
        double value = 0.0;
        switch (note.voice) {
        case LEAD: {
            // Vibrato creeps in once the note has sounded for a moment.
            double depth = std::min(1.0, std::max(0.0, (seconds - 0.15) / 0.2)) * 0.004;
            double lfoPhase = seconds * 5.5 - std::floor(seconds * 5.5);
            double lfo = lfoPhase < 0.5 ? lfoPhase * 4.0 - 1.0 : 3.0 - lfoPhase * 4.0;
            double dt = freq * (1.0 + depth * lfo) / RATE;
            value = pulse(phase, dt, 0.25) * envelope(t, note.length, 0.004, 0.08, 0.7, 0.05);
            phase += dt;
            break;
        }
        case ARP: {
            double dt = freq / RATE;
            value = pulse(phase, dt, 0.125) * envelope(t, note.length, 0.002, 0.05, 0.5, 0.025);
            phase += dt;
            break;
        }
        case BASS: {
            double dt = freq / RATE;
            value = steppedTriangle(phase) * envelope(t, note.length, 0.003, 0.1, 0.8, 0.03);
            phase += dt;
            break;
        }
        case KICK: {
            // A triangle falling quickly in pitch: a soft thump.
            double sweep = 45.0 + 110.0 * std::max(0.0, 1.0 - seconds / 0.07);
            double dt = sweep / RATE;
            double tri = phase < 0.5 ? phase * 4.0 - 1.0 : 3.0 - phase * 4.0;
            value = tri * std::max(0.0, 1.0 - seconds / 0.16);
            phase += dt;
            break;
        }
        case SNARE: {
            double body = std::max(0.0, 1.0 - seconds / 0.12);
            double tone = (phase < 0.5 ? phase * 4.0 - 1.0 : 3.0 - phase * 4.0) * std::max(0.0, 1.0 - seconds / 0.05);
            phase += 190.0 / RATE;
            value = noise.next(false) * body * body + 0.5 * tone;
            break;
        }
        case HAT: {
            double decay = std::max(0.0, 1.0 - seconds / 0.035);
            value = noise.next(true) * decay * decay;
            break;
        }
        case VOICES:
            break;
        }
        if (phase >= 1.0) {
            phase -= std::floor(phase);
        }
        out[offset + t] += value * note.level;
    }
}

// Where each voice sits between the speakers: gains for left and right.
void panGains(Voice voice, double& left, double& right)
{
    switch (voice) {
    case LEAD: left = 0.85; right = 1.0; break;
    case ARP: left = 1.0; right = 0.6; break;
    case HAT: left = 0.7; right = 1.0; break;
    default: left = 1.0; right = 1.0; break;
    }
}

int writeWav(const std::string& path, const std::vector<int16_t>& samples)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return 0;
    }
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    auto u32 = [&](uint32_t v) {
        unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, file);
    };
    auto u16 = [&](uint16_t v) {
        unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, file);
    };
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1); // PCM
    u16(CHANNELS);
    u32(RATE);
    u32(RATE * CHANNELS * 2);
    u16(CHANNELS * 2);
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    for (int16_t s : samples) {
        u16(static_cast<uint16_t>(s));
    }
    return std::fclose(file) == 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.wav\n", argv[0]);
        return 2;
    }
    std::vector<Note> notes = compose();

    // Three passes of the tune; the middle one is kept. Its start then carries the tails of the
    // notes, echoes and filters of the pass before it, exactly as when the game loops it.
    const int total = 3 * LOOP;
    std::vector<double> left(total, 0.0), right(total, 0.0);
    for (int v = 0; v < VOICES; ++v) {
        std::vector<double> mono(total, 0.0);
        for (const Note& note : notes) {
            if (note.voice != v) {
                continue;
            }
            for (int pass = 0; pass < 3; ++pass) {
                renderNote(mono, note.start + pass * LOOP, note);
            }
        }
        double gl, gr;
        panGains(static_cast<Voice>(v), gl, gr);
        for (int i = 0; i < total; ++i) {
            left[i] += mono[i] * gl;
            right[i] += mono[i] * gr;
        }
        if (v == LEAD) {
            // A dotted-eighth echo of the melody, thrown to the left.
            const int delay = 3 * STEP;
            std::vector<double> echo(total, 0.0);
            for (int i = delay; i < total; ++i) {
                echo[i] = mono[i - delay] * 0.28 + echo[i - delay] * 0.3;
            }
            for (int i = 0; i < total; ++i) {
                left[i] += echo[i];
                right[i] += echo[i] * 0.35;
            }
        }
    }

    // A gentle low-pass takes the edge off the square waves; a high-pass removes any offset.
    const double smooth = 0.75;
    const double block = 0.995;
    for (std::vector<double>* channel : {&left, &right}) {
        double low = 0.0, lastIn = 0.0, high = 0.0;
        for (double& s : *channel) {
            low += smooth * (s - low);
            high = block * (high + low - lastIn);
            lastIn = low;
            s = high;
        }
    }

    double loudest = 0.0;
    for (int i = LOOP; i < 2 * LOOP; ++i) {
        loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
    }
    double gain = PEAK / loudest;
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(LOOP) * CHANNELS);
    for (int i = LOOP; i < 2 * LOOP; ++i) {
        for (double s : {left[i], right[i]}) {
            samples.push_back(static_cast<int16_t>(std::lround(s * gain * 32767.0)));
        }
    }
    return writeWav(argv[1], samples) ? 0 : 1;
}
