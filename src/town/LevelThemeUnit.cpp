/*
 * Reads a theme file into plain records, builds sprites from them and moves those sprites frame by
 * frame. CreateLevelTheme is the entry: it loads the records, removes the sprites of the previous
 * theme and then builds one group after another. Which sprites show depends on the quality option
 * and on the raised-building count of the player's location, both sampled at creation. The DoMove
 * methods then run on FrameTimeStep, and the shade's also reads the deal and building states and
 * ends the deal's state 2 itself. Records and sprites live in separate globals, so clearing one
 * leaves the other alone.
 */
#include "town/LevelThemeUnit.h"

#include "mahjong/MahjongGameUnit.h"
#include "platform/Image.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/RandomUnit.h"
#include "shell/SoundAndMusicUnit.h"
#include "shell/SoundNames.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

TLevelTheme LevelTheme;
// Entry i describes file section i: its kind picks one of LevelTheme's vectors and its index the
// record in it.
std::vector<TThemeSection> ThemeSections;
// The level at which the shade stops darkening; 255 means no darkening, until LoadLevelTheme sets
// the file's value.
double ThemeShadowLevel = 255.0;
void LoadBuildNewHouseFx(int) {}
// These lists hold references to sprites created on an engine, so Get is tested for null before a
// sprite is touched.
std::vector<SpriteRef<TLevelGraphic>> ThemeGraphics;
std::vector<SpriteRef<TPartSystSpriteObj>> ThemeParticleObjects;
std::vector<SpriteRef<TAnimCloudSprite>> ThemeAnimClouds;
std::vector<SpriteRef<TCloudSprite>> ThemeClouds;
std::vector<SpriteRef<TInsectSprite>> ThemeInsects;
std::vector<SpriteRef<TTransformObjectSprite>> ThemeTransformObjects;
SpriteRef<TLevelThemeShadowSprite> LevelThemeShadow;
TUpgradeBuilding UpgradeBuilding;

// Filled during static initialisation, so AmbientSoundName must not rely on globals of other units
// that may not be constructed yet. The index is the location number.
const std::array<std::string, 18> AmbientSoundNames = [] {
    std::array<std::string, 18> names;
    for (int i = 0; i < 18; ++i) names[static_cast<std::size_t>(i)] = AmbientSoundName(i);
    return names;
}();

