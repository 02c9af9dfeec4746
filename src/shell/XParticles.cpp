/*
 * Simulates and draws particles described by fixed-size binary templates. An archive record is
 * decoded, clamped and stored in a manager, which turns it into a running system at a point; the
 * system's Update ages and moves its particles and then emits new ones, and Draw passes the
 * visible ones to the canvas. A negative emitter age means stopped, and a manager's Update
 * destroys a stopped system once it holds no particle. ParticleRandom shares one seed among all
 * systems, so each draw affects the later ones. Manager 1 has to be loaded before the other
 * managers copy its templates; the splash manager loads its own.
 */
#include "shell/XParticles.h"

#include "engine/AsphyreCanvas.h"
#include "platform/Archive.h"
#include "platform/Image.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"
#include "shell/RandomUnit.h"
#include "shell/ScreenModesUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// The template record

namespace {

// Copies the input into a zero-filled buffer of the full record size, so the fixed offsets need no
// length checks. A short input reads as zeros past its end, and bytes beyond 136 are ignored.
class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> bytes) {
        // An empty span may carry a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (!bytes.empty()) std::memcpy(buffer_, bytes.data(), std::min(bytes.size(), kParticleTemplateSize));
    }
    std::int32_t Int(std::size_t at) const { return static_cast<std::int32_t>(Word(at)); }
    // Assembling the word byte by byte makes the result independent of host byte order and
    // alignment: 78 56 34 12 gives 0x12345678. The offset must leave four bytes in the buffer.
    std::uint32_t Word(std::size_t at) const {
        return static_cast<std::uint32_t>(buffer_[at]) | static_cast<std::uint32_t>(buffer_[at + 1]) << 8 |
               static_cast<std::uint32_t>(buffer_[at + 2]) << 16 |
               static_cast<std::uint32_t>(buffer_[at + 3]) << 24;
    }
    float Single(std::size_t at) const {
        const std::uint32_t w = Word(at);
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    }
    std::uint8_t Byte(std::size_t at) const { return buffer_[at]; }

private:
    std::uint8_t buffer_[kParticleTemplateSize] = {};
};

// Starts from 136 zero bytes, so the gaps that Fields never writes, 41 to 43 and 133 to 135, come
// out as zero.
class RecordWriter {
public:
    RecordWriter() : bytes_(kParticleTemplateSize, 0) {}
    void Word(std::size_t at, std::uint32_t w) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w >> (8 * i));
    }
    void Int(std::size_t at, std::int32_t v) { Word(at, static_cast<std::uint32_t>(v)); }
    void Single(std::size_t at, float f) {
        std::uint32_t w;
        std::memcpy(&w, &f, 4);
        Word(at, w);
    }
    void Byte(std::size_t at, std::uint8_t b) { bytes_[at] = b; }
    // Moves the buffer out, so this has to be the last call on a writer.
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// One table drives both directions, so the reader and the writer cannot disagree on an offset.
template <class Io, class T> void Fields(Io& io, T& t) {
    // T is const when encoding and mutable when decoding: RecordWriter takes each field by value,
    // while ReadInto binds a reference and assigns to it.
    io.Int(0, t.FirstFrame);
    io.Int(4, t.LastFrame);
    io.Int(8, t.Unused);
    io.Int(12, t.BlendOp);
    io.Int(16, t.EmissionRate);
    io.Single(20, t.EmitterLifetime);
    io.Single(24, t.LifeMin);
    io.Single(28, t.LifeMax);
    io.Single(32, t.Direction);
    io.Single(36, t.Spread);
    io.Byte(40, t.RelativeDirection);
    io.Single(44, t.SpeedMin);
    io.Single(48, t.SpeedMax);
    io.Single(52, t.GravityMin);
    io.Single(56, t.GravityMax);
    io.Single(60, t.RadialMin);
    io.Single(64, t.RadialMax);
    io.Single(68, t.TangentialMin);
    io.Single(72, t.TangentialMax);
    io.Single(76, t.SizeStart);
    io.Single(80, t.SizeMiddle);
    io.Single(84, t.SizeEnd);
    io.Single(88, t.SizeVariation);
    io.Single(92, t.RotationStart);
    io.Single(96, t.RotationMiddle);
    io.Single(100, t.RotationEnd);
    io.Single(104, t.RotationVariation);
    io.Word(108, t.ColorStart);
    io.Word(112, t.ColorMiddle);
    io.Word(116, t.ColorEnd);
    io.Single(120, t.ColorVariation);
    io.Single(124, t.AlphaVariation);
    io.Single(128, t.MiddlePoint);
    io.Byte(132, t.DrawOrder);
}

