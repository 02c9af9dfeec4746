/*
 * Shows one paper message box at a time, and separately a notice panel that fades away.
 * ShowMessageScroll builds the box from sprites, UpdateMessageScroll must then run every step to
 * fade it in, unroll it and enable its buttons, and DrawMessageScroll paints it. A hovered or
 * clicked button reaches MessageButtonClick, which looks up the outcome in MessageAnswer, then
 * closes the box, runs an operation or requests a scene change. All of them share the
 * MessageScroll reference, which is empty when no box is open. The buttons live in
 * MainSpriteEngine, the other parts in OverlaySpriteEngine.
 */
#include "shell/MessagesUnit.h"

#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreDevices.h"
#include "engine/EngineMath.h"
#include "menus/MM_ChooseProfile_Unit.h"
#include "menus/MM_EnterNameUnit.h"
#include "menus/MM_Options_Unit.h"
#include "platform/Image.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/ScreenModesUnit.h"
#include "shell/SoundAndMusicUnit.h"
#include "shell/TextDrawing.h"
#include "shell/TextsUnit.h"

#include <algorithm>
#include <cmath>

// Resetting this reference does not release the box: CloseMessageScroll kills the sprites first
// and lets the engine free them.
SpriteRef<TMessageScrollSprite> MessageScroll;

namespace {

// The box's constants.
constexpr double kBoxScale = 0.8;
// Alpha gained per unit of FrameTimeStep, before kAnimationFactor. A step of 0.1 adds 0.1 * 75 *
// 1.35 = 10.125, so the fade to 255 takes 26 steps.
constexpr double kFadeFactor = 75.0;
constexpr double kAnimationFactor = 1.35;
// The dark shade follows the box's alpha at this fraction, so it ends at 255 * 0.4 = 102 and the
// scene stays visible behind the box.
constexpr double kShadeFactor = 0.4;
constexpr double kStartHeight = 60.0;
// In unscaled paper units; a 0.1 step adds 0.1 * 100 * 1.35 = 13.5 to the height until the
// slow-down distance is reached.
constexpr double kStartSpeed = 100.0;
constexpr double kSlowDownDistance = 200.0;
constexpr double kSlowDownFactor = 0.75;
constexpr double kButtonDistance = 50.0;
// Roller frames per unit of paper height: 100 units of unrolling turn the roller through 15
// frames, one full cycle.
constexpr double kRollerFrameFactor = 0.15;
constexpr int kRollerFrames = 15;
constexpr int kHoverAlpha = 255;
// Caption colours: main top, main bottom, glow top, glow bottom (alpha comes from the box).
constexpr platform::Color kCaptionColours[4] = {0x000400, 0x3F009B, 0x43C7FF, 0x47D4FF};
// A text record without its size still gets a box that unrolls and can be answered.
constexpr int kDefaultSizeX = 560, kDefaultSizeY = 300;
constexpr const char* kFont = "/sp_20_simple_01.font_u";
constexpr const char* kScrollSound = "/Scroll1.wav";

// Replaces the top byte of the colour. Clamping before the shift keeps a value outside 0 to 255
// from producing a wrong alpha; for example 127.6 rounds to 128 and turns 0x43C7FF into
// 0x8043C7FF.
platform::Color WithAlpha(platform::Color colour, double alpha) {
    const auto a = static_cast<platform::Color>(std::clamp(static_cast<int>(std::lround(alpha)), 0, 255));
    return (colour & 0x00FFFFFFu) | (a << 24);
}

// Builds a part that the box or its roller draws by an explicit DoDraw call, which keeps the
// layering in their hands. The engine still owns the sprite, so it must be ended with Kill.
TSprite* MakePart(TSpriteEngine* engine, const std::string& image) {
    auto* part = new TSprite(engine);
    part->SetImageName(image);
    part->DrawnApart = true;
    part->ScaleX = part->ScaleY = static_cast<float>(kBoxScale);
    return part;
}

// The caption of a button id; the texts unit's button records replace these once it provides them.
struct TButtonLook {
    const char* caption;
    int width;
};
TButtonLook ButtonLook(int id) {
    switch (id) {
    case 1:
        return {"Continue", 150};
    case 2:
        return {"Yes", 110};
    case 3:
        return {"No", 110};
    case 4:
        return {"Later", 120};
    default:
        // An unknown id still gives a usable button: the empty caption makes DoDraw stop after the
        // pictures.
        return {"", 100};
    }
}

TMsgButtonSprite* MakeButton(int id) {
    // Without the main engine there is no button; callers must accept null, and the box then opens
    // without that answer.
    if (!MainSpriteEngine) return nullptr;
    auto* button = new TMsgButtonSprite(MainSpriteEngine);
    const TButtonLook look = ButtonLook(id);
    button->Id = id;
    button->Caption = look.caption;
    button->Width = look.width;
    button->SetZ(60);
    return button;
}

// Kill only marks the sprite for the engine's next FreeDead; the reset drops our reference before
// that happens. An empty reference is fine.
void KillPart(SpriteRef<TSprite>& ref) {
    if (TSprite* s = ref.Get()) s->Kill();
    ref.Reset();
}

void DrawPart(const SpriteRef<TSprite>& ref) {
    if (TSprite* s = ref.Get()) s->DoDraw();
}

void PlaySound(const std::string& name) {
    PlaySoundFx(name);
}

} // namespace

