/*
 * Keeps, moves, collides, draws and frees the game's sprites. A sprite enters its engine's
 * Z-sorted list as it is constructed, and the engine's Move and Draw walk that list and call the
 * sprites' virtual DoMove and DoDraw. Kill only flags a sprite and queues it on the dead list;
 * FreeDead deletes it later, and the destructor takes it out of the engine's lists. Sprite code
 * may change the list in the middle of a pass, so a busy count holds FreeDead off until the passes
 * have ended.
 */
#include "engine/AsphyreSprite.h"

#include "platform/Image.h"
#include "shell/LogUnit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

double FrameTimeStep = 0.1;

TSpriteEngine* MainSpriteEngine = nullptr;
TSpriteEngine* ThemeSpriteEngine = nullptr;
TSpriteEngine* OverlaySpriteEngine = nullptr;
TSpriteEngine* LoadingSpriteEngine = nullptr;
TSpriteEngine* SplashSpriteEngine = nullptr;
TSpriteEngine* MusicSpriteEngine = nullptr;

namespace {

double Dot(double ax, double ay, double bx, double by) {
    return ax * bx + ay * by;
}

// Inclusive test of a point against a quad c0..c3 (exact for rectangles).
bool QuadHoldsPoint(const TPoint4& c, const platform::Point2f& p) {
    // The direction from one corner to the next serves as the inward normal of the side at origin.
    // For corners (0,0), (10,0), (10,10), (0,10), edge(1, 2, 0) gives 10 * p.y >= 0, so p.y must
    // be 0 or more; the other three bound the remaining sides.
    auto edge = [&](int from, int to, int origin) {
        return Dot(c[to].x - c[from].x, c[to].y - c[from].y, p.x - c[origin].x, p.y - c[origin].y) >= 0.0;
    };
    return edge(1, 2, 0) && edge(2, 3, 1) && edge(3, 0, 2) && edge(0, 1, 3);
}

// A sprite that fails in its move fails again every update step: each failure is logged once.
void LogMoveFailure(const std::string& line) {
    static std::set<std::string> logged;
    // The set lasts for the whole run and is keyed by the text alone, so two sprites failing with
    // the same message share one log line.
    if (logged.insert(line).second) WriteLog(line, 0);
}

} // namespace

// ---- TSprite ----

TSprite::TSprite(TSpriteEngine* engine) : engine_(engine), life_(std::make_shared<char>(0)) {
    // Only the base part exists here, so Insert may store the pointer and read z_, which is still
    // 0, but must not call virtual methods.
    if (engine_ != nullptr) engine_->Insert(this);
}

TSprite::~TSprite() {
    // Dropping the token first makes each SpriteRef read null before the engine lists are touched.
    // Destructors of derived classes have already run by then, with the token still alive.
    life_.reset();
    if (engine_ != nullptr) engine_->Unregister(this);
}

void TSprite::SetName(const std::string& name) {
    Name = name;
}
void TSprite::SetRed(int value) {
    Red = value;
}
void TSprite::SetGreen(int value) {
    Green = value;
}
void TSprite::SetBlue(int value) {
    Blue = value;
}
void TSprite::SetAlpha(int value) {
    Alpha = value;
}
void TSprite::SetImageName(const std::string& name) {
    ImageName = name;
}
void TSprite::SetPattern(int pattern) {
    Pattern = pattern;
}
void TSprite::SetDrawMode(int mode) {
    drawMode_ = (mode >= 0 && mode <= 8) ? mode : 0;
}
void TSprite::SetX(float x) {
    X = x;
}
void TSprite::SetY(float y) {
    Y = y;
}

// The list is searched by Z, so a listed sprite is taken out and put back with its new Z already
// set. An unchanged Z returns early and keeps its place among equals; a changed one puts the
// sprite in front of its new equals.
void TSprite::SetZ(int z) {
    if (z == z_) return;
    if (engine_ != nullptr && listed_) {
        engine_->Unlist(this);
        z_ = z;
        engine_->Insert(this);
    } else {
        z_ = z;
    }
}

