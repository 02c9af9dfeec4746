/*
 * Loads bitmap fonts from XML glyph tables and draws UTF-8 text with them, one textured quad per
 * glyph. The collection owns the fonts and the named styles, and gives each font the image list
 * and canvas it draws with. Text is decoded to code points, then walked once: tags change the
 * style stack, pen shifts move the pen, and the remaining characters are drawn or skipped as a
 * space. DrawTextEx fills the style stack before TextOut and empties it afterwards. Measuring
 * walks the same markup, so tags take up no width.
 */
#include "engine/AsphyreFonts.h"

#include "engine/AsphyreCanvas.h"
#include "platform/Archive.h"
#include "platform/Image.h"
#include "platform/Paths.h"
#include "shell/LogUnit.h"
#include "shell/ScreenModesUnit.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 would be where char is signed.
std::string Fold(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Code points of a UTF-8 text; a broken sequence reads as U+FFFD.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes, and -1 marks a byte
        // that cannot start a sequence. For C3 A9 the lead gives 1; its low five bits are 3, and 3
        // x 64 + 29 hex makes E9.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            // Only one byte is skipped after an error, so decoding picks up again at the next
            // valid lead byte; stray continuation bytes each yield their own U+FFFD.
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// A pen shift "#{n}" starting at position i: its length and n, or 0 when none parses there.
std::size_t ParsePenShift(const std::u32string& text, std::size_t i, int& n) {
    // The shortest shift, "#{5}", takes four characters, so fewer than four left cannot match.
    // Returning 0 makes the caller treat the '#' as an ordinary character.
    if (i + 3 >= text.size() || text[i] != U'#' || text[i + 1] != U'{') return 0;
    std::size_t k = i + 2;
    bool negative = false;
    if (k < text.size() && (text[k] == U'-' || text[k] == U'+')) {
        negative = text[k] == U'-';
        ++k;
    }
    const std::size_t digits = k;
    long long value = 0;
    while (k < text.size() && text[k] >= U'0' && text[k] <= U'9') {
        value = value * 10 + (text[k] - U'0');
        // Stopping above 100000 keeps the value far from overflow however many digits follow; such
        // a shift counts as not parsed.
        if (value > 100000) return 0;
        ++k;
    }
    if (k == digits || k >= text.size() || text[k] != U'}') return 0;
    n = static_cast<int>(negative ? -value : value);
    // The length covers both braces: "#{-12}" sets n to -12 and returns 6.
    return k + 1 - i;
}

// A tag "<name>" at position i: its length, or 0 when no closing sign follows.
std::size_t ParseTag(const std::u32string& text, std::size_t i, std::string& name) {
    if (text[i] != U'<') return 0;
    // The first '>' anywhere later in the text closes the tag, so a lone '<' is plain text only
    // when no '>' follows it. The caller must pass a position inside the text.
    const auto close = text.find(U'>', i + 1);
    if (close == std::u32string::npos) return 0;
    name.clear();
    for (std::size_t k = i + 1; k < close; ++k) name += text[k] < 0x80 ? static_cast<char>(text[k]) : '?';
    return close + 1 - i;
}

// Multiplying by 257 repeats the byte in both halves, so 0 stays 0 and 255 becomes 65535, the full
// 16-bit range. StyleColorAt divides by the same 257 to get back.
std::uint16_t Channel16(platform::Color c, int shift) {
    return static_cast<std::uint16_t>(((c >> shift) & 0xFF) * 257);
}

} // namespace

TFontStyle MakeFontStyle(platform::Color top, platform::Color bottom, int value) {
    TFontStyle style;
    for (int i = 0; i < 4; ++i) {
        style.Top[static_cast<std::size_t>(i)] = Channel16(top, i * 8);
        style.Bottom[static_cast<std::size_t>(i)] = Channel16(bottom, i * 8);
    }
    style.Value = value;
    return style;
}

// Values of t outside 0 to 1 take the nearer end colour. A channel going from 0 to 255 gives
// 32767.5 / 257 = 127.5 at t 0.5, which rounds to 128.
platform::Color StyleColorAt(const TFontStyle& style, double t) {
    t = std::clamp(t, 0.0, 1.0);
    platform::Color out = 0;
    for (int i = 0; i < 4; ++i) {
        const double a = style.Top[static_cast<std::size_t>(i)],
                     b = style.Bottom[static_cast<std::size_t>(i)];
        const double v = (a + (b - a) * t) / 257.0;
        out |= static_cast<platform::Color>(std::clamp(static_cast<int>(std::lround(v)), 0, 255)) << (i * 8);
    }
    return out;
}