// Gives the reader the same call shape as RecordWriter, which is what lets Fields serve both. It
// holds a reference, so the reader must outlive it.
struct ReadInto {
    const RecordReader& r;
    void Int(std::size_t at, std::int32_t& v) { v = r.Int(at); }
    void Word(std::size_t at, std::uint32_t& v) { v = r.Word(at); }
    void Single(std::size_t at, float& v) { v = r.Single(at); }
    void Byte(std::size_t at, std::uint8_t& v) { v = r.Byte(at); }
};

std::string LowerName(const std::string& name) {
    // The names are kept as the game's short strings: at most 255 characters.
    std::string lower = name.substr(0, 255);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The match is case-sensitive, so a key ending in ".PSS" is skipped. The length test keeps the
// unsigned subtraction from wrapping on short keys.
bool EndsWithPss(const std::string& key) {
    return key.size() >= 4 && key.compare(key.size() - 4, 4, ".pss") == 0;
}

// Values that would make particles divide by zero or draw outside the sheet are clamped here, once,
// with a log line; the update guards the rest.
void CheckTemplate(const std::string& name, TParticleTemplate& tpl, const platform::Image* image) {
    auto warn = [&](const std::string& what) { WriteLog("Particle template " + name + ": " + what, 1); };
    // Life is drawn between the two bounds, so one positive bound is enough for some particles to
    // live. Writing the test as a negated comparison also catches NaN.
    if (!(tpl.LifeMin > 0) && !(tpl.LifeMax > 0)) warn("particle life is 0, no particle is emitted");
    if (tpl.EmissionRate < 0) {
        warn("negative emission rate, set to 0");
        tpl.EmissionRate = 0;
    } else if (tpl.EmissionRate == 0) {
        warn("emission rate is 0, it emits only at a rate its owner sets");
    }
    if (!(tpl.MiddlePoint > 0)) warn("middle point is 0, particles start at their middle values");
    if (tpl.FirstFrame < 0) {
        warn("negative first frame, set to 0");
        tpl.FirstFrame = 0;
    }
    // With 10 patterns the last index is 9, so a range of 12 to 15 becomes 9 to 9 and Emit then
    // gives it no frame rate. A negative last frame is kept, as it means no animation. Without an
    // image or patterns there is no upper limit to apply.
    if (image != nullptr && image->PatternCount() > 0) {
        const int last = image->PatternCount() - 1;
        if (tpl.FirstFrame > last) {
            warn("first frame beyond the particle image, set to " + std::to_string(last));
            tpl.FirstFrame = last;
        }
        if (tpl.LastFrame > last) {
            warn("last frame beyond the particle image, set to " + std::to_string(last));
            tpl.LastFrame = last;
        }
    }
}

} // namespace

TParticleTemplate DecodeParticleTemplate(std::span<const std::uint8_t> bytes) {
    RecordReader reader(bytes);
    TParticleTemplate tpl;
    ReadInto io{reader};
    Fields(io, tpl);
    return tpl;
}

std::vector<std::uint8_t> EncodeParticleTemplate(const TParticleTemplate& tpl) {
    RecordWriter writer;
    Fields(writer, tpl);
    return writer.Take();
}

// ---------------------------------------------------------------------------------------------------
// The generator

std::uint32_t ParticleSeed = 0;

