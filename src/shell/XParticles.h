#pragma once
// Particle systems spawned by name from ".pss" templates, and the eight particle managers that own them.
//
// A manager frees a system as soon as it has stopped and has no particle left, so owners keep a
// ParticleRef, which reads null once its system is gone, never a plain pointer.
#include "shell/SmoothColorUnit.h"
#include "shell/Vectors2.h"
#include "shell/XObjects.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {
class Archive;
class Image;
} // namespace platform
class TAsphyreCanvas;

// The ".pss" record: 136 bytes, little-endian. Pairs named Min/Max are drawn between the smaller and
// the larger value; times and rates are in the units of the time value the owner updates with.
struct TParticleTemplate {
    std::int32_t FirstFrame = 0;
    std::int32_t LastFrame = 0; // negative or FirstFrame: the pattern never changes
    std::int32_t Unused = 0;
    std::int32_t BlendOp = 0;
    std::int32_t EmissionRate = 0; // particles per time unit
    float EmitterLifetime = 0;     // 0 or less: a started system never emits
    float LifeMin = 0, LifeMax = 0;
    float Direction = 0; // radians; the unit direction is (sin a, cos a), 0 is down the screen
    float Spread = 0;    // the full width of the cone
    std::uint8_t RelativeDirection = 0;
    float SpeedMin = 0, SpeedMax = 0;
    float GravityMin = 0, GravityMax = 0;
    float RadialMin = 0, RadialMax = 0;
    float TangentialMin = 0, TangentialMax = 0;
    float SizeStart = 0, SizeMiddle = 0, SizeEnd = 0, SizeVariation = 0;
    float RotationStart = 0, RotationMiddle = 0, RotationEnd = 0, RotationVariation = 0;
    std::uint32_t ColorStart = 0, ColorMiddle = 0, ColorEnd = 0; // 0xAABBGGRR
    float ColorVariation = 0, AlphaVariation = 0;
    float MiddlePoint = 0;      // fraction of each particle's life
    std::uint8_t DrawOrder = 0; // 1 newest first, 0 oldest first
};

constexpr std::size_t kParticleTemplateSize = 136;

// The record read from the start of the bytes; a shorter record leaves the rest zero.
TParticleTemplate DecodeParticleTemplate(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeParticleTemplate(const TParticleTemplate& tpl);

// The particles' own generator: one seed for the whole run, 0 at start and never seeded again.
extern std::uint32_t ParticleSeed;
// Uniform in [min(a, b), max(a, b)], both ends included.
float ParticleRandom(float a, float b);

struct TParticle {
    float Frame = 0, FrameRate = 0;
    TPoint2 Pos, CentreOffset, Velocity;
    float Gravity = 0, Radial = 0, Tangential = 0;
    float Rotation = 0, RotationRate = 0;
    float Size = 0, SizeRate = 0;
    TSmoothColor Color, ColorRate;
    float Age = 0, MiddleTime = 0, Life = 0;
};

struct TEmitterPoint {
    int X = 0, Y = 0;
};
using TEmitters = std::vector<TEmitterPoint>;

class TXParticleSystem : public TXObject {
public:
    explicit TXParticleSystem(int capacity);
    ~TXParticleSystem() override;
    TXParticleSystem(const TXParticleSystem&) = delete;
    TXParticleSystem& operator=(const TXParticleSystem&) = delete;

    platform::Image* Image = nullptr;
    bool Hidden = false;       // the manager's draw skips it; its owner draws it
    bool KeepUnscaled = false; // ScaleEmitters works from the unscaled copy
    float DirectionOffset = 0; // added to the template's direction

    // The storage grows on demand up to the capacity: a burst of a few particles costs a few records.
    void SetCapacity(int capacity);
    int Capacity() const { return capacity_; }

    void SetTemplate(const TParticleTemplate& tpl) { template_ = tpl; }
    const TParticleTemplate& Template() const { return template_; }
    TParticleTemplate& Template() { return template_; }
    bool LoadTemplateFromStream(std::span<const std::uint8_t> bytes);
    bool LoadTemplateFromArchive(const platform::Archive& archive, const std::string& key);
    void ClearTemplate() { template_ = {}; }

    int AddEmitter(TEmitterPoint point);
    void AddEmitters(std::span<const TEmitterPoint> points, int highIndex);
    // Every pixel of the image's first pattern equal to the key colour (0xAABBGGRR), columns left to
    // right, each top to bottom. Nothing happens without an image.
    void SetEmittersFromMask(platform::Image* image, std::uint32_t key);
    void ScaleEmitters(float factor);
    void ClearEmitters();
    const TEmitters& Emitters() const { return emitters_; }

    void Start();
    void Stop(bool dropParticles);
    bool Running() const { return emitterAge_ >= 0; }
    float EmitterAge() const { return emitterAge_; }
    float EmissionRemainder() const { return remainder_; }
    TPoint2 PreviousPosition() const { return previous_; }
    TPoint2 Position() const { return {X, Y}; }

    void MoveBy(TPoint2 delta, bool dragParticles);
    void MoveTo(TPoint2 point, bool dragParticles);

    void Emit(float dx = 0, float dy = 0);
    void Update(float dt) override;
    void Draw(TAsphyreCanvas* canvas, int dx, int dy);

    int LiveCount() const { return static_cast<int>(particles_.size()); }
    const TParticle& Particle(int index) const { return particles_[static_cast<std::size_t>(index)]; }
    // Storage held right now, in bytes (the benchmark reports it).
    std::size_t StorageBytes() const { return particles_.capacity() * sizeof(TParticle); }

    std::weak_ptr<void> LifeToken() const { return life_; }

private:
    std::vector<TParticle> particles_;
    int capacity_ = 0;
    TParticleTemplate template_{};
    TEmitters emitters_{TEmitterPoint{0, 0}};
    TEmitters unscaled_;
    float emitterAge_ = -1;
    float remainder_ = 0;
    TPoint2 previous_;
    std::shared_ptr<void> life_;
};

// A weak handle on a system: Get() is the system while it lives and null once its manager has freed it.
class ParticleRef {
public:
    ParticleRef() = default;
    ParticleRef(TXParticleSystem* system) { *this = system; } // NOLINT: made where a system is stored
    ParticleRef& operator=(TXParticleSystem* system) {
        system_ = system;
        token_ = system != nullptr ? system->LifeToken() : std::weak_ptr<void>{};
        return *this;
    }
    TXParticleSystem* Get() const { return token_.expired() ? nullptr : system_; }
    TXParticleSystem* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = nullptr; }

private:
    TXParticleSystem* system_ = nullptr;
    std::weak_ptr<void> token_;
};