// ---- buttons ----

TMsgButtonSprite::TMsgButtonSprite(TSpriteEngine* engine) : TSprite(engine) {
    DrawnApart = true;
    SetImageName(BaseImage + "_middle");
}

// The width comes from the button's look and not from its picture, which DoDraw stretches to fit.
float TMsgButtonSprite::ScaledWidth() const {
    return static_cast<float>(Width) * ScaleX;
}

float TMsgButtonSprite::ScaledHeight() const {
    const platform::Image* image =
        Engine() && Engine()->Images ? Engine()->Images->Find(BaseImage + "_middle") : nullptr;
    // Without its picture the button keeps a height that can be clicked.
    const int height = image ? image->PatternHeight() : 48;
    return static_cast<float>(height) * ScaleY;
}

// Turns a centre into the top left corner and rebuilds the hit rectangle from it. The rectangle
// holds absolute coordinates, so a button moved by SetX alone would keep its old clickable area.
// At ScaleX 1, a width of 110 centred on 512 gives X = 457.
void TMsgButtonSprite::SetCenter(float x, float y) {
    SetX(x - ScaledWidth() / 2.0f);
    SetY(y - ScaledHeight() / 2.0f);
    const float left = X - BorderLeft * ScaleX, right = X + ScaledWidth() - BorderRight * ScaleX;
    CollideMode = 1;
    CollideRect =
        TCollideRect{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(Y)),
                     static_cast<int>(std::lround(right)), static_cast<int>(std::lround(Y + ScaledHeight()))};
}