// The state wraps modulo 2^32 and its upper 16 bits, divided by 65535, give a fraction from 0 to
// 1. From seed 0 the next state is 2531011, whose upper half is 38, so a draw over 0 to 1 returns
// about 0.00058. The seed advances even when both bounds are equal.
float ParticleRandom(float a, float b) {
    ParticleSeed = ParticleSeed * 214013u + 2531011u;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    return static_cast<float>(lo + (static_cast<double>(ParticleSeed >> 16) / 65535.0) * (hi - lo));
}

// ---------------------------------------------------------------------------------------------------
// The system

TXParticleSystem::TXParticleSystem(int capacity) : life_(std::make_shared<int>(0)) {
    SetCapacity(capacity);
}

// Destroying life_ expires every token handed out by LifeToken, which is how a ParticleRef notices
// that its system is gone. Tokens are weak, so they never keep a system alive.
TXParticleSystem::~TXParticleSystem() = default;

// A negative capacity counts as 0. Lowering it below the live count cuts from the end of the list,
// which drops the newest particles.
void TXParticleSystem::SetCapacity(int capacity) {
    capacity_ = std::max(0, capacity);
    if (LiveCount() > capacity_) particles_.resize(static_cast<std::size_t>(capacity_));
}

// Empty input returns false, yet the template has by then been replaced with zeros. A failed
// archive read in LoadTemplateFromArchive returns earlier and leaves the current template alone.
bool TXParticleSystem::LoadTemplateFromStream(std::span<const std::uint8_t> bytes) {
    template_ = DecodeParticleTemplate(bytes);
    return !bytes.empty();
}

bool TXParticleSystem::LoadTemplateFromArchive(const platform::Archive& archive, const std::string& key) {
    std::vector<std::uint8_t> bytes;
    if (!archive.ReadStream(key, bytes)) return false;
    return LoadTemplateFromStream(bytes);
}

// Returns the index of the new emitter. A fresh system already holds one emitter at (0, 0), so the
// first point added gets index 1 unless the list was cleared before.
int TXParticleSystem::AddEmitter(TEmitterPoint point) {
    emitters_.push_back(point);
    if (KeepUnscaled) unscaled_.push_back(point);
    return static_cast<int>(emitters_.size()) - 1;
}

void TXParticleSystem::AddEmitters(std::span<const TEmitterPoint> points, int highIndex) {
    // highIndex is inclusive and is capped at the last point. Casting the size before subtracting
    // makes an empty span give -1, so the loop does not run.
    const int last = std::min(highIndex, static_cast<int>(points.size()) - 1);
    for (int i = 0; i <= last; ++i) AddEmitter(points[static_cast<std::size_t>(i)]);
}

void TXParticleSystem::SetEmittersFromMask(platform::Image* image, std::uint32_t key) {
    if (image == nullptr) return;
    // The old emitters go even if no pixel matches, and with an empty list Start and Emit do
    // nothing.
    emitters_.clear();
    unscaled_.clear();
    for (int x = 0; x < image->PatternWidth(); ++x)
        for (int y = 0; y < image->PatternHeight(); ++y) {
            // PixelAt packs 0xAARRGGBB; the game's colours are 0xAABBGGRR.
            const std::uint32_t p = image->PixelAt(0, x, y);
            // Swaps red and blue and keeps alpha and green: 0xFF112233 becomes 0xFF332211. Alpha
            // takes part in the comparison, so the key must include it.
            const std::uint32_t c = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            if (c == key) AddEmitter({x, y});
        }
}

// With KeepUnscaled the factor is absolute, because each call starts from the untouched copy;
// otherwise calls compound, rounding included. An X of 3 scaled by 0.5 becomes 2, and a following
// factor of 2 gives 4 without the copy but 6 with it.
void TXParticleSystem::ScaleEmitters(float factor) {
    auto scaled = [factor](TEmitterPoint p) {
        return TEmitterPoint{static_cast<int>(std::nearbyint(static_cast<float>(p.X) * factor)),
                             static_cast<int>(std::nearbyint(static_cast<float>(p.Y) * factor))};
    };
    if (KeepUnscaled) {
        // Flagged after its emitters were set: the emitters as they are become the unscaled copy.
        if (unscaled_.empty()) unscaled_ = emitters_;
        emitters_.resize(unscaled_.size());
        for (std::size_t i = 0; i < unscaled_.size(); ++i) emitters_[i] = scaled(unscaled_[i]);
    } else {
        for (TEmitterPoint& p : emitters_) p = scaled(p);
    }
}

