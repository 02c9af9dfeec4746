/*
 * Flies copies of matched tiles across the screen and books the pair's score, lift time and
 * effects on the way. CreateKilledDice copies a board tile into a TKilledDice, and DoMove then
 * walks its State from 1 to 6 for a normal tile or from 51 to 56 for a gold one. Both tiles of a
 * pair run the same states, while Side 2 alone does what must happen once per pair. The sprites
 * are found again by walking MainSpriteEngine, and the two GoldFinale globals publish the finale's
 * progress.
 */
#include "mahjong/RemovedTilesUnit.h"

#include "engine/EngineMath.h"
#include "mahjong/BonusesMJUnit.h"
#include "mahjong/InGameMenuUnit.h"
#include "mahjong/InterFaceUnit.h"
#include "mahjong/MahjongGameUnit.h"
#include "mahjong/TutorialUnit.h"
#include "platform/Image.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/EffectsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/SoundAndMusicUnit.h"
#include "town/LevelThemeUnit.h"

#include <algorithm>
#include <cmath>

// Raised by either gold tile in state 51 and lowered by the Side 2 tile when state 56 ends.
bool GoldFinaleRunning = false;
int GoldFinaleShadeAlpha = 0;

namespace {
constexpr const char* KilledMask = "/mahjong_killeddicefx_maskfx01";
constexpr TFloatPoint LiftPoint{500, 560};
constexpr TFloatPoint GoldMeetingPoint{450, 280};

platform::Image* FindMask() {
    if (MainSpriteEngine != nullptr && MainSpriteEngine->Images != nullptr)
        return MainSpriteEngine->Images->Find(KilledMask);
    return nullptr;
}

int RoundI(double v) {
    return static_cast<int>(RoundToEven(v));
}

// The ref is reset even when Get returns null, so a finished system leaves no stale handle behind.
void StopSystem(ParticleRef& ref, bool dropParticles) {
    if (TXParticleSystem* ps = ref.Get()) {
        ps->ClearEmitters();
        ps->Stop(dropParticles);
    }
    ref.Reset();
}

// A spawned system takes its emitters from the mask and sits on the tile.
ParticleRef SpawnOnTile(int manager, const std::string& name, const TKilledDice& k, bool keepUnscaled) {
    // Manager numbers run from 1 to 8; a number outside that range or an empty slot gives an empty
    // ref, and the tile flies without particles.
    TXParticleManager* m =
        manager >= 1 && manager <= 8 ? ParticleManagers[static_cast<std::size_t>(manager)] : nullptr;
    if (m == nullptr) return {};
    ParticleRef ref = m->Spawn(name, {static_cast<float>(k.X), static_cast<float>(k.Y)});
    TXParticleSystem* ps = ref.Get();
    if (ps == nullptr) return ref;
    ps->KeepUnscaled = keepUnscaled;
    ps->SetEmittersFromMask(FindMask(), platform::kOpaqueBlack);
    ps->MoveTo({static_cast<float>(k.X), static_cast<float>(k.Y)}, false);
    ps->ScaleEmitters(k.ScaleX);
    return ref;
}

void FollowSystem(TKilledDice& k, bool scale) {
    if (TXParticleSystem* ps = k.ParticleSystem.Get()) {
        ps->MoveTo({static_cast<float>(k.X), static_cast<float>(k.Y)}, false);
        if (scale) ps->ScaleEmitters(k.ScaleX);
    }
}

// The curve starts at StartX and StartY, not at the current X and Y, so the position depends on
// Progress alone and rounding errors do not build up.
void PlaceOnCurve(TKilledDice& k, TFloatPoint end) {
    const TFloatPoint p =
        QuadBezierPoint({k.StartX, k.StartY}, {double(k.ControlX), double(k.ControlY)}, end, k.Progress);
    k.X = static_cast<float>(p.x);
    k.Y = static_cast<float>(p.y);
}
} // namespace

TFloatPoint QuadBezierPoint(TFloatPoint start, TFloatPoint control, TFloatPoint end, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // The three weights add up to 1. With t = 0.5 they are 0.25, 0.5 and 0.25, so x values 100, 0
    // and 500 give 150; the curve is pulled towards the control point without reaching it.
    const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
    return {a * start.x + b * control.x + c * end.x, a * start.y + b * control.y + c * end.y};
}

double GoldCurveSpeedFactor(double t) {
    // Past 0.7 the factor first jumps to about 1.12, then falls to 0.54 at t = 0.9 and 0.2 at t =
    // 1, so the tile brakes into the end of the curve.
    return t <= 0.7 ? 1.0 : std::max(0.1, 2.0 - 1.8 * t * t);
}

void TKilledDice::Finish(bool dropParticles) {
    StopSystem(ParticleSystem, dropParticles);
    Kill();
}