void TMsgButtonSprite::DoDraw() {
    if (!Visible || !Engine() || !Engine()->Canvas || !Engine()->Images) return;
    TAsphyreCanvas& canvas = *Engine()->Canvas;
    platform::ImageList& images = *Engine()->Images;
    const double x = X - Engine()->WorldX, y = Y - Engine()->WorldY;
    auto drawSet = [&](const std::string& stem, int alpha) {
        if (alpha <= 0) return;
        const platform::Color colour = platform::MakeColor(255, 255, 255, alpha);
        platform::Image* middle = images.Find(stem + "_middle");
        platform::Image* border = images.Find(stem + "_border");
        if (middle) {
            const double w = Width * ScaleX * canvas.SX(), h = middle->PatternHeight() * ScaleY * canvas.SY();
            platform::PatternRect region;
            // Never reads past the picture's edge: a button of width 150 with a 100 wide middle
            // takes 100 source pixels and spreads them over 150.
            region.srcW = static_cast<float>(std::min(Width, middle->PatternWidth()));
            region.srcH = static_cast<float>(middle->PatternHeight());
            canvas.DrawRegion(middle, x * canvas.SX(), y * canvas.SY(), w, h, region,
                              platform::Uniform(colour), BlendOp);
        }
        if (border) {
            const double bw = border->PatternWidth() * ScaleX;
            // Pattern 0 is the left end and pattern 1 the right end. Each sits outside the middle
            // part, shifted by its border offset.
            canvas.DrawScaled(border, x - bw + BorderLeft * ScaleX, y, 0, ScaleX, ScaleY, 0, colour, false,
                              false, BlendOp);
            canvas.DrawScaled(border, x + ScaledWidth() + BorderRight * ScaleX, y, 1, ScaleX, ScaleY, 0,
                              colour, false, false, BlendOp);
        }
    };
    drawSet(BaseImage, Alpha);
    // The glow is scaled by the button's own alpha, so both fade together: a full highlight on a
    // button at alpha 128 is drawn at 128. At zero drawSet skips it.
    drawSet(BaseImage + "_light", static_cast<int>(HighlightAlpha * Alpha / 255.0));
    if (Caption.empty()) return;
    const double scale = CurrentScaleX();
    TGameTextLine line;
    line.Font = kFont;
    line.Text = Caption;
    line.Scale = TextScale * scale;
    line.Centred = true;
    line.X = (X + ScaledWidth() / 2.0 + CaptionOffsetX) * scale;
    line.Y = (Y + ScaledHeight() * 0.2 + CaptionOffsetY) * scale;
    line.Top = WithAlpha(kCaptionColours[2], Alpha);
    line.Bottom = WithAlpha(kCaptionColours[3], Alpha);
    // The glow colours go down first, shifted by one pixel, and the main colours follow at the
    // true position. The reverse order would put the glow over the letters.
    line.X += 1;
    line.Y += 1;
    DrawGameText(line);
    line.X -= 1;
    line.Y -= 1;
    line.Top = WithAlpha(kCaptionColours[0], Alpha);
    line.Bottom = WithAlpha(kCaptionColours[1], Alpha);
    DrawGameText(line);
}

// ---- rollers ----

void TScrollHandleSprite::PlaceAt(float centreX, float y) {
    const float width = PatternWidth() * ScaleX;
    SetX(centreX - width / 2.0f);
    SetY(y);
    if (TSprite* left = LeftEnd.Get()) {
        left->SetX(X - left->PatternWidth() * left->ScaleX);
        left->SetY(y);
    }
    if (TSprite* right = RightEnd.Get()) {
        right->SetX(X + width);
        right->SetY(y);
    }
    if (TSprite* shadow = Shadow.Get()) {
        // The shadow falls on the paper: below the top roller, above the bottom one.
        shadow->ScaleX = ScaleX;
        shadow->SetX(X);
        shadow->SetY(ShadowBelow ? y + PatternHeight() * ScaleY - 4.0f
                                 : y - shadow->PatternHeight() * shadow->ScaleY + 4.0f);
    }
}

void TScrollHandleSprite::SetAllAlpha(int alpha) {
    SetAlpha(alpha);
    for (SpriteRef<TSprite>* part : {&LeftEnd, &RightEnd, &Shadow})
        if (TSprite* s = part->Get()) s->SetAlpha(alpha);
}

// Kills the parts before the roller itself, since only the roller holds references to them.
void TScrollHandleSprite::KillAll() {
    KillPart(LeftEnd);
    KillPart(RightEnd);
    KillPart(Shadow);
    Kill();
}

void TScrollHandleSprite::DrawAll() {
    // The shadow goes first so that the roller lies over it, and the ends last so that they cover
    // the seams.
    DrawPart(Shadow);
    DoDraw();
    DrawPart(LeftEnd);
    DrawPart(RightEnd);
}

// ---- the box ----

double TMessageScrollSprite::PaperTop() const {
    // Height is in unscaled units and the paper grows equally up and down from CentreY: at 60 the
    // top edge is 24 above the centre, at 300 it is 120 above.
    return CentreY - Height * kBoxScale / 2.0;
}