// The engine, DrawnApart, both source regions and the draw size are not copied and stay the
// target's own.
void TSprite::Assign(const TSprite& other) {
    Name = other.Name;
    ImageName = other.ImageName;
    NameMode = other.NameMode;
    X = other.X;
    Y = other.Y;
    SetZ(other.z_);
    Quad = other.Quad;
    OffsetX2 = other.OffsetX2;
    OffsetY2 = other.OffsetY2;
    Mirror = other.Mirror;
    Flip = other.Flip;
    OffsetX = other.OffsetX;
    OffsetY = other.OffsetY;
    ScaleX = other.ScaleX;
    ScaleY = other.ScaleY;
    ScaleFromCenter = other.ScaleFromCenter;
    Red = other.Red;
    Green = other.Green;
    Blue = other.Blue;
    Alpha = other.Alpha;
    CornerColours = other.CornerColours;
    Pattern = other.Pattern;
    Frame = other.Frame;
    CollideMode = other.CollideMode;
    Collidable = other.Collidable;
    Collided = other.Collided;
    CollidePos = other.CollidePos;
    CollideRadius = other.CollideRadius;
    CollideRect = other.CollideRect;
    CollideQuad = other.CollideQuad;
    Angle = other.Angle;
    Active = other.Active;
    // A copy of a dead sprite is dead too; it goes on the dead list so that it is freed like any other.
    if (other.dead_) {
        Kill();
    } else {
        dead_ = false;
    }
    BlendOp = other.BlendOp;
    drawMode_ = other.drawMode_;
    Visible = other.Visible;
}

void TSprite::Collide(TSprite* other) {
    // Cleared on every call, so after CollideAll it tells only about the last pair tested.
    Collided = false;
    if (other == nullptr || !Collidable || !other->Collidable || dead_ || other->dead_) return;
    bool hit = false;
    switch (CollideMode) {
    case 0: {
        const double dx = double(CollidePos.x) - other->CollidePos.x;
        const double dy = double(CollidePos.y) - other->CollidePos.y;
        // Touching circles do not hit: with radii 3 and 4 a distance of 6.9 is a hit and 7 is not.
        // CollidePos is separate from X and Y.
        hit = std::sqrt(dx * dx + dy * dy) < double(CollideRadius) + other->CollideRadius;
        break;
    }
    case 1: {
        const TCollideRect& a = CollideRect;
        const TCollideRect& b = other->CollideRect;
        // Shared edges do not count: a Right of 10 against a Left of 10 misses. A rectangle of
        // zero size strictly inside the other still hits.
        hit = a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
        break;
    }
    case 2:
        // Only the other sprite's corners are tried against this quad, so swapping the two sprites
        // can change the answer.
        for (const platform::Point2f& corner : other->CollideQuad) {
            if (QuadHoldsPoint(CollideQuad, corner)) {
                hit = true;
                break;
            }
        }
        break;
    default:
        break;
    }
    if (!hit) return;
    Collided = true;
    // Both sides are told, this sprite first, but Collided is set on this one alone.
    HandleCollision(other);
    other->HandleCollision(this);
}

void TSprite::CollideAll(int order) {
    if (engine_ == nullptr || (order != 0 && order != 1)) return;
    TSpriteEngine& engine = *engine_;
    // While this is held, FreeDead on this engine returns at once, so sprites killed by a handler
    // stay allocated until the loop is over.
    TSpriteEngine::BusyScope busy(engine);
    // Handlers may add, kill or re-sort sprites: fetch by index and check the bounds every time.
    const int count = engine.Count();
    for (int n = 0; n < count; ++n) {
        // Order 0 starts at the highest Z: with 5 sprites it visits 4, 3, 2, 1, 0, and order 1
        // goes the other way.
        const int index = order == 0 ? count - 1 - n : n;
        TSprite* other = engine.Items(index);
        if (other != nullptr) Collide(other);
    }
}

void TSprite::Kill() {
    // Keeps a sprite on the dead list only once; a second entry would have FreeDead delete it
    // twice. The sprite stays in the main list, and so is still moved and drawn, until it is
    // freed.
    if (dead_) return;
    dead_ = true;
    if (engine_ != nullptr) engine_->dead_.push_back(this);
}

void TSprite::HandleCollision(TSprite*) {}
void TSprite::DoMove(double) {}

platform::Image* TSprite::CurrentImage() const {
    if (engine_ == nullptr || engine_->Images == nullptr) return nullptr;
    // With ImageName "tile" and Frame 3 this looks up "tile3".
    if (NameMode == 0) return engine_->Images->Find(ImageName + std::to_string(Frame));
    return engine_->Images->Find(ImageName);
}

namespace {
// The size queries go by the bare ImageName whatever NameMode says, so in mode 0 they may measure
// another image than the one CurrentImage draws.
platform::Image* NamedImage(const TSpriteEngine* engine, const std::string& name) {
    if (engine == nullptr || engine->Images == nullptr) return nullptr;
    return engine->Images->Find(name);
}
} // namespace

