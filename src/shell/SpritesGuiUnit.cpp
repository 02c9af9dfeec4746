/*
 * Assembles one button out of separate sprites that the button positions and draws itself, and in
 * the derived class lays a second button body over the first as a fading highlight. The setters
 * feed one another: SyncHighlight shows the working order, which is image, scale, width, position
 * and border offsets. SetCenter places the borders and the shadow, while DoMove and DrawBody place
 * only the borders again. Parts are held through references that are tested before use, and Kill
 * passes on to them.
 */
#include "shell/SpritesGuiUnit.h"

#include "engine/AsphyreFonts.h"
#include "platform/Image.h"
#include "shell/ScreenModesUnit.h"

#include <cmath>

TButtonSideSprite::TButtonSideSprite(TSpriteEngine* engine) : TAnimatedSprite(engine) {
    DrawnApart = true;
    Playing = false; // the pattern names the end; no animation may change it
}

TButtonSetShadowSprite::TButtonSetShadowSprite(TSpriteEngine* engine) : TSprite(engine) {
    DrawnApart = true;
    Visible = false;
    SetDrawMode(3);
}

TButtonSetSpriteBase::TButtonSetSpriteBase(TSpriteEngine* engine) : TAnimatedSprite(engine) {
    SetDrawMode(6);
    Playing = false;
    SourceRegion = {};
    DrawnApart = true;
    for (int side = 0; side < 2; ++side) {
        auto* border = new TButtonSideSprite(engine);
        border->SetPattern(side);
        (side == 0 ? LeftBorder : RightBorder) = border;
    }
    Shadow = new TButtonSetShadowSprite(engine);
}

int TButtonSetSpriteBase::MiddleHeight() const {
    const platform::Image* image = CurrentImage();
    return image ? image->PatternHeight() : 0;
}

void TButtonSetSpriteBase::SetImage(const std::string& base) {
    BaseImage = base;
    SetImageName(base + "_middle");
    if (LeftBorder) LeftBorder->SetImageName(base + "_border");
    if (RightBorder) RightBorder->SetImageName(base + "_border");
}

// The middle is cut from the top left of pattern 0, so the width counts image pixels before
// scaling. The height comes from the current image, which is why SetImage has to run first.
void TButtonSetSpriteBase::SetWidth(int width) {
    Width = width;
    DrawWidth = width;
    DrawHeight = MiddleHeight();
    SourceRegion.Pattern = 0;
    SourceRegion.X = 0;
    SourceRegion.Y = 0;
    SourceRegion.Width = width;
    SourceRegion.Height = MiddleHeight();
}

// Scales the middle and the borders but moves nothing. Offsets and positions worked out with the
// old scale stay until SetBorderOffsets and SetCenter run again.
void TButtonSetSpriteBase::SetScale(float x, float y) {
    Scale = {x, y};
    ScaleX = x;
    ScaleY = y;
    for (TButtonSideSprite* border : {LeftBorder.Get(), RightBorder.Get()})
        if (border) {
            border->ScaleX = x;
            border->ScaleY = y;
        }
}

// Image, scale and width must be set by now. The left border is pushed back by its own scaled
// width to end where the middle begins: 20 pixels at scale 1 with left 3 gives -17. The right one
// starts at the middle's scaled end: width 100 at scale 0.5 with right -2 gives 49.
void TButtonSetSpriteBase::SetBorderOffsets(int left, int right) {
    BorderOffsets = {left, right};
    if (LeftBorder)
        LeftBorder->DrawOffsetX = -(LeftBorder->PatternWidth() * LeftBorder->ScaleX) + left * ScaleX;
    if (RightBorder) RightBorder->DrawOffsetX = Width * ScaleX + right * ScaleX;
}

void TButtonSetSpriteBase::PlaceBorders() {
    for (TButtonSideSprite* border : {LeftBorder.Get(), RightBorder.Get()})
        if (border) {
            border->SetX(X + border->DrawOffsetX);
            border->SetY(Y);
        }
}

// Centres the middle part alone; the borders are not counted. Width 100 at scale 0.5 centred on
// 400 puts X at 375. TopLeft keeps the result because SyncHighlight copies the place from there.
void TButtonSetSpriteBase::SetCenter(float x, float y) {
    SetX(x - Width * ScaleX / 2);
    SetY(y - MiddleHeight() * ScaleY / 2);
    TopLeft = {X, Y};
    PlaceBorders();
    LayShadow();
}

// Works from the present position, scale and left border offset, so it has to run again when one
// of them changes. It also turns Collidable on, so SetEnabled(0) belongs after it.
void TButtonSetSpriteBase::UpdateClickRect() {
    TButtonSideSprite* left = LeftBorder.Get();
    TButtonSideSprite* right = RightBorder.Get();
    if (!left || !right) return;
    Collidable = true;
    CollideMode = 1;
    const double loff = left->DrawOffsetX;
    CollideRect.Left = static_cast<int>(std::lround(X - left->PatternWidth() * left->ScaleX - loff));
    CollideRect.Top = static_cast<int>(std::lround(Y));
    CollideRect.Right =
        static_cast<int>(std::lround(right->PatternWidth() * right->ScaleX + Width * ScaleX + X + loff));
    CollideRect.Bottom = static_cast<int>(std::lround(Y + MiddleHeight() * ScaleY));
}