namespace {

// A wobble clock that passes this restarts at 0, which keeps the sine and cosine arguments
// bounded.
constexpr double kWobbleClockWrap = 31400.0;
// The warm-up of a freshly spawned scenery system, so that its emitters show particles at once.
constexpr int kParticleWarmUpSteps = 25;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundInt(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Direction from point 1 to point 2 in degrees: 0 right, 90 down, 180 left, 270 up.
double AngleDeg(double x1, double y1, double x2, double y2) {
    // The result runs from just above -90 up to 270, not 0 to 360: from (0, 0) to (3, -4) it is
    // about -53.1, while (-3, -4) gives about 233.1.
    const double dx = x2 - x1, dy = y2 - y1;
    const double d = std::hypot(dx, dy);
    // Equal points have no direction; returning 0 also avoids dividing by zero below.
    if (d == 0) return 0;
    // Rounding could push the ratio slightly above 1, where asin yields NaN, hence the cap.
    const double a = std::asin(std::min(1.0, std::fabs(dy) / d)) * 180.0 / std::numbers::pi;
    if (dx > 0) return dy > 0 ? a : -a;
    return dy > 0 ? 180.0 - a : 180.0 + a;
}

// Random(extent) + start + 1, the placement every cloud and insect draw uses.
double RandomInArea(double start, double end) {
    // The extent is rounded to a whole number but start keeps its fraction: 10.5 to 110.5 gives
    // Random(100) + 11.5.
    return Random(RoundInt(end - start)) + start + 1;
}

// A location outside the player's list counts as having no raised buildings.
int CurrentUpgrade() {
    const int loc = Player.Location;
    if (loc < 0 || loc >= static_cast<int>(Player.Locations.size())) return 0;
    return Player.Locations[static_cast<std::size_t>(loc)].Upgrade;
}

// Quality has to match exactly, it is not a minimum: a record with LQ 1 stays hidden at every
// other quality setting.
bool Shown(int lq, const TUpgradesIndexes& list) {
    return lq == GameOptions.Quality && IsThemeObjectShown(list);
}

// Returns null when the engine, its image list or the name is missing, so this can be called
// before the engines exist.
platform::Image* FindImage(const std::string& name) {
    if (ThemeSpriteEngine == nullptr || ThemeSpriteEngine->Images == nullptr || name.empty()) return nullptr;
    return ThemeSpriteEngine->Images->Find(name);
}

// ---- reading the file ----

class ThemeReader {
public:
    // Only the path is stored; each getter asks ReadIniString by section and key.
    explicit ThemeReader(std::string path) : path_(std::move(path)) {}

    std::string Str(const std::string& section, const std::string& key) const {
        return ReadIniString(path_, section, key);
    }
    // "ini error" reads as empty: the optional names.
    std::string OptStr(const std::string& section, const std::string& key) const {
        std::string s = Str(section, key);
        return s == "ini error" ? std::string() : s;
    }
    int Int(const std::string& section, const std::string& key, int fallback) const {
        // Text that is not an integer, including the "ini error" of a missing key, gives the
        // fallback.
        return StrToIntDef(Str(section, key), fallback);
    }
    bool TryInt(const std::string& section, const std::string& key, int& value) const {
        // Unlike Int, this tells a missing or malformed key apart from a number that happens to
        // equal a default.
        return TryStrToInt(Str(section, key), value);
    }
    double Real(const std::string& section, const std::string& key, double fallback) const {
        return StrToFloatDef(Str(section, key), fallback);
    }
    // A real whose presence matters: given is true only when the key converted.
    double Given(const std::string& section, const std::string& key, std::uint8_t& given) const {
        double v = 0;
        // A radius written as 0 still counts as given. The wobble is then switched on and holds
        // that axis at its centre.
        given = TryStrToFloat(Str(section, key), v) ? 1 : 0;
        return given ? v : 0.0;
    }
    std::uint8_t Bool(const std::string& section, const std::string& key) const {
        return IntToBool(Int(section, key, 0)) ? 1 : 0;
    }
    TUpgradesIndexes List(const std::string& section, const std::string& key) const {
        TUpgradesIndexes list;
        ParseUpgradesIndexes(list, Str(section, key));
        return list;
    }

private:
    std::string path_;
};

// A theme name comes from a data file; one that could leave the themes folder is refused.
bool SafeThemeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    // The two dots are refused anywhere in the name, so "a..b" fails as well; the colon rules out
    // drive letters. A plain subfolder such as "a\b" passes.
    if (name.find("..") != std::string::npos || name.find(':') != std::string::npos) return false;
    return true;
}

// Values in range come back silently; others are moved to the nearer limit with a log line, so 300
// in 0..256 becomes 256. The low limit must not exceed the high one, as std::clamp requires.
int ClampLogged(int value, int low, int high, const std::string& what) {
    if (value >= low && value <= high) return value;
    const int clamped = std::clamp(value, low, high);
    WriteLog("Level theme: " + what + " " + std::to_string(value) + " out of range, " +
                 std::to_string(clamped) + " used",
             1);
    return clamped;
}

// The keys are tried in table order and the first usable one wins. A value of -1 counts as absent:
// Clouds=-1 with Insects=0 makes an insect section.
int DecideKind(const ThemeReader& r, const std::string& s) {
    static const std::array<std::pair<const char*, int>, 5> kKeys{{{"AnimClouds", kThemeAnimCloud},
                                                                   {"Clouds", kThemeCloud},
                                                                   {"Insects", kThemeInsects},
                                                                   {"Particle", kThemeParticle},
                                                                   {"TransformObject", kThemeTransform}}};
    for (const auto& [key, kind] : kKeys) {
        int v = 0;
        if (r.TryInt(s, key, v) && v != -1) return kind;
    }
    return kThemePlain;
}

// The -1 defaults of AnimCount, AnimSpeed, Alpha and Fx mean "not set": CreateLevelTheme tests for
// them and leaves the sprite's own value in place.
void ReadPlain(const ThemeReader& r, const std::string& s) {
    TLevelObj o;
    o.LQ = r.Int(s, "LQ", 1);
    o.InstantAnim = r.Bool(s, "InstantAnim");
    o.InstantDestroy = r.Bool(s, "InstantDestroy");
    o.AlphaAnim = r.Bool(s, "AlphaAnim");
    o.AlphaDestroy = r.Bool(s, "AlphaDestroy");
    o.Upgrade = r.List(s, "Upgrade");
    o.ImageName = r.Str(s, "ImageName");
    o.X = r.Int(s, "X", 0);
    o.Y = r.Int(s, "Y", 0);
    o.ScaleX = r.Real(s, "ScaleX", 1.0);
    o.ScaleY = r.Real(s, "ScaleY", 1.0);
    o.Z = r.Int(s, "Z", 0);
    o.AnimCount = r.Int(s, "AnimCount", -1);
    o.AnimSpeed = r.Real(s, "AnimSpeed", -1.0);
    o.AnimPlayMode = static_cast<std::uint8_t>(r.Int(s, "AnimPlayMode", 0));
    o.Alpha = r.Int(s, "Alpha", -1);
    o.Fx = r.Int(s, "Fx", -1);
    // Given also sets the flag that later turns the wobble of this axis on.
    o.T_RadiusX = r.Given(s, "T_RadiusX", o.RadiusXGiven);
    o.T_RadiusY = r.Given(s, "T_RadiusY", o.RadiusYGiven);
    o.T_Speed = r.Real(s, "T_Speed", 0);
    LevelTheme.Objects.push_back(std::move(o));
}

void ReadTransform(const ThemeReader& r, const std::string& s) {
    TTransformObj o;
    o.LQ = r.Int(s, "LQ", 1);
    o.Upgrade = r.List(s, "Upgrade");
    o.ImageName = r.Str(s, "ImageName");
    o.X = r.Int(s, "X", 0);
    o.Y = r.Int(s, "Y", 0);
    o.ScaleX = r.Real(s, "ScaleX", 1.0);
    o.ScaleY = r.Real(s, "ScaleY", 1.0);
    o.Z = r.Int(s, "Z", 0);
    o.AnimCount = r.Int(s, "AnimCount", -1);
    o.AnimSpeed = r.Real(s, "AnimSpeed", -1.0);
    o.Alpha = r.Int(s, "Alpha", -1);
    // File keys count from T1 and the array from 0. The order is that of ResetQuad: T1 top left,
    // T2 top right, T3 bottom right, T4 bottom left.
    for (int n = 1; n <= 4; ++n) {
        TTransformCorner& c = o.Corners[static_cast<std::size_t>(n - 1)];
        const std::string t = "T" + std::to_string(n);
        c.RadiusX = r.Given(s, t + "_RadiusX", c.RadiusXGiven);
        c.RadiusY = r.Given(s, t + "_RadiusY", c.RadiusYGiven);
        c.Speed = r.Real(s, t + "_Speed", 0);
    }
    LevelTheme.TransformObjects.push_back(std::move(o));
}

void ReadParticle(const ThemeReader& r, const std::string& s) {
    TPartSystObj o;
    o.LQ = r.Int(s, "LQ", 1);
    o.Upgrade = r.List(s, "Upgrade");
    o.X = r.Int(s, "X", 0);
    o.Y = r.Int(s, "Y", 0);
    o.Z = r.Int(s, "Z", 0);
    // Decides who advances the particles: when set, the holder sprite does so in its DoMove,
    // scaled by UpdateSpeed.
    o.ManualUpdate = r.Bool(s, "ManualUpdate");
    o.UpdateSpeed = r.Real(s, "UpdateSpeed", 0);
    o.RandomX = r.Int(s, "RandomX", 0);
    o.RandomY = r.Int(s, "RandomY", 0);
    o.ParticleSystemName = r.Str(s, "ParticleSystemName");
    o.Mask = r.OptStr(s, "Mask");
    o.Texture = r.OptStr(s, "Texture");
    // This only warns; the record is kept as the file states it.
    if (o.ManualUpdate && o.UpdateSpeed <= 0)
        WriteLog("Level theme: section " + s + " advances its particles at speed 0 and stands still", 1);
    LevelTheme.Particles.push_back(std::move(o));
}

void ReadClouds(const ThemeReader& r, const std::string& s) {
    TCloudObj o;
    o.LQ = r.Int(s, "LQ", 1);
    o.Upgrade = r.List(s, "Upgrade");
    o.ImageName = r.Str(s, "ImageName");
    // A count of 0 is allowed and builds no clouds from this section.
    o.CloudsCount = ClampLogged(r.Int(s, "CloudsCount", 1), 0, kMaxThemeGroupCount, "CloudsCount");
    o.AreaX1 = r.Real(s, "AreaX1", 0);
    o.AreaY1 = r.Real(s, "AreaY1", 0);
    o.AreaX2 = r.Real(s, "AreaX2", 0);
    o.AreaY2 = r.Real(s, "AreaY2", 0);
    o.Speed = r.Real(s, "Speed", 1.0);
    o.Z = r.Int(s, "Z", 0);
    o.AnimCount = r.Int(s, "AnimCount", -1);
    o.Alpha = r.Int(s, "Alpha", -1);
    o.Fx = r.Int(s, "Fx", -1);
    // Without a frame the cloud would stand on pattern -2; with no speed it would never drift.
    if (o.AnimCount < 1) o.AnimCount = ClampLogged(o.AnimCount, 1, 1, "clouds AnimCount");
    // Written as a negated test so that NaN is replaced along with zero and negative speeds.
    if (!(o.Speed > 0)) {
        WriteLog("Level theme: section " + s + " clouds Speed " + FloatToStr(o.Speed) + " stops them, 1 used",
                 1);
        o.Speed = 1.0;
    }
    LevelTheme.Clouds.push_back(std::move(o));
}

void ReadInsects(const ThemeReader& r, const std::string& s) {
    TInsectsObj o;
    o.LQ = r.Int(s, "LQ", 1);
    o.Upgrade = r.List(s, "Upgrade");
    o.ImageName = r.Str(s, "ImageName");
    o.InsectsCount = ClampLogged(r.Int(s, "InsectsCount", 1), 0, kMaxThemeGroupCount, "InsectsCount");
    o.AreaX1 = r.Real(s, "AreaX1", 0);
    o.AreaY1 = r.Real(s, "AreaY1", 0);
    o.AreaX2 = r.Real(s, "AreaX2", 0);
    o.AreaY2 = r.Real(s, "AreaY2", 0);
    // At least 1, because CreateLevelTheme draws an image number from 1 up to this count for each
    // insect.
    o.DifferentImagesCount =
        ClampLogged(r.Int(s, "DifferentImagesCount", 1), 1, kMaxThemeGroupCount, "DifferentImagesCount");
    o.Speed = r.Real(s, "Speed", 1.0);
    o.Z = r.Int(s, "Z", 0);
    // The default is 0, not 1 as for plain objects, because CreateThemeInsect adds a random amount
    // to it.
    o.ScaleX = r.Real(s, "ScaleX", 0.0);
    o.ScaleY = r.Real(s, "ScaleY", 0.0);
    o.AnimCount = r.Int(s, "AnimCount", -1);
    o.AnimSpeed = r.Real(s, "AnimSpeed", -1.0);
    o.Alpha = r.Int(s, "Alpha", -1);
    o.Fx = r.Int(s, "Fx", -1);
    o.ParticleFxName = r.OptStr(s, "ParticleFxName");
    LevelTheme.Insects.push_back(std::move(o));
}

void ReadAnimCloud(const ThemeReader& r, const std::string& s) {
    TAnimCloudObj o;
    o.LQ = r.Int(s, "LQ", 1);
    o.Upgrade = r.List(s, "Upgrade");
    o.ImageName = r.Str(s, "ImageName");
    o.S_engine = r.Int(s, "S_engine", 0);
    o.X = r.Real(s, "X", 0);
    o.Y = r.Real(s, "Y", 0);
    o.Z = r.Int(s, "Z", 0);
    o.SpeedX = r.Real(s, "SpeedX", 1.0);
    o.SpeedY = r.Real(s, "SpeedY", 1.0);
    o.Alpha = r.Int(s, "Alpha", -1);
    o.DrawFx = r.Int(s, "DrawFx", -1);
    // A width of 0 makes TAnimCloudSprite::DoMove use the size of the image pattern instead.
    o.RenderWidth = r.Int(s, "RenderWidth", 0);
    o.RenderHeight = r.Int(s, "RenderHeight", 0);
    o.StartOffsetX = r.Int(s, "StartOffsetX", 0);
    o.StartOffsetY = r.Int(s, "StartOffsetY", 0);
    LevelTheme.AnimClouds.push_back(std::move(o));
}

// A stage naming a section the file does not have would be looked up out of range later.
void DropUnknownSections(TUpgradesIndexes& list, int count, const std::string& where) {
    // Valid section numbers are 0 to count - 1: with count 5 the list (3, 5, -1) shrinks to (3).
    const auto bad = [count](int s) { return s < 0 || s >= count; };
    for (int s : list) {
        if (bad(s))
            WriteLog("Level theme: " + where + " names section " + std::to_string(s) + ", ignored", 1);
    }
    list.erase(std::remove_if(list.begin(), list.end(), bad), list.end());
}

// ---- building the sprites ----

void SpawnThemeSystem(TPartSystSpriteObj& holder, const TPartSystObj& o) {
    // Systems that the holder advances itself come from manager 5, the others from manager 7.
    // Without the manager the holder simply keeps an empty System.
    TXParticleManager* manager = ParticleManagers[o.ManualUpdate ? 5 : 7];
    if (manager == nullptr) return;
    holder.System = manager->Spawn(o.ParticleSystemName, TPoint2{float(o.X), float(o.Y)});
    TXParticleSystem* system = holder.System.Get();
    if (system == nullptr) return;
    // The holder's DoDraw draws the system only while this flag is set, which places it at the
    // holder's turn in the drawing order.
    system->Hidden = true;
    if (!o.Texture.empty()) {
        // A texture name that is not found leaves the system with its own image.
        if (platform::Image* image = FindImage(o.Texture)) system->Image = image;
    }
    if (!o.Mask.empty()) {
        system->SetEmittersFromMask(FindImage(o.Mask), 0xFF000000u);
        // The holder's X and Y must already be set when this function is called, since the masked
        // system is moved there.
        system->MoveTo(TPoint2{float(holder.X), float(holder.Y)}, false);
    }
    // The warm-up uses plain frame steps even for a manual system; UpdateSpeed applies only in the
    // holder's DoMove.
    for (int i = 0; i < kParticleWarmUpSteps; ++i) system->Update(float(FrameTimeStep / 1.0));
}

void DropSystem(ParticleRef& ref) {
    // An empty reference is fine here. Emitters are cleared before the stop, and the reference is
    // empty afterwards in either case.
    if (TXParticleSystem* system = ref.Get()) {
        system->ClearEmitters();
        system->Stop(true);
    }
    ref.Reset();
}

// A frame count beyond the image's patterns would draw nothing for part of the loop.
int CheckedFrameCount(int count, const std::string& image) {
    // Twelve frames on an image with 8 patterns become 8. An unknown image or a count of -1 passes
    // through unchanged.
    const platform::Image* found = FindImage(image);
    if (found == nullptr || count <= found->PatternCount()) return count;
    // The inner max keeps the upper limit at 1 or more, so the clamp range stays valid for an
    // image without patterns.
    return ClampLogged(count, 1, std::max(1, found->PatternCount()), "AnimCount of " + image);
}

} // namespace