int TSprite::ImageWidth() const {
    const platform::Image* image = NamedImage(engine_, ImageName);
    return image != nullptr ? image->VisibleWidth() : 0;
}
int TSprite::ImageHeight() const {
    const platform::Image* image = NamedImage(engine_, ImageName);
    return image != nullptr ? image->VisibleHeight() : 0;
}
int TSprite::PatternWidth() const {
    const platform::Image* image = NamedImage(engine_, ImageName);
    return image != nullptr ? image->PatternWidth() : 0;
}
int TSprite::PatternHeight() const {
    const platform::Image* image = NamedImage(engine_, ImageName);
    return image != nullptr ? image->PatternHeight() : 0;
}

bool TSprite::InDrawWindow() const {
    if (engine_ == nullptr) return false;
    const TSpriteEngine& e = *engine_;
    // Tests the bare position, without offsets or image size, and the borders themselves are
    // outside. WindowWidth and WindowHeight are right and bottom limits, not added to WindowLeft
    // and WindowTop: with the default window and the world at 0, X must lie between -2000 and
    // 1024.
    return X > e.WorldX + e.WindowLeft && Y > e.WorldY + e.WindowTop && X < e.WorldX + e.WindowWidth &&
           Y < e.WorldY + e.WindowHeight;
}

void TSprite::DoDraw() {
    // InDrawWindow is false without an engine, so engine_ can be used from here on.
    if (!Visible || !InDrawWindow()) return;
    TAsphyreCanvas* canvas = engine_->Canvas;
    platform::Image* image = CurrentImage();
    if (canvas == nullptr || image == nullptr) return;

    const double px = double(X) + OffsetX + OffsetX2 - engine_->WorldX;
    const double py = double(Y) + OffsetY + OffsetY2 - engine_->WorldY;
    const platform::Color colour = platform::MakeColor(Red, Green, Blue, Alpha);
    const int centre = ScaleFromCenter ? 1 : 0;
    // Only the DrawRegion modes multiply by the canvas scale here; the other calls are given
    // unscaled positions.
    const double sx = canvas->SX(), sy = canvas->SY();

    switch (drawMode_) {
    case 0:
        canvas->DrawScaled(image, px, py, Pattern, ScaleX, ScaleY, centre, colour, Mirror, Flip, BlendOp);
        break;
    case 1:
        canvas->DrawRotated(image, px, py, Pattern, Angle, ScaleX, ScaleY, colour, Mirror, Flip, BlendOp);
        break;
    case 2:
        canvas->DrawScaledColors(image, px, py, Pattern, ScaleX, ScaleY, centre, CornerColours, Mirror, Flip,
                                 BlendOp);
        break;
    case 3:
    case 4: {
        // The quad's corners carry their own position, so X and Y are left out here and matter
        // only for the window test.
        const float dx = OffsetX + OffsetX2 - engine_->WorldX;
        const float dy = OffsetY + OffsetY2 - engine_->WorldY;
        TPoint4 points = Quad;
        for (platform::Point2f& p : points) {
            p.x += dx;
            p.y += dy;
        }
        canvas->DrawQuad(image, points, Pattern, drawMode_ == 3 ? platform::Uniform(colour) : CornerColours,
                         Mirror, Flip, BlendOp);
        break;
    }
    case 5:
    case 6: {
        const TSourceRegion& r = SourceRegion;
        platform::PatternRect rect;
        rect.pattern = r.Pattern;
        if (r.Width > 0 && r.Height > 0) {
            rect.srcX = float(r.X);
            rect.srcY = float(r.Y);
            rect.srcW = float(r.Width);
            rect.srcH = float(r.Height);
        }
        rect.flip = r.Flip;
        rect.mirror = r.Mirror;
        // Modes 5 and 6 take their size from DrawWidth and DrawHeight, which start at 0 and have
        // to be set. In mode 6 a width of 100 with ScaleX 1.5 and a canvas scale of 2 comes out as
        // 300.
        double w = DrawWidth, h = DrawHeight;
        if (drawMode_ == 6) {
            w *= ScaleX;
            h *= ScaleY;
        }
        canvas->DrawRegion(image, px * sx, py * sy, w * sx, h * sy, rect, platform::Uniform(colour), BlendOp);
        break;
    }
    case 7:
    case 8: {
        const TSourceRegionF& r = SourceRegionF;
        platform::PatternRect rect;
        rect.pattern = r.Pattern;
        // Modes 7 and 8 draw at the source's own size: the whole pattern, or the region once both
        // its sides are at least 1.
        double w = image->PatternWidth(), h = image->PatternHeight();
        if (r.Width >= 1.0 && r.Height >= 1.0) {
            rect.srcX = float(r.X);
            rect.srcY = float(r.Y);
            rect.srcW = float(r.Width);
            rect.srcH = float(r.Height);
            w = r.Width;
            h = r.Height;
        }
        rect.flip = Flip;
        rect.mirror = Mirror;
        if (drawMode_ == 8) {
            w *= ScaleX;
            h *= ScaleY;
        }
        canvas->DrawRegion(image, px * sx, py * sy, w * sx, h * sy, rect, platform::Uniform(colour), BlendOp);
        break;
    }
    default:
        break;
    }
}