void TXParticleSystem::ClearEmitters() {
    emitters_.clear();
    unscaled_.clear();
}

// A template lifetime of 0 or less leaves the system stopped. On a running system this restarts
// the emitter age but keeps live particles and the emission remainder.
void TXParticleSystem::Start() {
    if (emitters_.empty()) return;
    emitterAge_ = template_.EmitterLifetime > 0 ? 0.0f : -1.0f;
}

// Without dropParticles the live ones play out their lives, and the manager frees the system after
// the last. With it, the manager's next Update frees the system.
void TXParticleSystem::Stop(bool dropParticles) {
    emitterAge_ = -1;
    if (dropParticles) particles_.clear();
}

// previous_ is the start of the stretch along which Emit scatters new particles. Dragging shifts
// it with everything else, so the stretch keeps its length. Otherwise a running system keeps the
// old point and fills the path it moved along, while a stopped one takes the new point, so a later
// start leaves no streak.
void TXParticleSystem::MoveBy(TPoint2 delta, bool dragParticles) {
    const TPoint2 old{X, Y};
    if (dragParticles) {
        for (TParticle& p : particles_) p.Pos = p.Pos + delta;
        previous_ = previous_ + delta;
    } else {
        previous_ = Running() ? old : old + delta;
    }
    X += delta.X;
    Y += delta.Y;
}

void TXParticleSystem::MoveTo(TPoint2 point, bool dragParticles) {
    MoveBy(point - TPoint2{X, Y}, dragParticles);
}