// Derives every position from the centre, the full size and the current Height, so it must run
// after each change of Height. Absent side pieces, rollers or buttons are skipped.
void TMessageScrollSprite::Layout() {
    const double top = PaperTop();
    const double left = CentreX - SizeX / 2.0 * kBoxScale;
    SetX(static_cast<float>(left));
    SetY(static_cast<float>(top));
    // The region's height follows Height, so unrolling reveals more paper instead of stretching
    // it. The lower limit of 1 avoids an empty region.
    SourceRegionF = TSourceRegionF{0, 0, 0, static_cast<double>(SizeX), std::max(1.0, Height)};
    for (SpriteRef<TSprite>* end : {&PaperLeft, &PaperRight}) {
        TSprite* s = end->Get();
        if (!s) continue;
        const double w = s->PatternWidth() * kBoxScale;
        s->SetX(static_cast<float>(end == &PaperLeft ? left - w : left + SizeX * kBoxScale));
        s->SetY(static_cast<float>(top));
        s->SourceRegionF =
            TSourceRegionF{0, 0, 0, static_cast<double>(s->PatternWidth()), std::max(1.0, Height)};
    }
    const int turn = static_cast<int>(RoundToEven(Height * kRollerFrameFactor));
    // The bottom roller turns against the top one, with an offset of 50 so the two do not look
    // mirrored. At Height 60 the top shows frame 9; the bottom gets 59, 59 % 15 = 14, and so frame
    // 1.
    const int turnBottom = static_cast<int>(RoundToEven(Height * kRollerFrameFactor + 50.0));
    if (TScrollHandleSprite* roller = TopRoller.Get()) {
        roller->SetPattern(turn % kRollerFrames);
        roller->PlaceAt(static_cast<float>(CentreX), static_cast<float>(top - 31.0));
    }
    if (TScrollHandleSprite* roller = BottomRoller.Get()) {
        // The outer modulo is needed when turnBottom is a multiple of 15: the subtraction then
        // gives 15, one past the last frame.
        roller->SetPattern((kRollerFrames - turnBottom % kRollerFrames) % kRollerFrames);
        roller->PlaceAt(static_cast<float>(CentreX), static_cast<float>(top + Height * kBoxScale - 19.0));
    }
    // Uses the full SizeY and not Height, so the buttons stand still while the paper unrolls over
    // them. With SizeY 300 they are centred 70 below the middle.
    const float buttonY = static_cast<float>(CentreY + SizeY * kBoxScale / 2.0 - kButtonDistance);
    TMsgButtonSprite* first = Buttons[0].Get();
    TMsgButtonSprite* second = Buttons[1].Get();
    if (first && !second) {
        first->SetCenter(static_cast<float>(CentreX), buttonY);
    } else if (first && second) {
        // Two buttons sit a quarter of the scaled width from the centre: for SizeX 560 that is 112
        // to each side.
        const float dx = static_cast<float>(SizeX * kBoxScale * 0.25);
        first->SetCenter(CentreX - dx, buttonY);
        second->SetCenter(CentreX + dx, buttonY);
    }
}

// Paints the shade, paper, text and buttons in that order. The rollers come last to hide the
// paper's edges, where lines and buttons appear.
void TMessageScrollSprite::DoDraw() {
    if (TBlackRectangleSprite* shade = Shade.Get()) shade->DoDraw();
    TSprite::DoDraw();
    DrawPart(PaperLeft);
    DrawPart(PaperRight);

    const double top = PaperTop(), bottom = top + Height * kBoxScale;
    if (TextVisible) {
        const double scale = CurrentScaleX();
        // The origin comes from the full size, so lines keep their place during unrolling. Centred
        // text is measured from the middle of the box, other text from its top left corner.
        const double originX = Centered ? CentreX : CentreX - SizeX * kBoxScale / 2.0;
        const double originY = Centered ? CentreY : CentreY - SizeY * kBoxScale / 2.0;
        auto drawLine = [&](const std::string& text, double x, double y) {
            TGameTextLine line;
            line.Font = FontName;
            line.Text = text;
            line.Scale = TextScale * scale;
            line.Centred = Centered;
            line.X = (x + 1) * scale;
            line.Y = (y + 1) * scale;
            line.Top = WithAlpha(Colours[2], AlphaValue);
            line.Bottom = WithAlpha(Colours[3], AlphaValue);
            DrawGameText(line);
            line.X = x * scale;
            line.Y = y * scale;
            line.Top = WithAlpha(Colours[0], AlphaValue);
            line.Bottom = WithAlpha(Colours[1], AlphaValue);
            DrawGameText(line);
        };
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            const double y = originY + TextOffsetY + static_cast<double>(i) * Leading;
            // Lines appear whole, not clipped, once the paper reaches them. At Height 300 the
            // paper spans 120 either side of the centre, so a line is drawn when its y lies
            // between 135 above and 110 below it.
            if (!(y > top - 15 && y < bottom - 10)) continue;
            const double x = originX + TextOffsetX;
            drawLine(Lines[i], x, y);
            // The countdown is read afresh on every draw, so the number changes without rebuilding
            // the box.
            if (MessageId == 13) drawLine(std::to_string(ResolutionConfirmCountdown), x, y + 30);
        }
    }
    for (const auto& ref : Buttons) {
        TMsgButtonSprite* button = ref.Get();
        // Buttons are never faded in; this test alone hides them until the paper has grown past
        // them. The 35 keeps a button from showing below the bottom edge.
        if (button && button->Y > top && button->Y < bottom - 35) button->DoDraw();
    }
    if (TScrollHandleSprite* roller = TopRoller.Get()) roller->DrawAll();
    if (TScrollHandleSprite* roller = BottomRoller.Get()) roller->DrawAll();
}