// ---- TAnimatedSprite ----

TAnimatedSprite::TAnimatedSprite(TSpriteEngine* engine) : TSprite(engine) {}

void TAnimatedSprite::Assign(const TSprite& other) {
    if (const auto* animated = dynamic_cast<const TAnimatedSprite*>(&other)) {
        Playing = animated->Playing;
        // Goes through the setter so that a changed first frame also restarts Position. PlayMode,
        // PingPongDirection and Position itself are not copied.
        SetFirstFrame(animated->FirstFrame);
        FrameCount = animated->FrameCount;
        Speed = animated->Speed;
        Looped = animated->Looped;
    }
    TSprite::Assign(other);
}

void TAnimatedSprite::Kill() {
    TSprite::Kill();
}

void TAnimatedSprite::SetFirstFrame(int frame) {
    // Setting the same frame again does not restart a running animation.
    if (frame == FirstFrame) return;
    FirstFrame = frame;
    Position = float(frame);
}

void TAnimatedSprite::SetAnimation(const std::string& image, int firstFrame, int frameCount, float speed,
                                   bool looped, bool mirror, bool playing, std::uint8_t playMode) {
    SetImageName(image);
    // Written directly, so Position is not reset; the next playing DoMove brings it into the new
    // range.
    FirstFrame = firstFrame;
    FrameCount = frameCount;
    Speed = speed;
    Looped = looped;
    Mirror = mirror;
    Playing = playing;
    PlayMode = playMode;
}

// Leaves Mirror and Playing as they are, so a stopped animation stays stopped.
void TAnimatedSprite::SetAnimationSimple(const std::string& image, int firstFrame, int frameCount,
                                         float speed, bool looped, std::uint8_t playMode) {
    SetImageName(image);
    FirstFrame = firstFrame;
    FrameCount = frameCount;
    Speed = speed;
    Looped = looped;
    PlayMode = playMode;
}

void TAnimatedSprite::DoMove(double argument) {
    if (!Active || !Playing) return;
    // With an argument of 1 and FrameTimeStep at 0.1, a Speed of 0.02 advances 0.2 frames per
    // step, or one frame in five steps.
    const float d = static_cast<float>(argument * Speed * FrameTimeStep * 100.0);
    const float first = float(FirstFrame);
    const float last = float(FirstFrame + FrameCount - 1);
    // For FirstFrame 4 and FrameCount 3, last is 6 and end is 7. Forward play runs up to end so
    // that frame 6 gets its full time.
    const float end = float(FirstFrame + FrameCount);
    switch (PlayMode) {
    case 0:
        Position += d;
        if (Position < first) Position = first;
        if (Position >= end) {
            if (Looped) {
                // The overshoot is dropped: with end at 7, a Position of 7.1 goes back to exactly
                // 4.
                Position = first;
            } else {
                Position = last;
                Playing = false;
            }
        }
        break;
    case 1:
        Position -= d;
        if (Position > last) Position = last;
        if (Position <= first) {
            if (Looped) {
                Position = last;
            } else {
                Position = first;
                Playing = false;
            }
        }
        break;
    case 2:
        // Climbs to last, then descends to first. Without Looped it makes that trip once and rests
        // there, with Playing still true.
        if (PingPongDirection == -1) {
            Position -= d;
            if (Position > last) Position = last;
            if (Position <= first) {
                Position = first;
                if (!Looped) return; // stays at the bottom; the pattern keeps this step's value
                PingPongDirection = 1;
            }
        } else {
            Position += d;
            if (Position < first) Position = first;
            if (Position >= last) {
                Position = last;
                PingPongDirection = -1;
            }
        }
        break;
    default:
        break;
    }
    Pattern = static_cast<int>(std::trunc(Position));
    // Frame follows too, so images named by number in NameMode 0 animate as well as patterns.
    Frame = Pattern;
}