// Each field takes the next value of the shared seed, so reordering or skipping a ParticleRandom
// call changes this particle and those after it. The call does nothing when the system is full or
// has no emitters.
void TXParticleSystem::Emit(float dx, float dy) {
    if (LiveCount() >= capacity_ || emitters_.empty()) return;
    const TParticleTemplate& t = template_;
    const TPoint2 position{X, Y};
    TParticle p;
    p.Age = 0;
    p.Life = ParticleRandom(t.LifeMin, t.LifeMax);
    p.MiddleTime = p.Life * t.MiddlePoint;

    // Picks a point between the last and the current position so a fast system leaves an even
    // trail: from X 100 to 120, a u of 0.25 gives 105.
    const float u = ParticleRandom(0, 1);
    const TPoint2 base = previous_ + (position - previous_) * u;
    const TEmitterPoint& emitter =
        emitters_[static_cast<std::size_t>(Random(static_cast<int>(emitters_.size())))];
    p.Pos = base + TPoint2{dx, dy} + TPoint2{static_cast<float>(emitter.X), static_cast<float>(emitter.Y)};
    p.CentreOffset = position - p.Pos;

    // Subtracting half the spread centres the cone on the direction: a spread of 1 gives offsets
    // from -0.5 to 0.5.
    float angle = t.Direction + DirectionOffset + ParticleRandom(0, t.Spread) - t.Spread / 2;
    if (t.RelativeDirection != 0) angle += VectorAngle2({0, 0}, previous_ - position);
    p.Velocity = TPoint2{std::sin(angle), std::cos(angle)} * ParticleRandom(t.SpeedMin, t.SpeedMax);

    p.Gravity = ParticleRandom(t.GravityMin, t.GravityMax);
    p.Radial = ParticleRandom(t.RadialMin, t.RadialMax);
    p.Tangential = ParticleRandom(t.TangentialMin, t.TangentialMax);

    // A middle time of 0 would divide by zero: such particles take their middle values at once.
    const bool timed = p.MiddleTime > 0;
    // The variation says how far towards the middle value a particle may be born: start 10, middle
    // 20 and variation 0.5 give 10 to 15. The rate is taken from the drawn value, so a size of 12
    // with a middle time of 1 grows by 8 per time unit and arrives at 20 on time. Rotation works
    // the same way.
    p.Size = ParticleRandom(t.SizeStart, t.SizeStart + (t.SizeMiddle - t.SizeStart) * t.SizeVariation);
    p.SizeRate = timed ? (t.SizeMiddle - p.Size) / p.MiddleTime : 0;
    p.Rotation = ParticleRandom(t.RotationStart,
                                t.RotationStart + (t.RotationMiddle - t.RotationStart) * t.RotationVariation);
    p.RotationRate = timed ? (t.RotationMiddle - p.Rotation) / p.MiddleTime : 0;

    p.Frame = static_cast<float>(t.FirstFrame);
    // Frames 0 to 7 over a life of 2 advance by 3.5 per time unit. A last frame below the first,
    // but not negative, runs backwards.
    p.FrameRate = (t.LastFrame < 0 || t.LastFrame == t.FirstFrame || !(p.Life > 0))
                      ? 0
                      : static_cast<float>(t.LastFrame - t.FirstFrame) / p.Life;

    // One factor serves red, green and blue, so the birth colour lies on the straight line from
    // start to middle; alpha varies on its own. With red 100 to 200, a factor of 0.25 gives 125.
    const float f = ParticleRandom(0, t.ColorVariation);
    const float g = ParticleRandom(0, t.AlphaVariation);
    for (int i = 0; i < 3; ++i) {
        const float birth = static_cast<float>((t.ColorStart >> (8 * i)) & 255);
        const float middle = static_cast<float>((t.ColorMiddle >> (8 * i)) & 255);
        p.Color.C[i] = birth + (middle - birth) * f;
    }
    const float birthAlpha = static_cast<float>(t.ColorStart >> 24);
    const float middleAlpha = static_cast<float>(t.ColorMiddle >> 24);
    p.Color.C[3] = birthAlpha + (middleAlpha - birthAlpha) * g;
    ClampSmoothColor(p.Color);
    p.ColorRate = timed ? SmoothColorStep(p.Color, t.ColorMiddle, p.MiddleTime) : FillSmoothColor(0);
    // Update switches rates when the age passes the middle time, which cannot happen for a middle
    // time of 0, so the rates towards the end values have to be set here.
    if (!timed && p.Life > 0) {
        // No first stretch: the middle values at once, then the second stretch over the whole life.
        p.Size = t.SizeMiddle;
        p.Rotation = t.RotationMiddle;
        SetSmoothColor(p.Color, true, static_cast<float>(t.ColorMiddle & 255),
                       static_cast<float>((t.ColorMiddle >> 8) & 255),
                       static_cast<float>((t.ColorMiddle >> 16) & 255),
                       static_cast<float>(t.ColorMiddle >> 24));
        p.SizeRate = (t.SizeEnd - p.Size) / p.Life;
        p.RotationRate = (t.RotationEnd - p.Rotation) / p.Life;
        p.ColorRate = SmoothColorStep(p.Color, t.ColorEnd, p.Life);
    }

    // A particle without a life would be removed unseen; it is not stored at all.
    if (!(p.Life > 0)) return;
    // A particle without a life has used up the same number of random draws before being dropped.
    // Appending keeps the list in birth order, which Draw and SetCapacity rely on.
    particles_.push_back(p);
}

