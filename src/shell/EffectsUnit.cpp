/*
 * Runs particle effects whose emitters are laid out from a mask image, each carried by an
 * invisible sprite on the main engine. CreateMaskFx spawns the particle system and ties it to the
 * sprite; DoMove then counts down the life, and expiry, scene 3 and outside calls end through
 * FreeMaskFx. The Hotei progress effect goes another way: its mask becomes rows of points kept in
 * HoteiProgressFx, and no sprite is made for it here.
 */
#include "shell/EffectsUnit.h"

#include "platform/Color.h"
#include "platform/Image.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"

namespace {
platform::Image* FindImage(const std::string& name) {
    // The engine's list wins: a name it lacks is not looked up again in the form's list.
    if (MainSpriteEngine != nullptr && MainSpriteEngine->Images != nullptr)
        return MainSpriteEngine->Images->Find(name);
    if (MainForm != nullptr) return MainForm->Images.Find(name);
    return nullptr;
}
} // namespace

THoteiProgressFx HoteiProgressFx;

void TMaskFxSprite::DoMove(double argument) {
    TSprite::DoMove(argument);
    if (Dead()) return;
    // Only kind 5 is advanced from here, at UpdateSpeed times the frame step; Life below ignores
    // UpdateSpeed.
    if (Kind == 5) {
        if (TXParticleSystem* system = ParticleSystem.Get()) {
            system->Update(static_cast<float>(FrameTimeStep * UpdateSpeed));
        }
    }
    Life -= FrameTimeStep;
    // Ten steps of 0.1 leave 1.4e-16 of a life of 1.0; that is no life left.
    if (Life <= 1e-9) FreeMaskFx(false); // the particles run out under their manager
    if (CurrentScene == 3) FreeMaskFx(true);
}

// Resetting the handle and testing Dead make a second call harmless, as when life runs out during
// scene 3.
void TMaskFxSprite::FreeMaskFx(bool dropParticles) {
    if (TXParticleSystem* system = ParticleSystem.Get()) {
        system->ClearEmitters();
        system->Stop(dropParticles);
    }
    ParticleSystem.Reset();
    if (!Dead()) Kill();
}

TMaskFxSprite* CreateMaskFx(const std::string& templateName, const std::string& maskImageName, int kind,
                            double x, double y, double maskScale, double life, double preRun) {
    if (MainSpriteEngine == nullptr) return nullptr;
    auto* sprite = new TMaskFxSprite(MainSpriteEngine);
    sprite->SetImageName("/CursorPoint");
    sprite->SetX(static_cast<float>(x));
    sprite->SetY(static_cast<float>(y));
    sprite->SetZ(0);
    sprite->ScaleX = sprite->ScaleY = 0; // shows nothing
    sprite->Kind = kind;
    sprite->UpdateSpeed = 0.03;

    // A kind outside 1 to 5 gets no particles, but the sprite still lives out its life.
    TXParticleManager* manager =
        (kind >= 1 && kind <= 5) ? ParticleManagers[static_cast<std::size_t>(kind)] : nullptr;
    if (manager != nullptr) {
        sprite->ParticleSystem = manager->Spawn(templateName, {static_cast<float>(x), static_cast<float>(y)});
    }
    if (TXParticleSystem* system = sprite->ParticleSystem.Get()) {
        // A mask the image list lacks leaves the single emitter at (0, 0).
        system->SetEmittersFromMask(FindImage(maskImageName), platform::kOpaqueBlack);
        system->ScaleEmitters(static_cast<float>(maskScale));
        // One single update covers the whole pre-run: 20 advances the system by 20 frame steps at
        // once, without UpdateSpeed.
        if (preRun > 0) system->Update(static_cast<float>(FrameTimeStep * preRun));
    }
    sprite->Life = life;
    return sprite;
}

void FreeMaskFxSprite(TMaskFxSprite* sprite, bool dropParticles) {
    if (sprite != nullptr) sprite->FreeMaskFx(dropParticles);
}

void FreeAllMaskFx() {
    if (MainSpriteEngine == nullptr) return;
    MainSpriteEngine->FreeDead();
    for (int i = 0; i < MainSpriteEngine->Count(); ++i) {
        auto* fx = dynamic_cast<TMaskFxSprite*>(MainSpriteEngine->Items(i));
        if (fx != nullptr && !fx->Dead()) FreeMaskFxSprite(fx, true);
    }
}

void BuildHoteiMaskFx() {
    platform::Image* mask = FindImage("/mahjong/hotei_mask");
    // A missing mask is only logged; the build goes on with a null image and a height of 0.
    if (mask == nullptr) WriteLog("Hotei mask \"/mahjong/hotei_mask\" is missing", 1);
    HoteiProgressFx.Rows = BuildMaskPoints(mask, platform::kOpaqueBlack, 10, {8, 3});
    HoteiProgressFx.MaskHeight = mask != nullptr ? mask->PatternHeight() : 0;
    HoteiProgressFx.TemplateName = "/mahjongpanel/help_hotei_progress.pss";
    HoteiProgressFx.X = 0;
    HoteiProgressFx.Y = 0;
}

void PrepareHoteiMaskFx() {
    BuildHoteiMaskFx();
}