// The table has its full size from the start, so any code below 65536 can index it before a
// descriptor is read; the empty entries have no width and act as spaces.
TAsphyreFont::TAsphyreFont(TAsphyreFonts* owner) : Owner(owner), Glyphs(65536) {}

// Fills a local table and moves it into the font only at the end, so a failed read leaves the
// font's glyphs and line sizes as they were.
bool TAsphyreFont::ReadDescriptor(std::span<const std::uint8_t> xml) {
    pugi::xml_document document;
    const auto result = document.load_buffer(xml.data(), xml.size());
    if (!result) {
        WriteLog("Font descriptor of " + Name + " is not readable: " + result.description(), 0);
        return false;
    }
    const pugi::xml_node root = document.document_element();
    const int width = root.attribute("width").as_int(0);
    const int height = root.attribute("height").as_int(0);
    // TextOut divides by the line height to place the gradient, so zero must not get through.
    if (height <= 0) {
        WriteLog("Font descriptor of " + Name + " has no line height", 0);
        return false;
    }
    std::vector<TFontGlyph> glyphs(65536);
    for (const pugi::xml_node item : root.children()) {
        if (item.type() != pugi::node_element || Fold(item.name()) != "item") continue;
        const pugi::xml_attribute ascii = item.attribute("ascii");
        long long code = -1;
        // An "ascii" code within 0 to 255 takes precedence; otherwise "ucode" is tried. An item
        // with ascii 300 and ucode 8364 therefore fills entry 8364, and one with no usable code is
        // skipped. When a code appears twice, the later item replaces the earlier.
        if (ascii && ascii.as_llong(-1) >= 0 && ascii.as_llong(-1) <= 255)
            code = ascii.as_llong(-1);
        else if (const pugi::xml_attribute ucode = item.attribute("ucode"))
            code = ucode.as_llong(-1);
        if (code < 0 || code > 65535) continue;
        TFontGlyph g;
        g.Top = item.attribute("top").as_int(0);
        g.X = item.attribute("x").as_int(0);
        g.Y = item.attribute("y").as_int(0);
        g.Width = item.attribute("width").as_int(0);
        g.Height = item.attribute("height").as_int(0);
        g.Leading = item.attribute("leading").as_int(0);
        g.Trailing = item.attribute("trailing").as_int(0);
        if (g.X < 0 || g.Y < 0 || g.Width < 0 || g.Height < 0) {
            WriteLog("Font descriptor of " + Name + " has a broken glyph " + std::to_string(code), 0);
            return false;
        }
        glyphs[static_cast<std::size_t>(code)] = g;
    }
    Glyphs = std::move(glyphs);
    LineWidth = width;
    LineHeight = height;
    return true;
}

platform::Image* TAsphyreFont::FontImage() const {
    if (!Owner || !Owner->Images || ImageIndex < 0) return nullptr;
    return Owner->Images->Item(ImageIndex);
}

// The pen runs from x in device pixels, and each character moves it on. The style stack must hold
// at least one style, or glyphs only advance the pen like spaces.
void TAsphyreFont::TextOut(double x, double y, const std::string& utf8, int blend) {
    platform::Image* image = FontImage();
    if (!image || !Owner->Canvas) return;
    const std::u32string text = DecodeUtf8(utf8);
    double pen = x;
    const double sx = ScaleX, sy = ScaleY;
    for (std::size_t i = 0; i < text.size();) {
        std::string tag;
        if (const std::size_t length = ParseTag(text, i, tag)) {
            if (tag == "/") {
                // The bottom entry is the text's base style and stays, so surplus closing tags do
                // no harm to the colours. An unknown tag changes nothing but is still swallowed.
                if (StyleStack.size() > 1) StyleStack.pop_back();
            } else if (const TFontStyle* style = Owner->FindStyle(tag)) {
                StyleStack.push_back(*style);
            }
            i += length;
            continue;
        }
        int shift = 0;
        if (const std::size_t length = ParsePenShift(text, i, shift)) {
            pen += shift * CurrentScaleX();
            i += length;
            continue;
        }
        const char32_t c = text[i++];
        const TFontGlyph* g = c < 65536 ? &Glyphs[c] : nullptr;
        if (!g || g->Width <= 0 || g->Height <= 0 || StyleStack.empty()) {
            pen += SpaceWidth * sx;
            continue;
        }
        // With leading 1, width 8, trailing 1, spacing -1 and scale 1, the quad starts one pixel
        // right of the pen and the pen moves 9 in all.
        pen += g->Leading * sx;
        const TFontStyle& style = StyleStack.back();
        const platform::Color top = StyleColorAt(style, static_cast<double>(g->Top) / LineHeight);
        const platform::Color bottom =
            StyleColorAt(style, static_cast<double>(g->Top + g->Height) / LineHeight);
        const float left = static_cast<float>(pen), right = static_cast<float>(pen + g->Width * sx);
        const float qTop = static_cast<float>(y + g->Top * sy),
                    qBottom = static_cast<float>(y + (g->Top + g->Height) * sy);
        const platform::Quad quad{{{left, qTop}, {right, qTop}, {right, qBottom}, {left, qBottom}}};
        platform::PatternRect rect;
        rect.srcX = static_cast<float>(g->X);
        rect.srcY = static_cast<float>(g->Y);
        rect.srcW = static_cast<float>(g->Width);
        rect.srcH = static_cast<float>(g->Height);
        // The colours follow the quad's corner order, so the two upper corners come first.
        Owner->Canvas->TexMap(image, quad, {top, top, bottom, bottom}, rect, blend);
        pen += (g->Width + g->Trailing + Spacing) * sx;
    }
}