// Runs one step of the state machine. The guard comes after the base class move, so an open menu,
// a visible fader or scene 9 freezes State, Progress and Fade, and the flight resumes where it
// stopped.
void TKilledDice::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
    if (Dead() || InGameMenuOpen() || SceneFaderVisible() || CurrentScene == 9) return;
    const double dt = FrameTimeStep;
    switch (State) {
    case 1:
        ParticleSystem = SpawnOnTile(2, "/mahjong_killeddicefx_01.pss", *this, false);
        State = 2;
        break;
    case 2:
        if (ScaleX <= 0.55) {
            ScaleX = ScaleY = static_cast<float>(ScaleX + 0.025 * dt);
            // Half of the size change is taken off the position so the tile swells about its
            // centre: a pattern 100 wide going from scale 0.52 to 0.57 moves 2.5 to the left.
            X = static_cast<float>(StartX + PatternWidth() * (StartScale - ScaleX) * 0.5);
            Y = static_cast<float>(StartY + PatternHeight() * (StartScale - ScaleX) * 0.5);
        } else {
            State = 3;
        }
        break;
    case 3:
        // With dt = 1 the flight takes 13 steps; the clamp makes Progress end at exactly 1, which
        // puts the tile on LiftPoint before the state changes.
        Progress = std::clamp(Progress + 0.08 * dt, 0.0, 1.0);
        PlaceOnCurve(*this, LiftPoint);
        FollowSystem(*this, false);
        if (Progress >= 1) {
            StopSystem(ParticleSystem, false);
            Fade = 10;
            State = 4;
        }
        break;
    case 4:
        AddLiftTime(LiftTimePerTile);
        BlendOp = platform::kBlendAdd;
        // This tile is still in state 4 and counts itself, so a count of 1 means no other normal
        // tile is flying and the shared flight sound can end.
        if (CountFlyingKilledDice() <= 1) StopSoundFx("/Dice_Match_fly.wav");
        // Both tiles get here, so the score, tutorial events and explosion hang on Side 2 to
        // happen once per pair; the lift time above is added by each tile.
        if (Side == 2) {
            PlayLevelSound("/Dice_Match_kill.wav");
            TutorialEvent(1);
            TriggerTutorial(2);
            CreateMaskFx("/Mahjong_KilledDiceExplosion_01.pss", KilledMask, 2, X, Y, ScaleX, 1.0, 1.0);
            AddScore(PairScore);
        }
        State = 5;
        break;
    case 5:
        if (Fade > 0)
            Fade -= dt;
        else
            State = 6;
        // Fade counts down from 10, so Alpha starts near 200 and drops by 20 per unit of time; the
        // clamp catches the last step, where Fade may fall below 0.
        Alpha = std::clamp(RoundI(20 * Fade), 0, 255);
        break;
    case 6:
        Finish(false);
        // The check for remaining moves waits until this tile has faded and been killed.
        CheckNoMoves();
        break;
    case 51:
        StopSoundFx("/Lift_Up.wav");
        GoldFinaleRunning = true;
        InputLocked = true;
        GoldFinaleShadeAlpha = 0;
        ParticleSystem = SpawnOnTile(1, "/mahjong_killed_gold_dice_matchfx_01.pss", *this, true);
        // Level-wide cleanup and the gold score run once, from the Side 2 tile, while the lock and
        // shade above may be set by both without harm.
        if (Side == 2) {
            StopHighlightBonus();
            CollectLiftResources();
            CancelArmedBonus();
            ClearTileGlow();
            Player.LiftResetFlag = 1;
            AddScore(GoldPairScore);
        }
        State = 52;
        break;
    case 52: {
        Progress = std::clamp(Progress + 0.05 * GoldCurveSpeedFactor(Progress) * dt, 0.0, 1.0);
        // The shade follows the first curve only, reaching 215 of 255 at its end and staying there
        // through the later states.
        GoldFinaleShadeAlpha = RoundI(215 * Progress);
        const TFloatPoint end = Side == 2 ? TFloatPoint{250, 380} : TFloatPoint{650, 380};
        PlaceOnCurve(*this, end);
        ScaleX = ScaleY = static_cast<float>(0.52 + 0.5 * Progress);
        FollowSystem(*this, true);
        if (Progress >= 1) {
            // The end of the first curve becomes the start of the second. The control points lie
            // on the opposite side, x = 900 for the tile at 250 and x = 100 for the one at 650, so
            // the tiles cross over before they meet.
            StartX = end.x;
            StartY = end.y;
            ControlX = Side == 2 ? 900 : 100;
            ControlY = 600;
            Progress = 0;
            Fade = 10;
            State = 53;
        }
        break;
    }
    case 53:
        // The step grows from 0.1 to nearly 0.15 per unit of time, so the tiles speed up towards
        // the meeting point.
        Progress = std::clamp(Progress + 0.05 * (Progress + 2) * dt, 0.0, 1.0);
        PlaceOnCurve(*this, GoldMeetingPoint);
        FollowSystem(*this, false);
        if (Progress >= 1) {
            StopSystem(ParticleSystem, false);
            Fade = 10;
            State = 54;
        }
        break;
    case 54:
        StopSoundFx("/GoldDice_Match_Fly.wav");
        BlendOp = platform::kBlendAdd;
        if (Side == 2) {
            PlayLevelSound("/GoldDice_Match_Kill.wav");
            CreateMaskFx("/Mahjong_Killed_GOLD_DiceExplosion_01smoke.pss", KilledMask, 2, X, Y, ScaleX, 2.0,
                         4.0);
            CreateMaskFx("/Mahjong_Killed_GOLD_DiceExplosion_01.pss", KilledMask, 2, X, Y, ScaleX, 2.0, 6.0);
        }
        State = 55;
        break;
    case 55:
        if (Fade > 0) Fade -= dt;
        Alpha = std::clamp(RoundI(20 * Fade), 0, 255);
        if (Fade <= 0) {
            // Fade is reused as a timer: the hidden sprite lives on for 30 more units in state 56
            // before the finale is handed over.
            Fade = 30;
            Visible = false;
            State = 56;
        }
        break;
    case 56:
        Fade -= dt;
        if (Fade <= 0) {
            Finish(false);
            if (Side == 2) {
                State = 0;
                GoldFinaleRunning = false;
                // The sequence fades on from the darkness the finale left.
                UpgradeBuilding.State = 1;
            }
        }
        break;
    default:
        break;
    }
}