void TAnimatedSprite::DoDraw() {
    if (!InDrawWindow()) return;
    TSprite::DoDraw();
}

// ---- TSpriteEngine ----

TSpriteEngine::TSpriteEngine(TAsphyreCanvas* canvas, platform::ImageList* images, int xOffset, int yOffset)
    : Canvas(canvas), Images(images), WindowWidth(1024 - 3 * xOffset), WindowHeight(768 - 3 * yOffset) {}

TSpriteEngine::~TSpriteEngine() {
    if (busy_ > 0) WriteLog("Sprite engine freed while its sprites are running", 0);
    // Every dead sprite is still listed, so the list alone frees them all, last first. A sprite that frees
    // or kills others as it goes still finds them listed.
    dead_.clear();
    while (!sprites_.empty()) {
        TSprite* sprite = sprites_.back();
        sprites_.pop_back();
        // Already popped, so the flag is cleared to let Unlist return without a search when the
        // destructor unregisters the sprite.
        sprite->listed_ = false;
        delete sprite;
    }
    dead_.clear();
}

TSprite* TSpriteEngine::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return sprites_[static_cast<std::size_t>(index)];
}

void TSpriteEngine::Insert(TSprite* sprite) {
    // The first sprite whose Z is equal or greater; the new one goes in front, so among equal Z the
    // newest is drawn first (beneath the older ones).
    auto at = std::lower_bound(sprites_.begin(), sprites_.end(), sprite->z_,
                               [](const TSprite* s, int z) { return s->z_ < z; });
    // With Z values 0, 5, 5, 9 a new 5 lands at index 1.
    sprites_.insert(at, sprite);
    sprite->listed_ = true;
}

void TSpriteEngine::Unlist(TSprite* sprite) {
    if (!sprite->listed_) return;
    auto it = std::find(sprites_.begin(), sprites_.end(), sprite);
    if (it != sprites_.end()) sprites_.erase(it);
    sprite->listed_ = false;
}

void TSpriteEngine::Unregister(TSprite* sprite) {
    Unlist(sprite);
    std::erase(dead_, sprite);
    if (sprite->inFreeBatch_) std::erase(freeBatch_, sprite);
}

void TSpriteEngine::Move(double argument) {
    BusyScope busy(*this);
    // The count is taken before the pass; a sprite's move may add, kill or re-sort sprites and may even
    // run a nested frame, so every index is fetched afresh and checked.
    const int count = Count();
    for (int index = 0; index < count; ++index) {
        TSprite* sprite = Items(index);
        if (sprite == nullptr) continue;
        // One failing sprite must not stop the rest of the pass; it stays alive and is tried again
        // next time.
        try {
            sprite->DoMove(argument);
        } catch (const std::exception& e) {
            LogMoveFailure(std::string("Sprite move failed: ") + e.what());
        } catch (...) {
            LogMoveFailure("Sprite move failed");
        }
    }
}

void TSpriteEngine::Draw() {
    BusyScope busy(*this);
    if (DrawOrder == 1) {
        for (int index = Count() - 1; index >= 0; --index) {
            TSprite* sprite = Items(index);
            if (sprite != nullptr && !sprite->DrawnApart) sprite->DoDraw();
        }
    } else {
        // Count is read again on every turn, so the index stays in range even if a draw shortens
        // the list.
        for (int index = 0; index < Count(); ++index) {
            TSprite* sprite = Items(index);
            if (!sprite->DrawnApart) sprite->DoDraw();
        }
    }
}

void TSpriteEngine::FreeDead() {
    if (busy_ > 0 || dead_.empty()) return;
    // Teardown code that calls FreeDead again returns at once and leaves the batch alone. Sprites
    // killed during the teardown gather on the emptied dead list for the next call.
    BusyScope busy(*this);
    // Unlist them all in one pass, then free them from the last killed to the first. A sprite's teardown
    // may free one of the others itself; it then leaves the batch.
    freeBatch_.swap(dead_);
    for (TSprite* sprite : freeBatch_) {
        sprite->listed_ = false;
        sprite->inFreeBatch_ = true;
    }
    std::erase_if(sprites_, [](const TSprite* s) { return !s->listed_; });
    while (!freeBatch_.empty()) {
        TSprite* sprite = freeBatch_.back();
        freeBatch_.pop_back();
        sprite->inFreeBatch_ = false;
        delete sprite;
    }
}
