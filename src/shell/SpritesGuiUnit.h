#pragma once
// The game's push button: a middle part cut to the button's width, a left and a right border, an
// optional soft shadow, a caption drawn twice (glow, then main) and a highlight overlay that fades out
// by itself. Each screen derives its own class with an id.
#include "engine/AsphyreSprite.h"
#include "shell/TextsUnit.h"

#include <array>
#include <string>

// The caption colours of buttons and the message box (0xAABBGGRR, alpha given at draw time): main top,
// main bottom, glow top, glow bottom. The disabled set is the enabled one turned to greys of the same
// lightness.
using TCaptionColours = std::array<platform::Color, 4>;
inline constexpr TCaptionColours ButtonCaptionColours = {0x000400, 0x3F009B, 0x43C7FF, 0x47D4FF};
inline constexpr TCaptionColours ButtonDisabledCaptionColours = {0x020202, 0x363636, 0xC9C9C9, 0xD1D1D1};
inline constexpr int ButtonHoverAlpha = 255;

struct TFloatPair {
    float X = 0, Y = 0;
};
struct TIntPair {
    int X = 0, Y = 0;
};

// One end of a button: pattern 0 the left end, 1 the right end of the image B + "_border".
class TButtonSideSprite : public TAnimatedSprite {
public:
    explicit TButtonSideSprite(TSpriteEngine* engine);
    float DrawOffsetX = 0; // from the button's position
};

// The soft shadow under a button, a free quad.
class TButtonSetShadowSprite : public TSprite {
public:
    explicit TButtonSetShadowSprite(TSpriteEngine* engine);
    int ShadowAlpha = 0;
    TFloatPair Shift;
    TFloatPair Grow;
};

class TButtonSetSpriteBase : public TAnimatedSprite {
public:
    explicit TButtonSetSpriteBase(TSpriteEngine* engine);

    int EnabledState = 1;
    std::string BaseImage;
    double AlphaValue = 0;
    SpriteRef<TButtonSideSprite> LeftBorder;
    SpriteRef<TButtonSideSprite> RightBorder;
    TFloatPair Scale{1, 1};
    TFloatPair TopLeft;
    TIntPair BorderOffsets;
    int Width = 0;
    bool Shown = true;
    TASTextArray CaptionLines{{std::string()}};
    int Leading = 0;
    TIntPair CaptionOffset;
    std::string FontName;
    bool CaptionOn = false;
    TCaptionColours EnabledColours{};
    TCaptionColours DisabledColours{};
    double CaptionAlpha = 255;
    bool CaptionShown = true;
    double TextScale = 1.0;
    bool Centred = true;
    SpriteRef<TButtonSetShadowSprite> Shadow;

    void SetImage(const std::string& base);
    void SetWidth(int width);
    void SetScale(float x, float y);
    void SetBorderOffsets(int left, int right);
    void SetCenter(float x, float y);
    void UpdateClickRect();
    void SetVisible(bool on);
    void SetAlpha(double alpha);
    void SetCaption(const TASTextArray& lines, const std::string& fontName, TIntPair offset,
                    const TCaptionColours& enabled, const TCaptionColours& disabled, bool captionOn,
                    double alpha, bool shown, double textScale, int leading, bool centred);
    void SetShadow(TFloatPair grow, TFloatPair shift, int alpha);
    void SetEnabled(int state);

    // The middle image's height in image pixels (0 without an image).
    int MiddleHeight() const;
    // The shadow's corners again, from the button's place.
    void LayShadow();
    // The borders at the button's position plus their drawing offsets.
    void PlaceBorders();

    void Kill() override;
    void DoMove(double argument) override;
    void DoDraw() override;
    // The middle part and the borders alone, as a highlight overlay is drawn over its button.
    void DrawBodyFor() { DrawBody(); }

protected:
    // The middle part and both borders.
    void DrawBody();
    void DrawShadow();
    void DrawCaption();
};

class TButtonSetSprite : public TButtonSetSpriteBase {
public:
    explicit TButtonSetSprite(TSpriteEngine* engine);

    SpriteRef<TButtonSetSpriteBase> Highlight;
    double FadeStep = 1.0;

    // The Highlight takes the button's image, place, scale, width and border offsets.
    void SyncHighlight();

    void Kill() override;
    void DoMove(double argument) override;
    void DoDraw() override;
};

// The buttons of the screens; each adds the id its cursor handler reacts to.
#define KELVARO_BUTTON_CLASS(name)                                                                           \
    class name : public TButtonSetSprite {                                                                   \
    public:                                                                                                  \
        using TButtonSetSprite::TButtonSetSprite;                                                            \
        int Id = 0;                                                                                          \
    }
KELVARO_BUTTON_CLASS(TMsgButtonSprite);
KELVARO_BUTTON_CLASS(TInGameMenu_Button);
KELVARO_BUTTON_CLASS(TStoryLineButtonSprite);
KELVARO_BUTTON_CLASS(TAwards_ButtonSprite);
KELVARO_BUTTON_CLASS(TShopButtonSprite);
KELVARO_BUTTON_CLASS(TBuildingScreenButtonSprite);
KELVARO_BUTTON_CLASS(TBS_BigScrollButtonSprite);
KELVARO_BUTTON_CLASS(TMapPanelButtonSprite);
KELVARO_BUTTON_CLASS(TEnterName_ButtonSprite);
KELVARO_BUTTON_CLASS(TChooseProfile_ButtonSprite);
KELVARO_BUTTON_CLASS(TMM_ChooseContinue_Button);
KELVARO_BUTTON_CLASS(TMM_Options_ButtonSprite);
KELVARO_BUTTON_CLASS(TMM_Credits_ButtonSprite);
KELVARO_BUTTON_CLASS(TFGM_ButtonSprite);
KELVARO_BUTTON_CLASS(TFreeGamePanelButtonSprite);
KELVARO_BUTTON_CLASS(TFreeGameInGameMenu_Button);
#undef KELVARO_BUTTON_CLASS

// The in-game panel's menu and help buttons carry two integers.
class TMahjongPanelButtonSprite : public TButtonSetSprite {
public:
    using TButtonSetSprite::TButtonSetSprite;
    int Id = 0;
    int Kind = 0;
};
// TBuildButtonSprite (the map's build buttons) adds fields of its own and lives with the map.