void TXParticleSystem::Update(float dt) {
    const TParticleTemplate& t = template_;
    // The emitter ages first, so the step in which it expires emits nothing: with a lifetime of 1
    // and steps of 0.4 it emits in two steps and stops in the third.
    if (emitterAge_ >= 0) {
        emitterAge_ += dt;
        if (emitterAge_ >= t.EmitterLifetime) emitterAge_ = -1;
    }

    const TPoint2 position{X, Y};
    // kept never passes i, so survivors are written back in place without overwriting a particle
    // still to be read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        TParticle p = particles_[i];
        p.Age += dt;
        if (p.Age >= p.Life) continue; // removed; the later ones move down in order
        // True in the step that passes the middle time: with a middle time of 1 and steps of 0.4,
        // the one from 0.8 to 1.2. If the middle point is 1 or more, the particle is removed
        // before it gets there.
        const bool crossing = (p.Age - dt) < p.MiddleTime && p.Age >= p.MiddleTime;

        // The centre travels with the system, shifted by the offset stored at birth: a particle
        // born 5 to the right of the system gets a centre 5 to its left. A positive radial value
        // pushes away from that centre, and the tangential one acts at right angles to it.
        const TPoint2 centre = position + p.CentreOffset;
        const TPoint2 n = NormalizeVector2(p.Pos - centre);
        const TPoint2 acceleration = n * p.Radial + TPoint2{-n.Y, n.X} * p.Tangential;
        // Template accelerations count tenfold: a gravity of 5 over a step of 0.1 adds 5 to the Y
        // velocity. Velocity changes before position, so this step's move already includes it.
        p.Velocity = p.Velocity + acceleration * (10 * dt);
        p.Velocity.Y += p.Gravity * 10 * dt;
        p.Pos = p.Pos + p.Velocity * dt;

        p.Rotation += p.RotationRate * dt;
        p.Size += p.SizeRate * dt;
        p.Frame += p.FrameRate * dt;

        // The new rates start from the values actually reached, so nothing jumps. Size and
        // rotation have already taken this step at the old rate, while colour takes it at the new
        // one. The end values come from the current template, so replacing it also affects
        // particles already in flight.
        if (crossing) {
            const float rest = p.Life - p.MiddleTime;
            if (rest > 0) {
                p.RotationRate = (t.RotationEnd - p.Rotation) / rest;
                p.SizeRate = (t.SizeEnd - p.Size) / rest;
                p.ColorRate = SmoothColorStep(p.Color, t.ColorEnd, rest);
            }
        }
        for (int c = 0; c < 4; ++c) p.Color.C[c] += p.ColorRate.C[c] * dt;
        ClampSmoothColor(p.Color);
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (emitterAge_ >= 0) {
        // The rounding error is carried over, and may be negative, so the average rate holds at
        // any step length: a rate of 26 with steps of 0.1 gives 2.6, emits 3 and carries -0.4,
        // then gives 2.2 and emits 2.
        const float a = static_cast<float>(t.EmissionRate) * dt + remainder_;
        const float n = std::nearbyint(a);
        remainder_ = a - n;
        // The cap is applied while still in float, because converting a value too large for int is
        // undefined. Particles that do not fit are dropped, not carried over.
        const int count = static_cast<int>(std::min(n, static_cast<float>(capacity_)));
        for (int i = 0; i < count && LiveCount() < capacity_; ++i) Emit();
    }
    // This must follow the emission; set earlier, it would collapse the stretch and every new
    // particle would start from the current position.
    previous_ = position;
}

namespace {
// The back buffer the particles are culled against.
void BackBufferSize(const TAsphyreCanvas* canvas, double& width, double& height) {
    // Before the device has a size, the 1024 by 768 layout scaled to the canvas stands in: an SX
    // of 1.25 gives a width of 1280. The canvas must not be null here, which Draw checks first.
    if (MainForm != nullptr && MainForm->Device.Width() > 0) {
        width = MainForm->Device.Width();
        height = MainForm->Device.Height();
    } else {
        width = 1024.0 * canvas->SX();
        height = 768.0 * canvas->SY();
    }
}
} // namespace