// Does nothing for an index without a tile. Look, scale and position are copied from the tile, so
// it must still exist at the time of the call; any side other than 2 counts as 1.
void CreateKilledDice(int tileIndex, int side) {
    TDiceSprite* t = DiceSpriteAt(tileIndex);
    if (t == nullptr || MainSpriteEngine == nullptr) return;
    auto* k = new TKilledDice(MainSpriteEngine);
    k->SetAnimation(t->ImageName, t->FirstFrame, t->FrameCount, 0, true, false, true, 0);
    k->Position = t->Position;
    k->Pattern = t->Pattern;
    k->Frame = t->Frame;
    k->ScaleX = t->ScaleX;
    k->ScaleY = t->ScaleY;
    k->X = t->X;
    k->Y = t->Y;
    k->SetZ(t->Z() + 1000);
    k->StartX = t->X;
    k->StartY = t->Y;
    k->StartScale = t->ScaleX;
    k->DrawnApart = true;
    k->Side = side == 2 ? 2 : 1;
    // Picks the path by kind. Gold tiles swing the opposite way to normal ones: Side 2 bends
    // towards x = 0 when gold and towards x = 1000 otherwise.
    if (t->Kind == GoldKind) {
        k->State = 51;
        k->ControlY = 50;
        if (k->Side == 2) {
            k->ControlX = 0;
            TutorialEvent(2);
        } else {
            k->ControlX = 1000;
            k->SetZ(t->Z() + 1001);
        }
    } else {
        k->State = 1;
        k->ControlX = k->Side == 1 ? 0 : 1000;
        k->ControlY = 300;
    }
}

namespace {
template <class F> void ForEachKilledDice(F f) {
    if (MainSpriteEngine == nullptr) return;
    // The count is read once, so sprites added by f are not visited in this pass, and f must not
    // take items out of the list.
    const int count = MainSpriteEngine->Count();
    for (int i = 0; i < count; ++i)
        if (auto* k = dynamic_cast<TKilledDice*>(MainSpriteEngine->Items(i)); k != nullptr && !k->Dead())
            f(*k);
}
} // namespace

void KillAllKilledDice() {
    if (MainSpriteEngine == nullptr) return;
    MainSpriteEngine->FreeDead();
    ForEachKilledDice([](TKilledDice& k) { k.Finish(true); });
    GoldFinaleShadeAlpha = 0;
}

int CountFlyingKilledDice() {
    int n = 0;
    ForEachKilledDice([&n](TKilledDice& k) {
        // Only the normal flight counts: gold states start at 51, and a tile that has begun to
        // fade is in state 5 or later.
        if (k.Visible && k.State < 5) ++n;
    });
    return n;
}

void DrawKilledDice() {
    if (MainSpriteEngine != nullptr) MainSpriteEngine->DrawClass<TKilledDice>();
}

void CheatWinLevel() {
    std::vector<int> golds;
    for (int i = 0; i < static_cast<int>(DiceSprites.size()) && golds.size() < 2; ++i)
        if (TDiceSprite* t = DiceSpriteAt(i); t != nullptr && t->Kind == GoldKind) {
            t->Visible = true;
            golds.push_back(i);
        }
    if (golds.size() == 2) MatchPair(golds[0], golds[1]);
    // Each tile left on the board is worth half its pair, 3 for a normal one and 25 for a gold
    // one, and a bonus tile 10. Columns and rows count from 1, layers from 0.
    int sum = 0;
    for (int l = 0; l < Board.LayerCount(); ++l)
        for (int r = 1; r <= 20; ++r)
            for (int c = 1; c <= 40; ++c) {
                const int v = Board.Get(c, r, l);
                if (IsNormalKind(v))
                    sum += PairScore / 2;
                else if (v == GoldKind)
                    sum += GoldPairScore / 2;
                else if (IsBonusKind(v))
                    sum += 10;
            }
    // The resource grants belong to the level's resource list, which is not kept here yet.
    AddScore(sum);
}