// Measures without drawing or touching the style stack. The height is one scaled line even for
// empty text.
TTextExtent TAsphyreFont::TextExtent(const std::string& utf8) const {
    const std::u32string text = DecodeUtf8(utf8);
    double width = 0;
    bool anyGlyph = false;
    for (std::size_t i = 0; i < text.size();) {
        std::string tag;
        if (const std::size_t length = ParseTag(text, i, tag)) {
            i += length;
            continue;
        }
        int shift = 0;
        if (const std::size_t length = ParsePenShift(text, i, shift)) {
            width += shift;
            i += length;
            continue;
        }
        const char32_t c = text[i++];
        const TFontGlyph* g = c < 65536 ? &Glyphs[c] : nullptr;
        if (!g || g->Width <= 0 || g->Height <= 0) {
            width += SpaceWidth * ScaleX;
            continue;
        }
        width += (g->Width + g->Leading + g->Trailing + Spacing) * ScaleX;
        anyGlyph = true;
    }
    // Spacing belongs between glyphs, so one is taken off again. Two glyphs 8 wide with spacing -1
    // and no leading or trailing add up to 14, and this makes it 15.
    if (anyGlyph) width -= Spacing * ScaleX;
    return {width, LineHeight * static_cast<double>(ScaleY)};
}

void TAsphyreFont::DrawTextColor(const std::string& text, platform::Color colour, double x, double y,
                                 bool centred) {
    // Centred text is snapped to whole pixels here, which DrawTextEx does not do: a text 15 wide
    // centred on 100 starts at 92.5, rounded to 93. The flag is then cleared so that the text is
    // not centred a second time.
    if (centred) {
        const TTextExtent e = TextExtent(text);
        x = std::lround(x - e.Width / 2);
        y = std::lround(y - e.Height / 2);
        centred = false;
    }
    DrawTextEx(text, colour, x, y, colour, 0, false);
}

void TAsphyreFont::DrawTextEx(const std::string& text, platform::Color top, double x, double y,
                              platform::Color bottom, int /*value*/, bool centred) {
    if (centred) {
        const TTextExtent e = TextExtent(text);
        x -= e.Width / 2;
        y -= e.Height / 2;
    }
    // Starting from an empty stack keeps styles from earlier text out, and the clear after drawing
    // drops those whose tags were left open.
    StyleStack.clear();
    StyleStack.push_back(MakeFontStyle(top, bottom));
    TextOut(x - CurrentXOffset() * CurrentScaleX(), y - CurrentYOffset() * CurrentScaleY(), text,
            platform::kBlendNormal);
    StyleStack.clear();
}

void TAsphyreFont::DrawLines(const std::vector<std::string>& lines, double step, double x, double y,
                             platform::Color top, platform::Color bottom, int value, bool centred) {
    // Each line goes through DrawTextEx by itself, so a style opened in one line does not carry
    // into the next, and centring uses that line's own width.
    for (std::size_t i = 0; i < lines.size(); ++i)
        DrawTextEx(lines[i], top, x, y + static_cast<double>(i) * step * CurrentScaleY(), bottom, value,
                   centred);
}