void ParseUpgradesIndexes(TUpgradesIndexes& list, const std::string& text) {
    list.clear();
    if (text == "ini error" || text.empty()) return;
    std::size_t start = 0;
    // The comparison includes equality because start lands exactly on the size after a trailing
    // comma: "3,4," ends with start 4, where substr still legally returns an empty string.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string entry =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Only an empty last entry is dropped silently; the gap in "3,,4" goes on to the number
        // test.
        if (comma == std::string::npos && entry.empty()) break; // the trailing comma
        int v = 0;
        if (TryStrToInt(entry, v)) {
            list.push_back(v);
        } else {
            WriteLog("Level theme: list entry \"" + entry + "\" of \"" + text + "\" is not a number", 1);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

bool IsThemeObjectShown(const TUpgradesIndexes& list) {
    if (list.empty()) return true;
    // Membership is exact, not a threshold: the list (1, 2) hides the object again once the third
    // building stands.
    return std::find(list.begin(), list.end(), CurrentUpgrade()) != list.end();
}

// Empties the record vectors only. Upgrades and ThemeSections are cleared by LoadLevelTheme, and
// sprites already built stay.
void ClearLevelThemeObjects() {
    LevelTheme.Objects.clear();
    LevelTheme.Particles.clear();
    LevelTheme.Insects.clear();
    LevelTheme.AnimClouds.clear();
    LevelTheme.Clouds.clear();
    LevelTheme.TransformObjects.clear();
}

void LoadLevelTheme(const std::string& themeName) {
    ClearLevelThemeObjects();
    LevelTheme.Upgrades.clear();
    ThemeSections.clear();
    WriteLog("Loading level theme t_data...", 1);
    if (!SafeThemeName(themeName)) WriteLog("Level theme name \"" + themeName + "\" refused", 1);
    // A refused name leaves the path empty, which sets the section count below to 0, so no object
    // records are read.
    const std::string path = SafeThemeName(themeName) ? "Data\\LevelsThemes\\" + themeName : std::string();
    const ThemeReader r(path);

    // A negative count would turn into a huge size in the resize below, hence the floor of 0.
    const int n = path.empty() ? 0 : std::max(0, CountIniSections(path));
    ThemeSections.resize(static_cast<std::size_t>(n));

    // The shade's alpha at rest is 255 minus this value: the default 170 gives 85, and 255 gives
    // no darkening at all.
    ThemeShadowLevel = RoundInt(ClampLogged(r.Int("OPTIONS", "ShadowedBg", 170), 0, 255, "ShadowedBg") * 1.0);
    const int stages = ClampLogged(r.Int("OPTIONS", "MaxUpgrade", 0), 0, kMaxThemeStages, "MaxUpgrade");
    UpgradeBuilding.MaxUpgrade = stages;
    LevelTheme.Upgrades.resize(static_cast<std::size_t>(stages));
    for (int i = 0; i < stages; ++i) {
        const std::string s = "Upgrade" + std::to_string(i);
        TLevelUpgrades& u = LevelTheme.Upgrades[static_cast<std::size_t>(i)];
        u.bnh_index = r.Int(s, "bnh_index", 0);
        u.add = r.List(s, "add");
        u.del = r.List(s, "del");
        u.StartY = r.Int(s, "StartY", 0);
        u.FinishY = r.Int(s, "FinishY", 0);
        // Both lists are checked against n, so the section count has to be known before the stages
        // are read.
        DropUnknownSections(u.add, n, s + " add");
        DropUnknownSections(u.del, n, s + " del");
    }

    // The index is taken as the vector's size just before the reader runs, so a reader must append
    // exactly one record to the matching vector. If one skipped a record, that section's entry
    // would point at the wrong place.
    for (int i = 0; i < n; ++i) {
        const std::string s = std::to_string(i);
        const int kind = DecideKind(r, s);
        TThemeSection& entry = ThemeSections[static_cast<std::size_t>(i)];
        entry.Kind = kind;
        switch (kind) {
        case kThemeAnimCloud:
            entry.Index = static_cast<int>(LevelTheme.AnimClouds.size());
            ReadAnimCloud(r, s);
            break;
        case kThemeCloud:
            entry.Index = static_cast<int>(LevelTheme.Clouds.size());
            ReadClouds(r, s);
            break;
        case kThemeInsects:
            entry.Index = static_cast<int>(LevelTheme.Insects.size());
            ReadInsects(r, s);
            break;
        case kThemeParticle:
            entry.Index = static_cast<int>(LevelTheme.Particles.size());
            ReadParticle(r, s);
            break;
        case kThemeTransform:
            entry.Index = static_cast<int>(LevelTheme.TransformObjects.size());
            ReadTransform(r, s);
            break;
        // A section with none of the five marker keys is a plain object.
        default:
            entry.Index = static_cast<int>(LevelTheme.Objects.size());
            ReadPlain(r, s);
            break;
        }
    }
}

void CreateThemeCloud(const TCloudObj& o) {
    auto* c = new TCloudSprite(ThemeSpriteEngine);
    c->SetImageName(o.ImageName);
    // The floor also protects direct callers whose record did not go through ReadClouds.
    c->FrameCount = std::max(1, o.AnimCount);
    // The frames do not play; DoMove picks a new frame each time the cloud starts another
    // crossing.
    c->Speed = 0;
    c->Looped = false;
    c->AreaX1 = o.AreaX1;
    c->AreaX2 = o.AreaX2;
    c->AreaY1 = o.AreaY1;
    c->AreaY2 = o.AreaY2;
    // Clouds start anywhere in the area, so they do not all enter together from the left edge.
    c->X = float(RandomInArea(o.AreaX1, o.AreaX2));
    c->Y = float(RandomInArea(o.AreaY1, o.AreaY2));
    c->SetZ(o.Z);
    // A random share is added so that clouds drift apart: Speed 2.0 gives 2.0 + Random(2000) /
    // 2000.0. The divisor is a real number, which keeps the fraction.
    c->DriftSpeed = o.Speed + Random(RoundInt(o.Speed * 1000)) / 2000.0;
    if (o.Alpha != -1) c->SetAlpha(o.Alpha);
    if (o.Fx != -1) c->BlendOp = o.Fx;
    c->LQ = o.LQ;
    c->Visible = Shown(o.LQ, o.Upgrade);
    ThemeClouds.emplace_back(c);
}

void CreateThemeInsect(const TInsectsObj& o, const std::string& imageName) {
    auto* s = new TInsectSprite(ThemeSpriteEngine);
    s->SetImageName(imageName);
    s->FrameCount = CheckedFrameCount(o.AnimCount, imageName);
    s->Speed = float(o.AnimSpeed);
    s->Looped = true;
    s->AreaX1 = o.AreaX1;
    s->AreaX2 = o.AreaX2;
    s->AreaY1 = o.AreaY1;
    s->AreaY2 = o.AreaY2;
    s->X = float(RandomInArea(o.AreaX1, o.AreaX2));
    s->Y = float(RandomInArea(o.AreaY1, o.AreaY2));
    // The first target is drawn from the same area as the start; DoMove draws the next one on
    // arrival.
    s->TargetX = RandomInArea(o.AreaX1, o.AreaX2);
    s->TargetY = RandomInArea(o.AreaY1, o.AreaY2);
    s->SetZ(o.Z);
    // One factor serves both axes, and the record's ScaleY is not used. With ScaleX 0.5 a draw of
    // 0 gives 0.5 - 0.1 + 1/5 = 0.6, and a draw of 4 gives about 0.51.
    const double scale = o.ScaleX - 0.1 + 1.0 / (Random(5) + 5);
    s->ScaleX = s->ScaleY = float(scale);
    // Speed 15 with a draw of 3 gives 8; Speed 1 with the same draw gives -6 and is raised to 1
    // below.
    s->FlightSpeed = Random(20) + o.Speed - 10;
    // An insect without forward speed never reaches a target and hangs in the air.
    if (s->FlightSpeed < 1) s->FlightSpeed = 1;
    if (!o.ParticleFxName.empty() && ParticleManagers[7] != nullptr) {
        // Without a trail name or manager the reference stays empty, which DoMove and
        // DestroyLevelTheme both test for.
        s->Trail = ParticleManagers[7]->Spawn(o.ParticleFxName, TPoint2{s->X, s->Y});
        if (TXParticleSystem* trail = s->Trail.Get()) trail->Hidden = true;
    }
    if (o.Alpha != -1) s->SetAlpha(o.Alpha);
    if (o.Fx != -1) s->BlendOp = o.Fx;
    s->SetDrawMode(1);
    s->LQ = o.LQ;
    s->Visible = Shown(o.LQ, o.Upgrade);
    ThemeInsects.emplace_back(s);
}

void CreateThemeAnimCloud(const TAnimCloudObj& o) {
    // An S_engine of 2 puts the sprite on the main engine; any other number puts it on the scenery
    // engine.
    auto* b = new TAnimCloudSprite(o.S_engine == 2 ? MainSpriteEngine : ThemeSpriteEngine);
    b->SetImageName(o.ImageName);
    b->X = float(o.X);
    b->Y = float(o.Y);
    b->SetZ(o.Z);
    b->SetAlpha(o.Alpha);
    if (o.DrawFx != -1) b->BlendOp = o.DrawFx;
    // The start offsets are the initial scroll position, to which DoMove keeps adding.
    b->ScrollX = o.StartOffsetX;
    b->ScrollY = o.StartOffsetY;
    b->SpeedX = o.SpeedX;
    b->SpeedY = o.SpeedY;
    b->LQ = o.LQ;
    b->SetDrawMode(7);
    // A blank region to begin with; DoMove fills in offset and size on each move.
    b->SourceRegionF = TSourceRegionF{};
    b->DrawWidth = o.RenderWidth;
    b->DrawHeight = b->ClipHeight = o.RenderHeight;
    b->Visible = Shown(o.LQ, o.Upgrade);
    ThemeAnimClouds.emplace_back(b);
}

void CreateLevelTheme(const std::string& themeName) {
    const int loc = Player.Location;
    // The ambient loop is chosen by location number; a location outside the table has none.
    if (loc >= 0 && loc < static_cast<int>(AmbientSoundNames.size()))
        PlaySoundFxLooped(AmbientSoundNames[static_cast<std::size_t>(loc)], true);
    // Reseeding from the clock gives clouds and insects a different layout each time a theme is
    // built.
    Randomize(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    LoadLevelTheme(themeName);
    WriteLog("Loading/creating level theme...", 1);
    // Passing false leaves the ambient loop started above running. The records just loaded are not
    // affected, since this removes sprites only.
    DestroyLevelTheme(false);
    // By now the old sprites are gone and the new records are loaded, so without engines the
    // scenery is simply empty.
    if (ThemeSpriteEngine == nullptr || MainSpriteEngine == nullptr) {
        WriteLog("Level theme: no sprite engine, nothing built", 1);
        return;
    }

    WriteLog("  creating LevelObjects...", 1);
    for (std::size_t i = 0; i < LevelTheme.Objects.size(); ++i) {
        const TLevelObj& o = LevelTheme.Objects[i];
        auto* g = new TLevelGraphic(ThemeSpriteEngine);
        g->SetImageName(o.ImageName);
        g->X = float(o.X);
        g->Y = float(o.Y);
        // The wobble is computed around this fixed centre, because X and Y themselves are
        // overwritten on each move.
        g->CentreX = o.X;
        g->CentreY = o.Y;
        g->SetZ(o.Z);
        g->ScaleX = float(o.ScaleX);
        g->ScaleY = float(o.ScaleY);
        // Left alone at -1, so the sprite keeps its own frame count.
        if (o.AnimCount != -1) g->FrameCount = CheckedFrameCount(o.AnimCount, o.ImageName);
        if (o.AnimSpeed != -1.0) g->Speed = float(o.AnimSpeed);
        g->PlayMode = o.AnimPlayMode;
        if (o.Alpha != -1) g->SetAlpha(o.Alpha);
        if (o.Fx != -1) g->BlendOp = o.Fx;
        g->Visible = Shown(o.LQ, o.Upgrade);
        g->WobbleX = o.RadiusXGiven != 0;
        g->WobbleY = o.RadiusYGiven != 0;
        g->RadiusX = o.T_RadiusX;
        g->RadiusY = o.T_RadiusY;
        g->WobbleSpeed = o.T_Speed;
        // Staggers the clocks so that neighbours with equal speed do not sway in step: objects 0,
        // 1 and 2 start at -100, 0 and 100.
        g->Clock = double(i) * 100.0 - 100.0;
        ThemeGraphics.emplace_back(g);
    }

    WriteLog("  creating LevelParticleSystems...", 1);
    for (const TPartSystObj& o : LevelTheme.Particles) {
        auto* p = new TPartSystSpriteObj(ThemeSpriteEngine);
        p->SetImageName("/CursorPoint");
        p->X = float(o.X);
        p->Y = float(o.Y);
        p->SetZ(o.Z);
        p->RandomX = o.RandomX;
        p->RandomY = o.RandomY;
        // Scale 0 and Visible false keep the holder's own image off the screen.
        p->ScaleX = p->ScaleY = 0;
        p->Visible = false;
        p->ManualUpdate = o.ManualUpdate != 0;
        p->UpdateSpeed = o.UpdateSpeed;
        if (IsThemeObjectShown(o.Upgrade)) SpawnThemeSystem(*p, o);
        // Together with the stage test above this matches Shown. A holder of another quality stays
        // in the list with an empty System, and its DoMove then leaves early.
        if (o.LQ != GameOptions.Quality) DropSystem(p->System);
        ThemeParticleObjects.emplace_back(p);
    }

    WriteLog("  creating clouds...", 1);
    ThemeClouds.clear();
    for (const TCloudObj& o : LevelTheme.Clouds) {
        // Every cloud of the group is built from the same record and differs only by its random
        // draws.
        for (int k = 0; k < o.CloudsCount; ++k) {
            (void)Random(o.AnimCount); // drawn and unused, so the sequence stays the same
            CreateThemeCloud(o);
        }
    }

    WriteLog("  creating anim clouds...", 1);
    for (const TAnimCloudObj& o : LevelTheme.AnimClouds) CreateThemeAnimCloud(o);

    WriteLog("  creating insects...", 1);
    ThemeInsects.clear();
    for (const TInsectsObj& o : LevelTheme.Insects) {
        // Each insect picks its own numbered image, such as ImageName plus "_2", so a group can
        // mix several looks.
        for (int k = 0; k < o.InsectsCount; ++k)
            CreateThemeInsect(o, o.ImageName + "_" + IntToStr(Random(o.DifferentImagesCount) + 1));
    }

    WriteLog("  creating LevelTransformObjects...", 1);
    for (std::size_t i = 0; i < LevelTheme.TransformObjects.size(); ++i) {
        const TTransformObj& o = LevelTheme.TransformObjects[i];
        auto* t = new TTransformObjectSprite(ThemeSpriteEngine);
        t->SetImageName(o.ImageName);
        t->X = float(o.X);
        t->Y = float(o.Y);
        t->SetZ(o.Z);
        t->ScaleX = float(o.ScaleX);
        t->ScaleY = float(o.ScaleY);
        if (o.AnimCount != -1) t->FrameCount = CheckedFrameCount(o.AnimCount, o.ImageName);
        if (o.AnimSpeed != -1.0) t->Speed = float(o.AnimSpeed);
        if (o.Alpha != -1) t->SetAlpha(o.Alpha);
        // As with plain objects, the resting position is kept apart because DoMove rebuilds X and
        // Y from it.
        t->CentreX = o.X;
        t->CentreY = o.Y;
        t->SetDrawMode(3);
        t->Clock = double(i) * 100.0 - 100.0;
        for (std::size_t n = 0; n < 4; ++n) {
            const TTransformCorner& c = o.Corners[n];
            t->Corners[n] = {c.RadiusXGiven != 0, c.RadiusYGiven != 0, c.RadiusX, c.RadiusY, c.Speed};
        }
        // Needs the image, position and scale set above; it gives the sprite a valid quad before
        // its first move.
        t->ResetQuad();
        t->Visible = Shown(o.LQ, o.Upgrade);
        ThemeTransformObjects.emplace_back(t);
    }

    auto* shade = new TLevelThemeShadowSprite(MainSpriteEngine);
    shade->SetImageName("/BlackPixel");
    shade->X = shade->Y = 0;
    // Stretches the image by 1024 across and 768 down from the top-left corner.
    shade->ScaleX = 1024.0f;
    shade->ScaleY = 768.0f;
    shade->SetAlpha(0);
    shade->Fade = 0;
    // The shade gets its own draw call, DrawLevelThemeShade, where the caller chooses the moment.
    shade->DrawnApart = true;
    // Level is the brightness and alpha is 255 minus it, so 255 here agrees with the alpha of 0
    // above.
    shade->Level = 255.0;
    shade->Speed = 15.0;
    LevelThemeShadow = shade;
}

void DestroyLevelTheme(bool stopAmbient) {
    if (stopAmbient) {
        // The sound is looked up by the current location, so stop the ambient loop before
        // Player.Location changes; otherwise another location's loop is addressed.
        const int loc = Player.Location;
        if (loc >= 0 && loc < static_cast<int>(AmbientSoundNames.size()))
            StopSoundFx(AmbientSoundNames[static_cast<std::size_t>(loc)]);
    }
    if (TLevelThemeShadowSprite* shade = LevelThemeShadow.Get()) shade->Kill();
    LevelThemeShadow.Reset();
    // Kills the sprites that still exist, skips references that are already empty, then clears the
    // list.
    const auto killAll = [](auto& list) {
        for (auto& ref : list) {
            if (auto* sprite = ref.Get()) sprite->Kill();
        }
        list.clear();
    };
    // Particle systems are reached through their holder sprites, so they must be stopped before
    // killAll drops those references. The same goes for the insect trails below.
    for (auto& ref : ThemeParticleObjects) {
        if (TPartSystSpriteObj* holder = ref.Get()) DropSystem(holder->System);
    }
    for (auto& ref : ThemeInsects) {
        if (TInsectSprite* insect = ref.Get()) {
            if (TXParticleSystem* trail = insect->Trail.Get()) trail->Stop(true);
            insect->Trail.Reset();
        }
    }
    killAll(ThemeGraphics);
    killAll(ThemeAnimClouds);
    killAll(ThemeClouds);
    killAll(ThemeTransformObjects);
    killAll(ThemeParticleObjects);
    killAll(ThemeInsects);
}

void DrawLevelThemeShade() {
    TLevelThemeShadowSprite* shade = LevelThemeShadow.Get();
    // Alpha is 0 whenever the scenery is at full brightness, so nothing is drawn then.
    if (shade == nullptr || shade->Dead() || !shade->Visible || shade->Alpha <= 0) return;
    shade->DoDraw();
}

// ---- sprites ----

void TLevelGraphic::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
    // Dead is asked after the base move so that a sprite finished there is not moved further.
    if (Dead()) return;
    Clock += FrameTimeStep;
    if (Clock > kWobbleClockWrap) Clock = 0;
    // Position comes from the centre, not from the last X, so no error builds up. With centre 100
    // and radius 10, clock 0 gives X 110. When both axes wobble the path is an ellipse.
    if (WobbleX) X = float(std::cos(Clock * WobbleSpeed) * RadiusX + CentreX);
    if (WobbleY) Y = float(std::sin(Clock * WobbleSpeed) * RadiusY + CentreY);
}

void TTransformObjectSprite::ResetQuad() {
    // The rest shape is a rectangle of the scaled pattern size, its corners listed clockwise from
    // the top left.
    const float w = float(PatternWidth()) * ScaleX, h = float(PatternHeight()) * ScaleY;
    Quad = TPoint4{platform::Point2f{X, Y}, platform::Point2f{X + w, Y}, platform::Point2f{X + w, Y + h},
                   platform::Point2f{X, Y + h}};
}

void TTransformObjectSprite::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
    if (Dead()) return;
    // The offsets move the whole object, while its corners sway on top of that.
    X = float(CentreX + OffsetX);
    Y = float(CentreY + OffsetY);
    // The quad has to be rebuilt before the loop below, which adds to the corner positions.
    // Without this the sway would pile up from frame to frame and tear the image apart.
    ResetQuad();
    Clock += FrameTimeStep;
    if (Clock > kWobbleClockWrap) Clock = 0;
    for (std::size_t n = 0; n < 4; ++n) {
        const Corner& c = Corners[n];
        platform::Point2f& p = Quad[n];
        if (c.WobbleX) p.x = float(std::cos(Clock * c.Speed) * c.RadiusX + p.x);
        if (c.WobbleY) p.y = float(std::sin(Clock * c.Speed) * c.RadiusY + p.y);
    }
}

void TPartSystSpriteObj::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
    TXParticleSystem* system = System.Get();
    // Holders whose system was dropped or never spawned end here.
    if (Dead() || system == nullptr) return;
    if (RandomX != 0 || RandomY != 0) {
        // Scatters the system around the holder on each move: X 200 with RandomX 10 gives 190 +
        // Random(20). The holder itself stays put.
        const int x = int(X) - RandomX + Random(2 * RandomX);
        const int y = int(Y) - RandomY + Random(2 * RandomY);
        system->MoveTo(TPoint2{float(x), float(y)}, false);
    }
    if (ManualUpdate) system->Update(float(FrameTimeStep * UpdateSpeed));
}

