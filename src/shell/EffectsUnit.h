#pragma once
// Mask effects: a particle system emitted from the opaque black pixels of a mask image, held for a
// limited life by an invisible sprite of the main engine; and the help figure's fill effect prepared at
// start-up.
#include "engine/AsphyreSprite.h"
#include "shell/Functions.h"
#include "shell/XParticles.h"

#include <string>

class TMaskFxSprite : public TSprite {
public:
    explicit TMaskFxSprite(TSpriteEngine* engine) : TSprite(engine) {}

    double Life = 0;            // in FrameTimeStep units
    ParticleRef ParticleSystem; // null once freed (by this sprite or by its manager)
    double UpdateSpeed = 0.03;  // kind 5 advances its own system by FrameTimeStep x this
    int Kind = 0;               // the manager (1 to 5) that holds the system

    void DoMove(double argument) override;
    // Clears the system's emitters, stops it (dropping its particles when asked), forgets it and kills
    // the sprite.
    void FreeMaskFx(bool dropParticles);
};

// (x, y) is the mask's top-left corner; the emitters are scaled by maskScale and the system, when
// preRun is above 0, is run once by FrameTimeStep x preRun. Null when there is no main engine.
TMaskFxSprite* CreateMaskFx(const std::string& templateName, const std::string& maskImageName, int kind,
                            double x, double y, double maskScale, double life, double preRun);
void FreeMaskFxSprite(TMaskFxSprite* sprite, bool dropParticles);
// Frees the main engine's dead sprites, then ends every live mask effect with its particles dropped.
void FreeAllMaskFx();

// The help figure's fill effect: its position (set when the panel is built), the mask's pattern height,
// the template and the rows of mask points.
struct THoteiProgressFx {
    std::int32_t X = 0, Y = 0;
    int MaskHeight = 0;
    std::string TemplateName;
    TScreenParticlesArray Rows;
};
extern THoteiProgressFx HoteiProgressFx;

void BuildHoteiMaskFx();
void PrepareHoteiMaskFx();
