#pragma once
// The game's sprite engine. An engine keeps its sprites sorted by Z, moves them once per update step,
// draws them through the canvas, keeps killed sprites on a dead list until FreeDead, and runs the
// collision tests that carry the mouse input. Positions are on the 1024 x 768 virtual screen.
//
// Sprites belong to their engine: create them with new on an engine and end them with Kill; the engine
// frees them. Globals that keep a sprite hold a SpriteRef, which reads null once the sprite is freed.
#include "engine/AsphyreCanvas.h"
#include "platform/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
class ImageList;
} // namespace platform

class TSprite;
class TSpriteEngine;

// The time step every per-step move multiplies by (the frame loop sets it to 0.1 each update step).
extern double FrameTimeStep;

// A weak handle on a sprite: Get() is the sprite while it lives and null once its engine has freed it.
template <class T> class SpriteRef {
public:
    SpriteRef() = default;
    // Not explicit: a global is set from a new sprite as it would be from a pointer.
    SpriteRef(T* sprite) { *this = sprite; }
    SpriteRef& operator=(T* sprite);

    T* Get() const { return token_.expired() ? nullptr : sprite_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        sprite_ = nullptr;
        token_.reset();
    }

private:
    T* sprite_ = nullptr;
    std::weak_ptr<void> token_;
};

struct TCollideRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A source rectangle inside a pattern (draw modes 5 and 6); a width or height of 0 or less means the
// whole pattern.
struct TSourceRegion {
    int Pattern = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Flip = false, Mirror = false;
};

// The same with real coordinates (draw modes 7 and 8); a width or height below 1 means the whole pattern.
struct TSourceRegionF {
    int Pattern = 0;
    double X = 0, Y = 0, Width = 0, Height = 0;
};

class TSprite {
public:
    explicit TSprite(TSpriteEngine* engine);
    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    bool DrawnApart = false;
    std::string Name;
    float X = 200.0f, Y = 200.0f;
    TPoint4 Quad{platform::Point2f{0, 0}, platform::Point2f{10, 0}, platform::Point2f{10, 10},
                 platform::Point2f{0, 10}};
    float OffsetX = 0, OffsetY = 0;
    bool Visible = true;
    int BlendOp = platform::kBlendNormal;
    bool Mirror = false, Flip = false;
    bool ScaleFromCenter = false;
    platform::ColorSet CornerColours = platform::Uniform(platform::kOpaqueWhite);
    // The one colour of the single-colour modes. Kept as set; the colour takes each value's low byte.
    int Red = 255, Green = 255, Blue = 255, Alpha = 255;
    bool Collidable = false;
    bool Collided = false;
    float Angle = 0;
    std::string ImageName;
    int Pattern = 0;
    int Frame = 0;
    float ScaleX = 1.0f, ScaleY = 1.0f;
    float OffsetX2 = 0, OffsetY2 = 0;
    bool Active = true;
    platform::Point2f CollidePos{};
    int CollideRadius = 0;
    TCollideRect CollideRect{};
    TPoint4 CollideQuad{};
    std::uint8_t CollideMode = 0; // 0 circle, 1 rectangle, 2 quad
    std::uint8_t NameMode = 1;    // 0: ImageName followed by the decimal Frame; 1: ImageName alone
    TSourceRegion SourceRegion{};
    TSourceRegionF SourceRegionF{};
    int DrawWidth = 0, DrawHeight = 0;

    TSpriteEngine* Engine() const { return engine_; }
    int Z() const { return z_; }
    bool Dead() const { return dead_; }
    int DrawMode() const { return drawMode_; }

    virtual void SetName(const std::string& name);
    virtual void SetRed(int value);
    virtual void SetGreen(int value);
    virtual void SetBlue(int value);
    virtual void SetAlpha(int value);
    virtual void SetImageName(const std::string& name);
    virtual void SetPattern(int pattern);
    virtual void SetDrawMode(int mode);
    virtual void SetX(float x);
    virtual void SetY(float y);
    virtual void SetZ(int z);
    virtual void Assign(const TSprite& other);
    virtual void Collide(TSprite* other);
    virtual void CollideAll(int order);
    virtual void Kill();
    virtual void HandleCollision(TSprite* other);
    virtual void DoMove(double argument);
    virtual void DoDraw();

    // The image the sprite draws (by NameMode), or null.
    platform::Image* CurrentImage() const;
    // Sizes of the image named by ImageName (0 when it is missing).
    int ImageWidth() const;
    int ImageHeight() const;
    int PatternWidth() const;
    int PatternHeight() const;

    // The liveness token that SpriteRef watches.
    std::weak_ptr<void> LifeToken() const { return life_; }

protected:
    // The draw-window test of DoDraw.
    bool InDrawWindow() const;

private:
    friend class TSpriteEngine;

