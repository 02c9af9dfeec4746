#pragma once
// Bitmap fonts: one image of the image list holds the glyphs, an XML descriptor gives each glyph's
// rectangle and spacing. Text is drawn glyph by glyph as quads with a vertical two-colour gradient.
#include "platform/Color.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {
class Image;
class ImageList;
} // namespace platform
class TAsphyreCanvas;
class TAsphyreFonts;

struct TFontGlyph {
    std::int32_t Top = 0, X = 0, Y = 0, Width = 0, Height = 0, Leading = 0, Trailing = 0;
};

// A colour style: four 16-bit channels (R, G, B, A) for the top and the bottom colour.
struct TFontStyle {
    std::array<std::uint16_t, 4> Top{};
    std::array<std::uint16_t, 4> Bottom{};
    int Value = 0;
};
TFontStyle MakeFontStyle(platform::Color top, platform::Color bottom, int value = 0);
// The linear mix of a style's two colours at t (0 top, 1 bottom), packed 0xAABBGGRR.
platform::Color StyleColorAt(const TFontStyle& style, double t);

struct TTextExtent {
    double Width = 0;
    double Height = 0;
};

class TAsphyreFont {
public:
    explicit TAsphyreFont(TAsphyreFonts* owner);

    TAsphyreFonts* Owner = nullptr;
    std::string Name;
    std::vector<TFontGlyph> Glyphs; // 65536, by character code
    int ImageIndex = -1;
    std::vector<TFontStyle> StyleStack;
    int LineWidth = 0;
    int LineHeight = 0;
    float ScaleX = 1, ScaleY = 1;
    float Spacing = -1.0f;
    float SpaceWidth = 5.0f;

    // Reads the glyph table from descriptor XML; false (with a log line) when it is unreadable, has no
    // line height or holds a glyph with a negative rectangle.
    bool ReadDescriptor(std::span<const std::uint8_t> xml);

    // Draws at a device position; tags and pen shifts are read as markup.
    void TextOut(double x, double y, const std::string& text, int blend);
    TTextExtent TextExtent(const std::string& text) const;
    void DrawTextColor(const std::string& text, platform::Color colour, double x, double y, bool centred);
    // value: kept for the callers, it changes nothing.
    void DrawTextEx(const std::string& text, platform::Color top, double x, double y, platform::Color bottom,
                    int value, bool centred);
    // Line i at y + i x step x the screen mode's scale Y.
    void DrawLines(const std::vector<std::string>& lines, double step, double x, double y,
                   platform::Color top, platform::Color bottom, int value, bool centred);
    // The same, only the lines whose y lies within clipTop..clipBottom (both included).
    void DrawLinesClipped(const std::vector<std::string>& lines, double step, double x, double y,
                          platform::Color top, platform::Color bottom, int value, bool centred,
                          double clipTop, double clipBottom);

private:
    platform::Image* FontImage() const;
};

class TAsphyreFonts {
public:
    platform::ImageList* Images = nullptr;
    TAsphyreCanvas* Canvas = nullptr;

    TAsphyreFont* Find(const std::string& name) const;
    // link: "archive | record key" of the descriptor. Returns the new font's index or -1.
    int LoadFont(const std::string& link, const std::string& imageName);
    // The same with the descriptor's bytes at hand.
    int LoadFontFrom(std::span<const std::uint8_t> descriptor, const std::string& imageName);
    int Add();
    void Remove(int index);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TAsphyreFont* Item(int index) const;

    // Named colour styles, found without regard to case (the game itself adds none).
    void AddStyle(const std::string& name, const TFontStyle& style);
    const TFontStyle* FindStyle(const std::string& name);

private:
    std::vector<std::unique_ptr<TAsphyreFont>> items_;
    struct NamedStyle {
        std::string name; // folded
        TFontStyle style;
    };
    std::vector<NamedStyle> styles_;
    bool stylesSorted_ = true;
};

// Width and height of a text in a font; zero without a font.
TTextExtent GetTextExtent(const TAsphyreFont* font, const std::string& text);

// The bytes of an archive record named by a link "archive path | record key" (the archive path is a
// game path). False, with a log line, when the link, the archive or the record is missing.
bool ReadLinkedRecord(const std::string& link, std::vector<std::uint8_t>& bytes);