// The shadow is left alone here: DoDraw returns before DrawShadow when the button is not visible,
// so it disappears with the button.
void TButtonSetSpriteBase::SetVisible(bool on) {
    Shown = on;
    Visible = on;
    if (LeftBorder) LeftBorder->Visible = on;
    if (RightBorder) RightBorder->Visible = on;
}

// AlphaValue keeps the fraction that the whole-number Alpha loses, which lets a fade step below 1
// add up. The shadow is dimmed in proportion to its own strength: ShadowAlpha 200 with alpha 51
// gives 40.
void TButtonSetSpriteBase::SetAlpha(double alpha) {
    AlphaValue = alpha;
    TSprite::SetAlpha(static_cast<int>(std::lround(alpha)));
    if (LeftBorder) LeftBorder->SetAlpha(Alpha);
    if (RightBorder) RightBorder->SetAlpha(Alpha);
    if (Shadow) Shadow->SetAlpha(static_cast<int>(std::lround(Shadow->ShadowAlpha * alpha / 255.0)));
}

void TButtonSetSpriteBase::SetCaption(const TASTextArray& lines, const std::string& fontName, TIntPair offset,
                                      const TCaptionColours& enabled, const TCaptionColours& disabled,
                                      bool captionOn, double alpha, bool shown, double textScale, int leading,
                                      bool centred) {
    // An empty list changes nothing at all: the earlier text, font and colours stay.
    if (lines.Lines.empty()) return;
    CaptionLines = lines;
    FontName = fontName;
    CaptionOffset = offset;
    EnabledColours = enabled;
    DisabledColours = disabled;
    CaptionOn = captionOn;
    CaptionAlpha = alpha;
    CaptionShown = shown;
    TextScale = textScale;
    Leading = leading;
    Centred = centred;
}

// Until this runs the shadow has no image and is not drawn. It uses BaseImage, so SetImage comes
// first.
void TButtonSetSpriteBase::SetShadow(TFloatPair grow, TFloatPair shift, int alpha) {
    TButtonSetShadowSprite* shadow = Shadow.Get();
    if (!shadow) return;
    shadow->SetImageName(BaseImage + "_shadow");
    shadow->Visible = true;
    shadow->Grow = grow;
    shadow->Shift = shift;
    shadow->ShadowAlpha = alpha;
    shadow->SetAlpha(alpha);
    LayShadow();
}

// Spans the shadow quad around the bottom edge of the middle. With Y 100, a scaled height of 40, a
// shadow 30 high and no shift or grow, it runs from 128 to 155. DoMove does not call this, so code
// that moves the button without SetCenter has to.
void TButtonSetSpriteBase::LayShadow() {
    TButtonSetShadowSprite* shadow = Shadow.Get();
    if (!shadow || shadow->ImageName.empty()) return;
    const platform::Image* image = shadow->CurrentImage();
    const double h = MiddleHeight() * ScaleY;
    const double hs = image ? image->PatternHeight() * shadow->ScaleY : 0;
    const float left = static_cast<float>(X - shadow->Grow.X + shadow->Shift.X);
    const float right = static_cast<float>(shadow->Grow.X + Width * ScaleX + X + shadow->Shift.X);
    const float top = static_cast<float>(h + Y - 12 + shadow->Shift.Y);
    const float bottom = static_cast<float>(h + Y + hs - 15 + shadow->Grow.Y + shadow->Shift.Y);
    shadow->Quad = {platform::Point2f{left, top}, platform::Point2f{right, top},
                    platform::Point2f{right, bottom}, platform::Point2f{left, bottom}};
}

// States other than 0 and 1 are stored but change neither images nor Collidable. SetImage puts the
// normal images back, so a disabled button needs this call again after it.
void TButtonSetSpriteBase::SetEnabled(int state) {
    EnabledState = state;
    if (state == 0) {
        Collidable = false;
        SetImageName(BaseImage + "_middle_gs");
        if (LeftBorder) LeftBorder->SetImageName(BaseImage + "_border_gs");
        if (RightBorder) RightBorder->SetImageName(BaseImage + "_border_gs");
    } else if (state == 1) {
        Collidable = true;
        SetImageName(BaseImage + "_middle");
        if (LeftBorder) LeftBorder->SetImageName(BaseImage + "_border");
        if (RightBorder) RightBorder->SetImageName(BaseImage + "_border");
    }
}

void TButtonSetSpriteBase::Kill() {
    if (LeftBorder) LeftBorder->Kill();
    if (RightBorder) RightBorder->Kill();
    if (Shadow) Shadow->Kill();
    TAnimatedSprite::Kill();
}