// Replaces an open box instead of queuing, so the earlier question goes unanswered. Layout runs
// last because it needs the size, rollers and buttons in place.
void ShowMessageScroll(const TASTextMessage& text, int kind, int messageId) {
    CloseMessageScroll();
    if (!OverlaySpriteEngine) {
        WriteLog("Message box asked for before the engines exist: message " + std::to_string(messageId), 0);
        return;
    }
    // An unknown kind becomes 1, the box with a single Continue button, so the player always has a
    // way to answer.
    if (kind < 1 || kind > 4) kind = 1;
    auto* box = new TMessageScrollSprite(OverlaySpriteEngine);
    box->DrawnApart = true;
    box->SetImageName("/messages/msg_paper_loop");
    box->ScaleX = box->ScaleY = static_cast<float>(kBoxScale);
    box->SetDrawMode(8);
    box->SizeX = text.SizeX > 0 ? text.SizeX : kDefaultSizeX;
    box->SizeY = text.SizeY > 0 ? text.SizeY : kDefaultSizeY;
    box->State = 1;
    box->Height = kStartHeight;
    box->Speed = kStartSpeed;
    box->Kind = kind;
    box->MessageId = messageId;
    box->FontName = kFont;
    std::copy(std::begin(kCaptionColours), std::end(kCaptionColours), box->Colours);
    box->Lines = text.Text.Lines;
    box->Leading = text.Leading;
    box->TextOffsetX = text.OffsetX;
    box->TextOffsetY = text.OffsetY;
    box->TextScale = text.TextScale;
    box->Centered = text.Centered != 0;
    MessageScroll = box;

    auto* shade = new TBlackRectangleSprite(OverlaySpriteEngine);
    shade->SetImageName("/BlackPixel");
    shade->DrawnApart = true;
    shade->SetX(0);
    shade->SetY(0);
    // The logical screen is 1024 by 768, so the scaled black picture covers it whatever the real
    // resolution.
    shade->ScaleX = 1024.0f;
    shade->ScaleY = 768.0f;
    shade->SetAlpha(0);
    box->Shade = shade;

    // Kind 1 offers Continue, kind 3 Yes and Later, kinds 2 and 4 Yes and No. The order sets the
    // places: the first id goes to the left.
    std::vector<int> ids = kind == 1   ? std::vector<int>{1}
                           : kind == 3 ? std::vector<int>{2, 4}
                                       : std::vector<int>{2, 3};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        TMsgButtonSprite* button = MakeButton(ids[i]);
        if (!button) continue;
        // Stays off until state 3, so the box cannot be answered while it is still fading in or
        // unrolling.
        button->Collidable = false;
        box->Buttons[i] = button;
    }

    box->PaperLeft = MakePart(OverlaySpriteEngine, "/messages/msg_paper_left");
    box->PaperRight = MakePart(OverlaySpriteEngine, "/messages/msg_paper_right");
    for (TSprite* end : {box->PaperLeft.Get(), box->PaperRight.Get()}) end->SetDrawMode(8);
    for (SpriteRef<TScrollHandleSprite>* ref : {&box->TopRoller, &box->BottomRoller}) {
        auto* roller = new TScrollHandleSprite(OverlaySpriteEngine);
        roller->SetImageName("/messages/msg_scroll_central");
        roller->DrawnApart = true;
        roller->ScaleY = static_cast<float>(kBoxScale);
        // The roller spans the paper.
        const int width = roller->PatternWidth();
        // With SizeX 560 the paper is 448 wide, so a 64 wide roller picture gets a scale of 7. A
        // missing picture has no width, and 1 avoids dividing by zero.
        roller->ScaleX = width > 0 ? static_cast<float>(box->SizeX * kBoxScale / width) : 1.0f;
        roller->LeftEnd = MakePart(OverlaySpriteEngine, "/messages/msg_scroll_left");
        roller->RightEnd = MakePart(OverlaySpriteEngine, "/messages/msg_scroll_right");
        roller->ShadowBelow = ref == &box->TopRoller;
        roller->Shadow =
            MakePart(OverlaySpriteEngine, roller->ShadowBelow ? "/messages/msg_scroll_shadow_top"
                                                              : "/messages/msg_scroll_shadow_bottom");
        *ref = roller;
    }
    box->SetAlpha(0);
    for (TSprite* part : {box->PaperLeft.Get(), box->PaperRight.Get()}) part->SetAlpha(0);
    box->TopRoller->SetAllAlpha(0);
    box->BottomRoller->SetAllAlpha(0);
    box->Layout();
}

