#pragma once
// The tile faces: six face sets rendered from the installed tile art (librsvg) onto their own tile
// bodies, as strips "/dices_layout_1".."/dices_layout_6" of 52 patterns: 0..41 the faces of kinds
// 1..42, 42 the gold tile, 43 the tile's back, 44..51 the bonus tiles 1..8.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace datagen {

// The keys of a tileset's ".desktop" file that place a face on its body (design pixels).
struct TilesetMetrics {
    std::string fileName;
    double tileWidth = 30, tileHeight = 50;
    double faceWidth = 30, faceHeight = 50;
    double levelOffsetX = 10, levelOffsetY = 10;
};
// Only the group [KMahjonggTileset] counts; a missing key keeps its default.
TilesetMetrics ParseTilesetDesktop(const std::string& text);

inline constexpr int kTilePattern = 128;  // a pattern is 128 x 128 pixels, drawn at scale 0.52
inline constexpr double kTileFaceX = 13;  // the face's left edge (the hit box starts 7 screen pixels in)
inline constexpr double kTileFaceW = 84;  // 44 screen pixels between neighbours, less a hair of gap
inline constexpr double kTileFaceH = 111; // 58 screen pixels between rows
inline constexpr int kTileFrames = 52;
inline constexpr int kTileSets = 6;

// The tileset of face set n (1..6), by its file name without extension.
const char* TilesetName(int set);
// The element id of the face of kind 1..42.
std::string FaceElement(int kind);
// The folder of the installed tile art (empty when none is found).
std::filesystem::path TilesetFolder();

// The 52 patterns of one face set, B,G,R,A, one after another; empty (with a message) on failure.
std::vector<std::uint8_t> RenderTileStrip(const std::filesystem::path& folder, int set);

} // namespace datagen
