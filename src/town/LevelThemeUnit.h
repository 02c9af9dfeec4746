#pragma once
// A location's animated scenery: the theme file "Data\LevelsThemes\<name>" read into records, the
// sprites built from them on the scenery engine, and the shade that darkens the scenery once a deal has
// landed.
#include "engine/AsphyreSprite.h"
#include "shell/XParticles.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Section numbers or raised-building counts, as a comma list in the file.
using TUpgradesIndexes = std::vector<std::int32_t>;

struct TLevelUpgrades {
    int bnh_index = 0;
    int StartY = 0;
    int FinishY = 0;
    TUpgradesIndexes add;
    TUpgradesIndexes del;
};

struct TLevelObj {
    int LQ = 1;
    std::uint8_t InstantAnim = 0, InstantDestroy = 0, AlphaAnim = 0, AlphaDestroy = 0;
    TUpgradesIndexes Upgrade;
    std::string ImageName;
    int X = 0, Y = 0;
    double ScaleX = 1.0, ScaleY = 1.0;
    int Z = 0;
    int AnimCount = -1;
    double AnimSpeed = -1.0;
    std::uint8_t AnimPlayMode = 0;
    int Alpha = -1;
    int Fx = -1;
    std::uint8_t RadiusXGiven = 0, RadiusYGiven = 0;
    double T_RadiusX = 0, T_RadiusY = 0, T_Speed = 0;
};

struct TPartSystObj {
    int LQ = 1;
    TUpgradesIndexes Upgrade;
    std::string ParticleSystemName, Mask, Texture;
    int X = 0, Y = 0, Z = 0;
    std::uint8_t ManualUpdate = 0;
    double UpdateSpeed = 0;
    int RandomX = 0, RandomY = 0;
};

struct TInsectsObj {
    int LQ = 1;
    TUpgradesIndexes Upgrade;
    std::string ImageName;
    int InsectsCount = 1;
    double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;
    double ScaleX = 0, ScaleY = 0;
    int Z = 0, AnimCount = -1;
    double AnimSpeed = -1.0;
    int Alpha = -1, Fx = -1, DifferentImagesCount = 1;
    double Speed = 1.0;
    std::string ParticleFxName;
};

struct TAnimCloudObj {
    int LQ = 1;
    TUpgradesIndexes Upgrade;
    int S_engine = 0;
    std::string ImageName;
    double X = 0, Y = 0;
    int Z = 0;
    int Alpha = -1;
    double SpeedX = 1.0, SpeedY = 1.0;
    int DrawFx = -1, RenderWidth = 0, RenderHeight = 0, StartOffsetX = 0, StartOffsetY = 0;
};

struct TCloudObj {
    int LQ = 1;
    TUpgradesIndexes Upgrade;
    std::string ImageName;
    int CloudsCount = 1;
    double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;
    int Z = 0, AnimCount = -1, Alpha = -1, Fx = -1;
    double Speed = 1.0;
};

struct TTransformCorner {
    std::uint8_t RadiusXGiven = 0, RadiusYGiven = 0;
    double RadiusX = 0, RadiusY = 0, Speed = 0;
};

struct TTransformObj {
    int LQ = 1;
    TUpgradesIndexes Upgrade;
    std::string ImageName;
    int X = 0, Y = 0;
    double ScaleX = 1.0, ScaleY = 1.0;
    int Z = 0, AnimCount = -1;
    double AnimSpeed = -1.0;
    int Alpha = -1;
    std::array<TTransformCorner, 4> Corners{};
};

struct TLevelTheme {
    std::vector<TLevelUpgrades> Upgrades;
    std::vector<TLevelObj> Objects;
    std::vector<TPartSystObj> Particles;
    std::vector<TInsectsObj> Insects;
    std::vector<TAnimCloudObj> AnimClouds;
    std::vector<TCloudObj> Clouds;
    std::vector<TTransformObj> TransformObjects;
};

// Kind codes of a numbered section.
enum TThemeKind : int {
    kThemePlain = 1,
    kThemeParticle = 2,
    kThemeAnimCloud = 3,
    kThemeCloud = 4,
    kThemeInsects = 5,
    kThemeTransform = 6
};
struct TThemeSection {
    int Index = 0;
    int Kind = kThemePlain;
};