bool MessageScrollOpen() {
    return static_cast<bool>(MessageScroll);
}

bool MessageScrollIdleWith(int messageId) {
    const TMessageScrollSprite* box = MessageScroll.Get();
    // State 4 is reached only after the buttons have been enabled, so this is false while the box
    // is still opening.
    return box && box->State == 4 && box->MessageId == messageId;
}

// Does nothing when no box is open. The overlay sprites are freed before it returns, so no pointer
// to the box may be used afterwards; the buttons wait for the main engine's next FreeDead.
void CloseMessageScroll() {
    TMessageScrollSprite* box = MessageScroll.Get();
    if (!box) return;
    // A box closed while it unrolls would leave its looped sound running.
    if (box->State == 2) StopSoundFx(kScrollSound);
    KillPart(box->PaperLeft);
    KillPart(box->PaperRight);
    if (TScrollHandleSprite* roller = box->TopRoller.Get()) roller->KillAll();
    if (TScrollHandleSprite* roller = box->BottomRoller.Get()) roller->KillAll();
    if (TBlackRectangleSprite* shade = box->Shade.Get()) shade->Kill();
    for (auto& ref : box->Buttons)
        if (TMsgButtonSprite* button = ref.Get()) button->Kill();
    box->Kill();
    MessageScroll.Reset();
    if (OverlaySpriteEngine) OverlaySpriteEngine->FreeDead();
}

// Moves the box through its states: 1 fades in, 2 unrolls, 3 enables the buttons for one step, and
// 4 waits for an answer. Nothing here leaves state 4; only closing the box does.
void UpdateMessageScroll() {
    TMessageScrollSprite* box = MessageScroll.Get();
    if (!box) return;
    const double t = FrameTimeStep;
    switch (box->State) {
    case 1: {
        box->AlphaValue = std::min(255.0, box->AlphaValue + t * kFadeFactor * kAnimationFactor);
        const int alpha = static_cast<int>(std::lround(box->AlphaValue));
        box->SetAlpha(alpha);
        for (TSprite* part : {box->PaperLeft.Get(), box->PaperRight.Get()})
            if (part) part->SetAlpha(alpha);
        for (TScrollHandleSprite* roller : {box->TopRoller.Get(), box->BottomRoller.Get()})
            if (roller) roller->SetAllAlpha(alpha);
        if (TBlackRectangleSprite* shade = box->Shade.Get())
            shade->SetAlpha(static_cast<int>(std::lround(box->AlphaValue * kShadeFactor)));
        if (box->AlphaValue >= 255.0) {
            // The looped sound starts on the change of state, so it starts once; the end of state
            // 2 or CloseMessageScroll must stop it.
            box->State = 2;
            PlaySoundFxLooped(kScrollSound, true);
        }
        break;
    }
    case 2:
        // A paper no taller than the start height is unrolled at once (an equality test would never
        // end the unrolling and the box could not be answered).
        if (box->Height < box->SizeY) {
            box->Height += t * box->Speed * kAnimationFactor;
            // Near the end the speed follows the distance left: 199.5 left gives (199.5 + 5) *
            // 0.75 * 1.35, about 207, and almost nothing left gives about 5. Without the added 5
            // the steps would keep shrinking and Height would never reach SizeY.
            if (box->SizeY - box->Height < kSlowDownDistance)
                box->Speed = (box->SizeY + 5 - box->Height) * kSlowDownFactor * kAnimationFactor;
        }
        if (box->Height >= box->SizeY) {
            StopSoundFx(kScrollSound);
            // The last step usually overshoots, so Height is set to the exact size before the
            // final layout.
            box->Height = box->SizeY;
            box->State = 3;
        }
        break;
    case 3:
        for (auto& ref : box->Buttons)
            if (TMsgButtonSprite* button = ref.Get()) button->Collidable = true;
        box->State = 4;
        break;
    default:
        break;
    }
    box->Layout();
}