class TXParticleManager {
public:
    static constexpr int kMaxSystems = 500;
    static constexpr int kSystemCapacity = 25000;

    TXParticleManager() = default;
    ~TXParticleManager() { Clear(); }
    TXParticleManager(const TXParticleManager&) = delete;
    TXParticleManager& operator=(const TXParticleManager&) = delete;

    TAsphyreCanvas* Canvas = nullptr;
    platform::Image* Image = nullptr;

    // Every record whose key ends in exactly ".pss"; returns how many were added. The optional callback
    // runs once per template found (the loading screen's counter).
    int LoadTemplates(const platform::Archive& archive, void (*progress)() = nullptr);
    int AddTemplate(const std::string& name, const TParticleTemplate& tpl);
    int IndexOfTemplate(const std::string& name) const;
    int TemplateCount() const { return static_cast<int>(templates_.size()); }
    bool GetTemplate(int index, TParticleTemplate& out) const;
    const std::vector<std::string>& TemplateNames() const { return names_; }
    friend void CopyParticleTemplates(TXParticleManager& target, const TXParticleManager& source);

    ParticleRef Spawn(const std::string& name, TPoint2 point);
    ParticleRef SpawnByIndex(int index, TPoint2 point);
    ParticleRef CreateSystem(const TParticleTemplate& tpl, platform::Image* image, TPoint2 point);

    void Update(float dt);
    void Draw(int dx, int dy);
    void Clear();

    int LiveCount() const { return static_cast<int>(systems_.size()); }
    TXParticleSystem* System(int index) const { return systems_[static_cast<std::size_t>(index)].get(); }

private:
    std::vector<std::unique_ptr<TXParticleSystem>> systems_;
    std::vector<TParticleTemplate> templates_;
    std::vector<std::string> names_;
};

void CopyParticleTemplates(TXParticleManager& target, const TXParticleManager& source);

// Managers 1 to 8 (index 0 stays empty): 1 tile effects, 2 explosions, 3 mask effects of kind 3,
// 4 bonus-tile explosions, 5 interface effects advanced by their owners, 6 the splash, 7 the level
// theme's scenery, 8 the award popup.
extern std::array<TXParticleManager*, 9> ParticleManagers;

// Manager 1 from the particle archive, then 2, 3, 4, 5, 7 and 8 with copies of its templates.
void CreateParticleManagers();
// Manager 6, the splash's own, with templates loaded from the particle archive.
void CreateSplashParticleManager();
// At shut-down, before the canvas and the images go: every manager and its systems.
void FreeParticleManagers();
// A manager out of 1..8 or not created does nothing.
void UpdateParticleManager(int manager, double timeStep);
void DrawParticleManager(int manager);
