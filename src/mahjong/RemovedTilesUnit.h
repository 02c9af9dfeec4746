#pragma once
// Removed tiles: each tile of a matched pair swells, swings out to its side and dives into the resource
// lift, where the right-hand one scores the pair; the gold pair plays the level's finale instead.
#include "engine/AsphyreSprite.h"
#include "shell/XParticles.h"

struct TFloatPoint {
    double x = 0;
    double y = 0;
};

// P(t) = (1 - t)^2 start + 2t(1 - t) control + t^2 end, t clamped to 0..1.
TFloatPoint QuadBezierPoint(TFloatPoint start, TFloatPoint control, TFloatPoint end, double t);
// The first gold curve's speed factor at t.
double GoldCurveSpeedFactor(double t);

constexpr int PairScore = 6;
constexpr int GoldPairScore = 50;
constexpr double LiftTimePerTile = 7.3;

class TKilledDice : public TAnimatedSprite {
public:
    explicit TKilledDice(TSpriteEngine* engine) : TAnimatedSprite(engine) {}

    double Progress = 0;
    double Fade = 0;
    double StartScale = 0.52;
    int State = 0; // 1..6 normal flight, 51..56 gold finale, 0 finished
    int Side = 1;  // 1 the pair's left tile, 2 the right one
    ParticleRef ParticleSystem;
    int ControlX = 0, ControlY = 0;
    double StartX = 0, StartY = 0;

    void DoMove(double argument) override;
    // Stops and forgets the particle system and kills the sprite.
    void Finish(bool dropParticles);
};

extern bool GoldFinaleRunning;
// The shade's alpha the finale darkens the screen to (0 while no finale runs).
extern int GoldFinaleShadeAlpha;

void CreateKilledDice(int tileIndex, int side);
void KillAllKilledDice();
int CountFlyingKilledDice();
void DrawKilledDice();

void CheatWinLevel();