    TSpriteEngine* engine_;
    int z_ = 0;
    bool dead_ = false;
    int drawMode_ = 0;
    bool listed_ = false;      // in the engine's sprite list
    bool inFreeBatch_ = false; // waiting in the batch that FreeDead is freeing
    std::shared_ptr<void> life_;
};

class TAnimatedSprite : public TSprite {
public:
    explicit TAnimatedSprite(TSpriteEngine* engine);

    bool Playing = true;
    bool Looped = true;
    int FirstFrame = 0;
    int FrameCount = 0;
    float Speed = 0; // frames per time unit / 100
    int PingPongDirection = 1;
    float Position = 0;        // the current frame as a real
    std::uint8_t PlayMode = 0; // 0 forward, 1 backward, 2 ping-pong

    void Assign(const TSprite& other) override;
    void Kill() override;
    void DoMove(double argument) override;
    void DoDraw() override;
    virtual void SetAnimation(const std::string& image, int firstFrame, int frameCount, float speed,
                              bool looped, bool mirror, bool playing, std::uint8_t playMode);
    virtual void SetAnimationSimple(const std::string& image, int firstFrame, int frameCount, float speed,
                                    bool looped, std::uint8_t playMode);
    void SetFirstFrame(int frame);
};

class TSpriteEngine {
public:
    // The visible window is set from the current screen mode's offsets.
    TSpriteEngine(TAsphyreCanvas* canvas, platform::ImageList* images, int xOffset = 0, int yOffset = 0);
    ~TSpriteEngine();
    TSpriteEngine(const TSpriteEngine&) = delete;
    TSpriteEngine& operator=(const TSpriteEngine&) = delete;

    float WorldX = 0, WorldY = 0;
    TAsphyreCanvas* Canvas;
    platform::ImageList* Images;
    int WindowLeft = -2000, WindowTop = -150, WindowWidth = 1024, WindowHeight = 768;
    std::uint8_t DrawOrder = 0; // 0 first to last, 1 last to first

    void Move(double argument);
    void Draw();
    // Draws, in list order, the drawn-apart sprites of a class (or derived from it).
    template <class T> void DrawClass();
    // Frees the dead list, last first. Inside a move or a collision pass of this engine nothing is freed:
    // the dead wait for the next FreeDead outside it.
    void FreeDead();

    int Count() const { return static_cast<int>(sprites_.size()); }
    TSprite* Items(int index) const;
    int DeadCount() const { return static_cast<int>(dead_.size()); }
    template <class T> int CountOfClass() const;
    template <class T> int CountAliveOfClass() const;

private:
    friend class TSprite;
    // Keeps the engine marked busy while a pass that calls sprite code runs.
    struct BusyScope {
        explicit BusyScope(TSpriteEngine& e) : engine(e) { ++engine.busy_; }
        ~BusyScope() { --engine.busy_; }
        TSpriteEngine& engine;
    };

    void Insert(TSprite* sprite);
    void Unlist(TSprite* sprite);
    void Unregister(TSprite* sprite);

    std::vector<TSprite*> sprites_;
    std::vector<TSprite*> dead_;
    std::vector<TSprite*> freeBatch_;
    int busy_ = 0;
};

// The six engines, created by the start-up code.
extern TSpriteEngine* MainSpriteEngine;
extern TSpriteEngine* ThemeSpriteEngine;
extern TSpriteEngine* OverlaySpriteEngine;
extern TSpriteEngine* LoadingSpriteEngine;
extern TSpriteEngine* SplashSpriteEngine;
extern TSpriteEngine* MusicSpriteEngine;

template <class T> SpriteRef<T>& SpriteRef<T>::operator=(T* sprite) {
    sprite_ = sprite;
    if (sprite != nullptr) {
        token_ = static_cast<const TSprite*>(sprite)->LifeToken();
    } else {
        token_.reset();
    }
    return *this;
}

template <class T> void TSpriteEngine::DrawClass() {
    BusyScope busy(*this);
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        TSprite* sprite = sprites_[i];
        if (sprite->DrawnApart && dynamic_cast<T*>(sprite) != nullptr) sprite->DoDraw();
    }
}

template <class T> int TSpriteEngine::CountOfClass() const {
    int count = 0;
    for (TSprite* sprite : sprites_) {
        if (dynamic_cast<T*>(sprite) != nullptr) ++count;
    }
    return count;
}

template <class T> int TSpriteEngine::CountAliveOfClass() const {
    int count = 0;
    for (TSprite* sprite : sprites_) {
        if (!sprite->Dead() && dynamic_cast<T*>(sprite) != nullptr) ++count;
    }
    return count;
}