void TXParticleSystem::Draw(TAsphyreCanvas* canvas, int dx, int dy) {
    if (particles_.empty() || canvas == nullptr || Image == nullptr) return;
    const double sx = canvas->SX(), sy = canvas->SY();
    const double ox = CurrentXOffset(), oy = CurrentYOffset();
    double width = 0, height = 0;
    BackBufferSize(canvas, width, height);
    const double halfW = Image->PatternWidth() / 2.0 * sx;
    const double halfH = Image->PatternHeight() / 2.0 * sy;
    const int blend = template_.BlendOp;

    // Positions are shifted by the caller's and the global offset, then scaled to the back buffer:
    // an X of 500 with an offset of 100 and a scale of 1.25 lands at 500.
    auto drawOne = [&](const TParticle& p) {
        const double x = (dx + p.Pos.X - ox) * sx;
        const double y = (dy + p.Pos.Y - oy) * sy;
        if (x + halfW < 0 || y + halfH < 0 || x - halfW > width || y - halfH > height) return;
        // Both axes take the Y scale, so a particle keeps its shape in every screen mode.
        canvas->DrawImageRotated(Image, x, y, static_cast<int>(std::trunc(p.Frame)), p.Rotation,
                                 p.Size * 0.8 * sy, SmoothColorToInt(p.Color), blend);
    };
    // What is drawn last lies on top, so walking backwards puts the oldest particles in front. Any
    // value other than 1 puts the newest in front.
    if (template_.DrawOrder == 1) {
        for (auto it = particles_.rbegin(); it != particles_.rend(); ++it) drawOne(*it);
    } else {
        for (const TParticle& p : particles_) drawOne(p);
    }
}

// ---------------------------------------------------------------------------------------------------
// The manager

int TXParticleManager::AddTemplate(const std::string& name, const TParticleTemplate& tpl) {
    // templates_ and names_ are parallel lists and must grow together. Duplicate names are
    // accepted, but a lookup by name finds only the first.
    templates_.push_back(tpl);
    names_.push_back(LowerName(name));
    return static_cast<int>(templates_.size()) - 1;
}

// Image has to be set beforehand, as CheckTemplate limits the frames by it. An unreadable record
// is still added as an all-zero template; a system spawned from it never runs and is freed at the
// next Update.
int TXParticleManager::LoadTemplates(const platform::Archive& archive, void (*progress)()) {
    int added = 0;
    for (int i = 0; i < archive.RecordCount(); ++i) {
        const std::string key = archive.RecordKey(i);
        if (!EndsWithPss(key)) continue;
        std::vector<std::uint8_t> bytes;
        TParticleTemplate tpl{};
        if (archive.ReadRecord(i, bytes)) {
            tpl = DecodeParticleTemplate(bytes);
            CheckTemplate(key, tpl, Image);
        }
        AddTemplate(key, tpl);
        ++added;
        if (progress != nullptr) progress();
    }
    return added;
}

int TXParticleManager::IndexOfTemplate(const std::string& name) const {
    const std::string lower = LowerName(name);
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == lower) return static_cast<int>(i);
    return -1;
}

bool TXParticleManager::GetTemplate(int index, TParticleTemplate& out) const {
    if (index < 0 || index >= TemplateCount()) return false;
    out = templates_[static_cast<std::size_t>(index)];
    return true;
}

// Replaces the target's templates and names, so an index means the same in both managers. Canvas,
// image and live systems are not touched.
void CopyParticleTemplates(TXParticleManager& target, const TXParticleManager& source) {
    target.templates_ = source.templates_;
    target.names_ = source.names_;
}

ParticleRef TXParticleManager::Spawn(const std::string& name, TPoint2 point) {
    const int index = IndexOfTemplate(name);
    if (index < 0) return {};
    return SpawnByIndex(index, point);
}

ParticleRef TXParticleManager::SpawnByIndex(int index, TPoint2 point) {
    if (index < 0 || index >= TemplateCount()) return {};
    return CreateSystem(templates_[static_cast<std::size_t>(index)], Image, point);
}

ParticleRef TXParticleManager::CreateSystem(const TParticleTemplate& tpl, platform::Image* image,
                                            TPoint2 point) {
    // A full manager returns an empty reference, so callers must test the result. The system
    // capacity is a ceiling, not an allocation.
    if (LiveCount() >= kMaxSystems) return {};
    auto system = std::make_unique<TXParticleSystem>(kSystemCapacity);
    system->SetTemplate(tpl);
    system->Image = image;
    // The move comes before Start so that MoveBy takes its stopped branch; the other way round,
    // the first particles would be strewn between (0, 0) and the spawn point.
    system->MoveTo(point, false);
    system->Start();
    TXParticleSystem* raw = system.get();
    if (systems_.capacity() == 0) systems_.reserve(kMaxSystems);
    systems_.push_back(std::move(system));
    return raw;
}