void DrawMessageScroll() {
    if (TMessageScrollSprite* box = MessageScroll.Get()) box->DoDraw();
}

// ---- answers ----

TMessageAnswer MessageAnswer(int buttonId, int messageId) {
    using Op = TMessageOperation;
    // Only decides and changes nothing itself; MessageButtonClick carries the answer out. A
    // SwitchCode of 0 means no scene change.
    TMessageAnswer a;
    switch (buttonId) {
    case 1:
        if (messageId == 10 || messageId == 11) {
            a.Close = true;
            a.Operation = Op::OpenProfileChooser;
        } else if (messageId == 16) {
            // Close is not set here, so the box stays on screen while the scene fades out.
            a.SwitchCode = 25;
            a.FadeSpeed = FadeSpeedMedium;
        } else {
            a.Close = true;
        }
        break;
    case 2:
        switch (messageId) {
        case 1:
            // The values are Close, SwitchCode, FadeSpeed and Operation. This answer closes the
            // box at once, while those starting with false leave it up under the fade.
            a = {true, 19, FadeSpeedFast, Op::None};
            break;
        case 2:
            a = {false, 2, FadeSpeedNormal, Op::None};
            break;
        case 3:
            a = {false, 4, FadeSpeedNormal, Op::None};
            break;
        case 4:
            a = {false, 3, FadeSpeedNormal, Op::None};
            break;
        case 5:
            a = {false, 32, FadeSpeedNormal, Op::None};
            break;
        case 6:
            a = {false, 33, FadeSpeedNormal, Op::None};
            break;
        case 7:
            a = {false, 9, FadeSpeedNormal, Op::None};
            break;
        case 8:
            a = {false, 11, FadeSpeedNormal, Op::None};
            break;
        case 9:
            a = {false, 28, FadeSpeedNormal, Op::None};
            break;
        case 12:
            a = {true, 0, 0, Op::DeleteSelectedProfile};
            break;
        case 13:
            a = {true, 0, 0, Op::KeepScreenMode};
            break;
        // The speed depends on the restarted player: the operation picks it.
        case 14:
            a = {false, 14, 0, Op::RestartProfile};
            break;
        case 15:
            a = {false, 20, FadeSpeedMedium, Op::None};
            break;
        default:
            // A message without its own entry just closes, so the box cannot get stuck on Yes.
            a.Close = true;
            break;
        }
        break;
    case 3:
        a.Close = true;
        if (messageId == 13) a.Operation = Op::RevertScreenMode;
        break;
    case 4:
        if (messageId == 15) a = {true, 16, FadeSpeedNormal, Op::None};
        break;
    default:
        break;
    }
    return a;
}

