#pragma once
// The scroll message box, its answers and the notice text.
#include "engine/AsphyreSprite.h"
#include "platform/Color.h"

#include <string>
#include <vector>

struct TASTextMessage;

// A button of the box: 1 Continue, 2 Yes, 3 No, 4 Later.
class TMsgButtonSprite : public TSprite {
public:
    explicit TMsgButtonSprite(TSpriteEngine* engine);
    int Id = 0;
    std::string BaseImage =
        "/buttons/button2ws/button_2_ws"; // datagen-check: skip (the pieces add "_middle" and so on)
    std::string Caption;
    int Width = 150; // the middle part, image pixels
    float BorderLeft = 21, BorderRight = -21;
    double TextScale = 1.0;
    int CaptionOffsetX = 0, CaptionOffsetY = 0;
    double HighlightAlpha = 0; // the highlight overlay, hidden at 0
    bool HighlightShown = false;

    // Centres the button at (x, y) and lays its click rectangle.
    void SetCenter(float x, float y);
    float ScaledWidth() const;
    float ScaledHeight() const;
    void DoDraw() override;
};

// The full-screen shade under the box.
class TBlackRectangleSprite : public TSprite {
public:
    explicit TBlackRectangleSprite(TSpriteEngine* engine) : TSprite(engine) {}
};

// A roller with its ends and its shadow.
class TScrollHandleSprite : public TAnimatedSprite {
public:
    explicit TScrollHandleSprite(TSpriteEngine* engine) : TAnimatedSprite(engine) {}
    SpriteRef<TSprite> LeftEnd, RightEnd, Shadow;
    bool ShadowBelow = true;
    void PlaceAt(float centreX, float y);
    void SetAllAlpha(int alpha);
    void KillAll();
    void DrawAll();
};

using TMsgScrollTextArray = std::vector<std::string>;

class TMessageScrollSprite : public TAnimatedSprite {
public:
    explicit TMessageScrollSprite(TSpriteEngine* engine) : TAnimatedSprite(engine) {}
    int CentreX = 512, CentreY = 384;
    int Kind = 1, MessageId = 0;
    int State = 1;
    double AlphaValue = 0;
    int SizeX = 0, SizeY = 0;
    double Height = 60, Speed = 100;
    TMsgScrollTextArray Lines;
    int Leading = 0, TextOffsetX = 0, TextOffsetY = 0;
    double TextScale = 1.0;
    bool Centered = true;
    std::string FontName;
    bool TextVisible = true;
    platform::Color Colours[4] = {};

    SpriteRef<TSprite> PaperLeft, PaperRight;
    SpriteRef<TScrollHandleSprite> TopRoller, BottomRoller;
    SpriteRef<TBlackRectangleSprite> Shade;
    SpriteRef<TMsgButtonSprite> Buttons[2];

    double PaperTop() const;
    // Lays out the paper, rollers and buttons for the current height.
    void Layout();
    void DoDraw() override;
};

extern SpriteRef<TMessageScrollSprite> MessageScroll;

// Opens the box with the text, its buttons (kind 1 Continue, 2 Yes and No, 3 Yes and Later, 4 Yes and
// No) and the message id whose answer the box carries out; centred on (512, 384) in
// "/sp_20_simple_01.font_u" with the caption colours.
void ShowMessageScroll(const TASTextMessage& text, int kind, int messageId);
bool MessageScrollOpen();
// The message box shows this message and stands idle (its state 4).
bool MessageScrollIdleWith(int messageId);
void UpdateMessageScroll();
void DrawMessageScroll();
void CloseMessageScroll();
void MessageButtonClick(TSprite* sprite);

// What a button does on a message.
enum class TMessageOperation {
    None,
    OpenProfileChooser, // the chooser and the name entry, Cancel disabled
    DeleteSelectedProfile,
    KeepScreenMode,
    RevertScreenMode,
    RestartProfile,
};
struct TMessageAnswer {
    bool Close = false;
    int SwitchCode = 0; // 0: no scene change
    double FadeSpeed = 0;
    TMessageOperation Operation = TMessageOperation::None;
};
TMessageAnswer MessageAnswer(int buttonId, int messageId);

// The notice panel before a slow operation: shown (mode 1) or hidden (0), moved by (dx, dy) from the
// centre, and on screen at once.
void ShowNoticePanel(float dx, float dy, int mode);
void DrawNoticeText();