void TButtonSetSpriteBase::DoMove(double argument) {
    TAnimatedSprite::DoMove(argument);
    PlaceBorders();
}

void TButtonSetSpriteBase::DrawShadow() {
    TButtonSetShadowSprite* shadow = Shadow.Get();
    if (shadow && shadow->Visible && !shadow->ImageName.empty()) shadow->DoDraw();
}

void TButtonSetSpriteBase::DrawBody() {
    if (Dead() || !Visible) return;
    // The qualified call draws just the middle sprite; a plain DoDraw would come back here through
    // the override.
    TSprite::DoDraw();
    PlaceBorders();
    if (LeftBorder) LeftBorder->DoDraw();
    if (RightBorder) RightBorder->DoDraw();
}

void TButtonSetSpriteBase::DrawCaption() {
    if (FontName.empty() || !CaptionShown || !CaptionOn) return;
    TAsphyreFont* font = Fonts.Find(FontName);
    if (!font) return;
    const double sx = CurrentScaleX(), sy = CurrentScaleY();
    // The font object is shared by its users, so its scale is set anew before each caption.
    font->ScaleX = static_cast<float>(TextScale * sx);
    font->ScaleY = static_cast<float>(TextScale * sy);
    const TCaptionColours& set = EnabledState == 0 ? DisabledColours : EnabledColours;
    TCaptionColours c;
    const platform::Color alpha = static_cast<platform::Color>(Alpha & 255) << 24;
    // The caption takes the button's alpha in the top byte: 0x3F009B at Alpha 128 becomes
    // 0x803F009B.
    for (std::size_t i = 0; i < 4; ++i) c[i] = (set[i] & 0x00FFFFFFu) | alpha;
    const double m = Width * ScaleX / 2 + X;
    for (std::size_t i = 0; i < CaptionLines.Lines.size(); ++i) {
        const std::string& line = CaptionLines.Lines[i];
        const double step = static_cast<double>(i) * Leading;
        // The glow goes first, one virtual pixel right and down, so that the main text covers it.
        font->DrawTextEx(line, c[2], (m + 1 + CaptionOffset.X) * sx, (Y + 1 + CaptionOffset.Y + step) * sy,
                         c[3], platform::kBlendNormal, Centred);
        font->DrawTextEx(line, c[0], (m + CaptionOffset.X) * sx, (Y + CaptionOffset.Y + step) * sy, c[1],
                         platform::kBlendNormal, Centred);
    }
}

void TButtonSetSpriteBase::DoDraw() {
    if (Dead() || !Visible) return;
    DrawShadow();
    DrawBody();
    DrawCaption();
}

TButtonSetSprite::TButtonSetSprite(TSpriteEngine* engine) : TButtonSetSpriteBase(engine) {
    // The highlight is of the base class: a TButtonSetSprite here would create a highlight of its
    // own, and so on without end.
    auto* highlight = new TButtonSetSpriteBase(engine);
    highlight->SetVisible(false);
    Highlight = highlight;
}

// Copies TopLeft, not X and Y, so it gives the right place only after SetCenter.
void TButtonSetSprite::SyncHighlight() {
    TButtonSetSpriteBase* h = Highlight.Get();
    if (!h) return;
    h->SetImage(BaseImage);
    h->SetScale(Scale.X, Scale.Y);
    h->SetWidth(Width);
    h->SetX(TopLeft.X);
    h->SetY(TopLeft.Y);
    h->TopLeft = TopLeft;
    h->SetBorderOffsets(BorderOffsets.X, BorderOffsets.Y);
    h->PlaceBorders();
}

void TButtonSetSprite::Kill() {
    // The owners kill the Highlight first; killing it here too keeps a forgotten one from lingering.
    if (Highlight) Highlight->Kill();
    TButtonSetSpriteBase::Kill();
}

void TButtonSetSprite::DoMove(double argument) {
    TButtonSetSpriteBase::DoMove(argument);
    TButtonSetSpriteBase* h = Highlight.Get();
    if (!h || !h->Visible || h->AlphaValue <= 0) return;
    // One step per update, not scaled by the time step.
    h->SetAlpha(h->AlphaValue - FadeStep);
    // The test is on the rounded Alpha, so with a step of 0.4 a highlight at 0.8 falls to 0.4,
    // rounds to 0 and is hidden.
    if (h->Alpha <= 0) {
        h->SetAlpha(0);
        h->SetVisible(false);
    }
}

void TButtonSetSprite::DoDraw() {
    if (Dead() || !Visible) return;
    DrawShadow();
    DrawBody();
    // The overlay lies above the body but below the caption, which keeps the text readable.
    // DrawBody is protected and cannot be called through a base pointer from here, hence
    // DrawBodyFor.
    if (TButtonSetSpriteBase* h = Highlight.Get()) h->DrawBodyFor();
    DrawCaption();
}