// The level-end sequence's record; its state machine fills the rest. The shade brightens in its state 2.
struct TUpgradeBuilding {
    int State = 0;
    int MaxUpgrade = 0;
    bool BuiltThisLevel = false; // a building rose at the end of the current level
};
extern TUpgradeBuilding UpgradeBuilding;

// Limits the loader holds a file to: the building screen shows at most four stages, and a group of
// clouds or insects is a handful of sprites, never thousands.
inline constexpr int kMaxThemeStages = 4;
inline constexpr int kMaxThemeGroupCount = 256;

class TLevelGraphic : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    double CentreX = 0, CentreY = 0;
    bool WobbleX = false, WobbleY = false;
    double RadiusX = 0, RadiusY = 0, WobbleSpeed = 0;
    double Clock = 0;
    void DoMove(double argument) override;
};

class TTransformObjectSprite : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    struct Corner {
        bool WobbleX = false, WobbleY = false;
        double RadiusX = 0, RadiusY = 0, Speed = 0;
    };
    double OffsetX = 0, OffsetY = 0;
    double Clock = 0;
    double CentreX = 0, CentreY = 0;
    std::array<Corner, 4> Corners{};
    void ResetQuad();
    void DoMove(double argument) override;
};

class TPartSystSpriteObj : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    bool ManualUpdate = false;
    double UpdateSpeed = 0;
    int RandomX = 0, RandomY = 0;
    ParticleRef System;
    void DoMove(double argument) override;
    void DoDraw() override;
};

class TCloudSprite : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    double AreaX1 = 0, AreaX2 = 0, AreaY1 = 0, AreaY2 = 0;
    double DriftSpeed = 0;
    int LQ = 1;
    void DoMove(double argument) override;
};

class TInsectSprite : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    ParticleRef Trail;
    double AreaX1 = 0, AreaX2 = 0, AreaY1 = 0, AreaY2 = 0;
    double FlightSpeed = 0;
    double TargetX = 0, TargetY = 0;
    int LQ = 1;
    void DoMove(double argument) override;
};

class TAnimCloudSprite : public TSprite {
public:
    using TSprite::TSprite;
    double ScrollX = 0, ScrollY = 0;
    double SpeedX = 0, SpeedY = 0;
    int LQ = 1;
    int ClipHeight = 0;
    void DoMove(double argument) override;
};

class TLevelThemeShadowSprite : public TAnimatedSprite {
public:
    using TAnimatedSprite::TAnimatedSprite;
    double Fade = 0;
    double Level = 255.0;
    double Speed = 15.0;
    void DoMove(double argument) override;
};

extern TLevelTheme LevelTheme;
extern std::vector<TThemeSection> ThemeSections;
extern double ThemeShadowLevel;
extern std::vector<SpriteRef<TLevelGraphic>> ThemeGraphics;
extern std::vector<SpriteRef<TPartSystSpriteObj>> ThemeParticleObjects;
extern std::vector<SpriteRef<TAnimCloudSprite>> ThemeAnimClouds;
extern std::vector<SpriteRef<TCloudSprite>> ThemeClouds;
extern std::vector<SpriteRef<TInsectSprite>> ThemeInsects;
extern std::vector<SpriteRef<TTransformObjectSprite>> ThemeTransformObjects;
extern SpriteRef<TLevelThemeShadowSprite> LevelThemeShadow;
extern const std::array<std::string, 18> AmbientSoundNames;

// Draws the shade when it exists, is visible and not fully clear (scenes 1 and 24).
void DrawLevelThemeShade();

void CreateLevelTheme(const std::string& themeName);
void DestroyLevelTheme(bool stopAmbient);

// Loads the building effects of an episode (1..6), advancing the loading screen.
void LoadBuildNewHouseFx(int episode);
void LoadLevelTheme(const std::string& themeName);
void ClearLevelThemeObjects();
// "3,4,12" and "3,4," give (3, 4, 12) and (3, 4); "ini error", an empty text or an entry that is not an
// integer (skipped, with a log line) give nothing for that entry.
void ParseUpgradesIndexes(TUpgradesIndexes& list, const std::string& text);
// True when the list is empty or holds the current location's number of raised buildings.
bool IsThemeObjectShown(const TUpgradesIndexes& list);

void CreateThemeCloud(const TCloudObj& object);
void CreateThemeInsect(const TInsectsObj& object, const std::string& imageName);
void CreateThemeAnimCloud(const TAnimCloudObj& object);