void TPartSystSpriteObj::DoDraw() {
    if (Dead()) return;
    TAnimatedSprite::DoDraw();
    TXParticleSystem* system = System.Get();
    // A system that is not hidden is left out here.
    if (system != nullptr && system->Hidden && Engine() != nullptr) system->Draw(Engine()->Canvas, 0, 0);
}

void TCloudSprite::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
    // Clouds stand still in any scene other than 1, though the base move above still runs.
    if (Dead() || CurrentScene != 1) return;
    X = float(X + FrameTimeStep * DriftSpeed * 0.1);
    // Past the right edge the cloud re-enters at the left with a new height and a new frame, so
    // the same sprite looks like another cloud.
    if (X > AreaX2) {
        X = float(AreaX1);
        Y = float(RandomInArea(AreaY1, AreaY2));
        Position = float(Random(FrameCount) + 1);
    }
}

void TInsectSprite::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
    if (Dead() || CurrentScene != 1) return;
    const int a = RoundInt(AngleDeg(X, Y, TargetX, TargetY));
    const int b = a & 0xFF;
    const double turn = 2.0 * std::numbers::pi * b / 256.0;
    X = float(std::cos(turn) * FrameTimeStep * FlightSpeed * 0.1 + X);
    Y = float(std::sin(turn) * FrameTimeStep * FlightSpeed * 0.1 + Y);
    // The angle rises gradually but drops at once. With a = 180 the goal is 3, and an Angle of 0
    // climbs towards it by FrameTimeStep * FlightSpeed * 0.01 per move; with a = 0 it is set to -2
    // directly.
    if (a / 36.0 - 2 > Angle) {
        Angle = float(Angle + FrameTimeStep * FlightSpeed * 0.01);
    } else {
        Angle = float(a / 36.0 - 2);
    }
    // The trail is moved after X and Y, so it sits at this frame's position.
    if (TXParticleSystem* trail = Trail.Get()) trail->MoveTo(TPoint2{X, Y}, false);
    // Arrival is a square of less than 5 units on both axes, not an exact hit, since a step can
    // overshoot the point.
    if (std::fabs(X - TargetX) < 5 && std::fabs(Y - TargetY) < 5) {
        TargetX = RandomInArea(AreaX1, AreaX2);
        TargetY = RandomInArea(AreaY1, AreaY2);
    }
}