void TXParticleManager::Update(float dt) {
    std::size_t i = 0;
    while (i < systems_.size()) {
        TXParticleSystem* system = systems_[i].get();
        system->Update(dt);
        if (!system->Running() && system->LiveCount() == 0) {
            // The last system takes the freed slot and is visited next.
            systems_[i] = std::move(systems_.back());
            // If the finished system is itself the last, the move onto itself leaves it in place
            // and this destroys it. Filling the gap from the end changes the order in which
            // systems are drawn.
            systems_.pop_back();
            continue;
        }
        ++i;
    }
}

// Hidden systems are skipped only here; Update still advances and frees them.
void TXParticleManager::Draw(int dx, int dy) {
    if (Canvas == nullptr) return;
    for (const auto& system : systems_)
        if (!system->Hidden) system->Draw(Canvas, dx, dy);
}

// Outstanding references turn null, and since the templates go too, Spawn finds nothing until they
// are loaded or copied again.
void TXParticleManager::Clear() {
    systems_.clear();
    templates_.clear();
    names_.clear();
}

// ---------------------------------------------------------------------------------------------------
// The eight managers

namespace {
// Owns the managers; ParticleManagers holds plain pointers to them under the same indices.
std::array<std::unique_ptr<TXParticleManager>, 9> ManagerStore;

// Making an index a second time destroys the earlier manager and its systems. Without a main form
// the canvas stays null and the manager draws nothing.
TXParticleManager* MakeManager(int index) {
    ManagerStore[static_cast<std::size_t>(index)] = std::make_unique<TXParticleManager>();
    TXParticleManager* manager = ManagerStore[static_cast<std::size_t>(index)].get();
    ParticleManagers[static_cast<std::size_t>(index)] = manager;
    if (MainForm != nullptr) {
        manager->Canvas = &MainForm->MyCanvas;
        manager->Image = MainForm->Images.Find("/particles.image");
    }
    return manager;
}

void LoadFromParticleArchive(TXParticleManager& manager) {
    if (MainForm == nullptr) return;
    // A missing image is only logged: the templates still load, but without the upper limit on
    // their frames.
    if (manager.Image == nullptr) WriteLog("Particle image \"/particles.image\" is missing", 1);
    if (!MainForm->Particles_data.UpdateOnce()) {
        WriteLog("Particle templates: the particle archive cannot be opened", 1);
        return;
    }
    manager.LoadTemplates(MainForm->Particles_data);
}
} // namespace

std::array<TXParticleManager*, 9> ParticleManagers{};

void CreateParticleManagers() {
    WriteLog("Creating particle managers...", 1);
    TXParticleManager* first = MakeManager(1);
    LoadFromParticleArchive(*first);
    // Index 6 is left out, so a splash manager that already exists survives this call.
    for (int index : {2, 3, 4, 5, 7, 8}) CopyParticleTemplates(*MakeManager(index), *first);
}

void CreateSplashParticleManager() {
    LoadFromParticleArchive(*MakeManager(6));
}

void FreeParticleManagers() {
    // The public pointers are cleared before the managers are destroyed, so none of them dangles
    // and later update or draw calls do nothing.
    ParticleManagers = {};
    for (auto& manager : ManagerStore) manager.reset();
}

void UpdateParticleManager(int manager, double timeStep) {
    if (manager < 1 || manager > 8) return;
    if (TXParticleManager* m = ParticleManagers[static_cast<std::size_t>(manager)]) {
        m->Update(static_cast<float>(timeStep));
    }
}

void DrawParticleManager(int manager) {
    if (manager < 1 || manager > 8) return;
    if (TXParticleManager* m = ParticleManagers[static_cast<std::size_t>(manager)]) m->Draw(0, 0);
}