// Runs for a button under the cursor even without a click, and then only lights it. The fader test
// matters for boxes that stay open during a scene change: it stops a second answer to the same
// question.
void MessageButtonClick(TSprite* sprite) {
    if (InputLocked || SceneFaderVisible() || !MessageScroll) return;
    auto* button = dynamic_cast<TMsgButtonSprite*>(sprite);
    if (!button) return;
    if (!button->HighlightShown) PlaySound("/ButtonOver.wav");
    button->HighlightShown = true;
    button->HighlightAlpha = kHoverAlpha;
    if (!ClickFlag) return;
    PlaySound("/ButtonClick.wav");
    // Uses up the click, so nothing else can react to it, including a box opened by the operation
    // below.
    ClickFlag = false;

    // The id is copied now because closing the box frees it.
    const int messageId = MessageScroll->MessageId;
    const TMessageAnswer answer = MessageAnswer(button->Id, messageId);
    // Closing comes before the operation, which may open a box of its own, as a failed delete
    // does; the other order would close that new box.
    if (answer.Close) CloseMessageScroll();
    switch (answer.Operation) {
    case TMessageOperation::None:
        break;
    case TMessageOperation::OpenProfileChooser:
        ChooseProfileScene(1);
        EnterNameScene(1, false);
        break;
    case TMessageOperation::DeleteSelectedProfile: {
        const int selected = ChooseProfileSelected();
        // The index is tested first, so an empty list or no selection never reaches the array.
        // Both that case and a failed delete end in an error box whose Continue only closes it.
        const bool chosen = selected >= 0 && selected < static_cast<int>(GameOptions.Profiles.size());
        if (!chosen || !DeleteProfile(GameOptions.Profiles[static_cast<std::size_t>(selected)].FileName))
            ShowMessageScroll(text_msg_Error_DeleteProfile, 1, 0);
        break;
    }
    case TMessageOperation::KeepScreenMode:
        UpdateApplyButton();
        break;
    case TMessageOperation::RevertScreenMode:
        RevertResolution();
        break;
    case TMessageOperation::RestartProfile:
        RestartProfile();
        RequestSceneChange(14, Player.GameWasStarted ? FadeSpeedFast : FadeSpeedMedium);
        // Returns because the scene change has been requested with the right speed; the general
        // request below would repeat it with speed 0.
        return;
    }
    if (answer.SwitchCode != 0) RequestSceneChange(answer.SwitchCode, answer.FadeSpeed);
}

// ---- the notice panel ----

void TMessageSprite::DoMove(double argument) {
    TSprite::DoMove(argument);
    if (!Visible || Alpha <= 0) return;
    // A step of 0.1 takes 5 off, so a full notice fades in 51 moves. The loss is rounded, and a
    // step under 0.01 would not fade it at all.
    const int alpha = Alpha - static_cast<int>(std::lround(FrameTimeStep * 50.0));
    if (alpha < 0) {
        SetAlpha(0);
        Visible = false;
    } else {
        SetAlpha(alpha);
    }
}

// Restarts the notice at full alpha. Mode 1 shows it, mode 0 hides it and other values leave its
// visibility alone. The offsets move it from the screen centre at 512, 384.
void ShowNoticePanel(float dx, float dy, int mode) {
    TMessageSprite* notice = NoticeSprite.Get();
    if (!notice) return;
    notice->SetAlpha(255);
    if (mode == 1) notice->Visible = true;
    if (mode == 0) notice->Visible = false;
    notice->SetX(512.0f - notice->PatternWidth() * 0.5f * notice->ScaleX + dx);
    notice->SetY(384.0f - notice->PatternHeight() * 0.5f * notice->ScaleY + dy);
    // Draws and presents a frame at once, so the change is on screen before the call returns, even
    // if the caller then keeps the frame loop waiting.
    if (MainForm && MainForm->Device.Initialized()) {
        MainForm->Device.Render(platform::kOpaqueBlack, true);
        DevicePresent(MainForm->Device);
    }
}

void DrawNoticeText() {
    TMessageSprite* notice = NoticeSprite.Get();
    if (!notice || !notice->Visible || notice->Alpha <= 0) return;
    notice->DoDraw();
    const double scale = CurrentScaleX();
    TGameTextLine line;
    line.Font = notice->FontName;
    line.Text = notice->Text;
    line.Scale = 0.8 * scale;
    line.Centred = true;
    line.X = (notice->X + notice->TextOffsetX) * scale;
    line.Y = (notice->Y + notice->TextOffsetY) * scale;
    // The text takes the panel's alpha, so both fade together; equal top and bottom colours give
    // it no gradient.
    line.Top = line.Bottom = WithAlpha(notice->TextColor, notice->Alpha);
    DrawGameText(line);
}