void TAnimCloudSprite::DoMove(double argument) {
    TSprite::DoMove(argument);
    if (Dead()) return;
    // Scrolling scales with the caller's argument as well as the frame time, so an argument of 0
    // freezes it.
    ScrollX += SpeedX * FrameTimeStep * argument;
    ScrollY += SpeedY * FrameTimeStep * argument;
    TSourceRegionF& r = SourceRegionF;
    r.Pattern = 0;
    r.X = ScrollX;
    r.Y = ScrollY;
    // The width alone decides: when it is 0, the height is taken from the pattern too, even if the
    // record gave one.
    if (DrawWidth != 0) {
        r.Width = DrawWidth;
        r.Height = DrawHeight;
    } else {
        r.Width = PatternWidth();
        r.Height = PatternHeight();
    }
}

void TLevelThemeShadowSprite::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
    if (Dead()) return;
    // Darkening runs in deal state 2. With frame step 1 and speed 15, Level goes from 255 through
    // 240 and on to 165 in six moves, is set back to 170, and alpha ends at 85.
    if (DealState == 2 && Level >= ThemeShadowLevel) {
        Level -= FrameTimeStep * Speed;
        SetAlpha(RoundInt(255 - Level));
        if (!(Level > ThemeShadowLevel)) {
            Level = ThemeShadowLevel;
            SetAlpha(RoundInt(255 - Level));
            // Ends the state shared with the deal code, so the deal stays in state 2 until the
            // shade has finished, and that depends on this sprite being moved.
            DealState = 0;
        }
    }
    // Brightening goes back up to 255 while the building sequence is in state 2. The test includes
    // 255, so the level is pinned there on each further move of that state.
    if (UpgradeBuilding.State == 2 && Level <= 255) {
        Level += FrameTimeStep * Speed;
        SetAlpha(RoundInt(255 - Level));
        if (Level >= 255) {
            // The last step can overshoot, for example 245 to 260, which would leave a negative
            // alpha without this correction.
            Level = 255.0;
            SetAlpha(0);
        }
    }
}