void TAsphyreFont::DrawLinesClipped(const std::vector<std::string>& lines, double step, double x, double y,
                                    platform::Color top, platform::Color bottom, int value, bool centred,
                                    double clipTop, double clipBottom) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double lineY = y + static_cast<double>(i) * step * CurrentScaleY();
        // Only the line's y is tested, not its height: a line starting just above clipBottom is
        // drawn whole and may reach past it.
        if (lineY < clipTop || lineY > clipBottom) continue;
        DrawTextEx(lines[i], top, x, lineY, bottom, value, centred);
    }
}

TAsphyreFont* TAsphyreFonts::Find(const std::string& name) const {
    const std::string folded = Fold(name);
    for (const auto& font : items_)
        if (Fold(font->Name) == folded) return font.get();
    return nullptr;
}

int TAsphyreFonts::LoadFont(const std::string& link, const std::string& imageName) {
    // The image is checked first, so no archive is opened for a font that could not be drawn.
    if (!Images || Images->IndexOf(imageName) < 0) {
        WriteLog("Font image " + imageName + " is missing", 0);
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadLinkedRecord(link, bytes)) return -1;
    return LoadFontFrom(bytes, imageName);
}

int TAsphyreFonts::LoadFontFrom(std::span<const std::uint8_t> descriptor, const std::string& imageName) {
    if (!Images) return -1;
    const int image = Images->IndexOf(imageName);
    if (image < 0) {
        WriteLog("Font image " + imageName + " is missing", 0);
        return -1;
    }
    const int index = Add();
    TAsphyreFont* font = Item(index);
    // The name is set before the descriptor is read because ReadDescriptor puts it in its log
    // lines.
    font->Name = imageName;
    if (!font->ReadDescriptor(descriptor)) {
        // The failed font is the last one, so removing it shifts no other font's index.
        Remove(index);
        return -1;
    }
    font->ImageIndex = image;
    return index;
}

int TAsphyreFonts::Add() {
    // Fonts are held by pointer, so their addresses survive the list growing; each keeps a pointer
    // back to this collection, which must outlive it.
    items_.push_back(std::make_unique<TAsphyreFont>(this));
    return Count() - 1;
}

void TAsphyreFonts::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    // Destroys the font and moves every later one down by one, so indices above this one change.
    items_.erase(items_.begin() + index);
}

void TAsphyreFonts::Clear() {
    items_.clear();
}

TAsphyreFont* TAsphyreFonts::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

void TAsphyreFonts::AddStyle(const std::string& name, const TFontStyle& style) {
    styles_.push_back({Fold(name.substr(0, 255)), style});
    // Sorting waits for the next FindStyle, so adding many styles costs one sort.
    stylesSorted_ = false;
}

const TFontStyle* TAsphyreFonts::FindStyle(const std::string& name) {
    if (styles_.empty()) return nullptr;
    if (!stylesSorted_) {
        // A stable sort keeps equal names in the order they were added and lower_bound finds the
        // first of them, so the earliest style wins. The returned pointer points into the list and
        // may not survive another AddStyle; TextOut copies the style at once.
        std::stable_sort(styles_.begin(), styles_.end(),
                         [](const NamedStyle& a, const NamedStyle& b) { return a.name < b.name; });
        stylesSorted_ = true;
    }
    const std::string key = Fold(name);
    const auto it = std::lower_bound(styles_.begin(), styles_.end(), key,
                                     [](const NamedStyle& s, const std::string& k) { return s.name < k; });
    return it != styles_.end() && it->name == key ? &it->style : nullptr;
}

TTextExtent GetTextExtent(const TAsphyreFont* font, const std::string& text) {
    return font ? font->TextExtent(text) : TTextExtent{};
}

bool ReadLinkedRecord(const std::string& link, std::vector<std::uint8_t>& bytes) {
    const auto bar = link.find(" | ");
    if (bar == std::string::npos) {
        WriteLog("Bad resource link: " + link, 0);
        return false;
    }
    // The separator is three characters long, hence bar + 3; only the first one splits, so the key
    // may itself contain " | ".
    const std::string file = link.substr(0, bar), key = link.substr(bar + 3);
    platform::Archive archive(platform::kArchiveMagic);
    archive.OpenMode = platform::opReadOnly;
    archive.SetFileName(platform::ResolveGamePath(file));
    if (!archive.Update() || !archive.ReadStream(key, bytes)) {
        WriteLog("Unable to read " + key + " from " + file, 0);
        return false;
    }
    return true;
}
