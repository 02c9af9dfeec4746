#pragma once
// The layout notation of data/levels/*.lay and its compiler into boards and level files.
//
//   level loc00_lvl0        a story level: Data/Levels/loc00_lvl0.ini
//   free 7                  a free-play board: Data/Levels/fg/fg7.ini
//   gold 150 / silver 230   time limits in seconds (else from the tile count)
//   reward 1 20 30          resource kind, silver count, gold count (else from the building costs)
//   bonus 1 2               a panel slot: bonus number and tiles to place (else from the unlocks)
//   kinds 1-10 32 36        the tile kinds (else from the level's place in the story)
//   faces 2                 the tile-face set (else by episode)
//   layer 11 9              a new layer drawn as a picture in tile steps, its top-left tile at
//   |X.X.X                  column 11, row 9; a row's tiles lie two columns apart and rows two rows
//   |>X.X                   apart; '>' shifts a row one column right; X a tile, G gold, 1-8 a bonus tile
//   lid / hlid / vlid / cap / copy   a new layer laid on the one below: on every 2x2 block (+1,+1), on
//                           every horizontal pair (+1,0), on every vertical pair (0,+1), on every tile
//                           with all four neighbours (0,0), on every tile (0,0)
//   end
#include "mahjong/MahjongGameUnit.h"

#include <optional>
#include <string>
#include <vector>

namespace datagen {

struct LevelLayout {
    std::string name; // loc00_lvl0 or fg7
    bool freePlay = false;
    int location = -1; // story levels: location 0..17 and level 0..3, from the name
    int level = -1;
    std::optional<int> gold, silver, faces;
    std::optional<std::array<int, 3>> reward;
    std::vector<TLevelBonusSlot> bonus;
    bool bonusGiven = false;
    std::vector<int> kinds;
    TMapClass map;
    int sourceLine = 0;
};

// Parses one source text; errors name the file and line.
std::vector<LevelLayout> ParseLayouts(const std::string& text, const std::string& fileName,
                                      std::vector<std::string>& errors);

// Fills what the source left out from the layout's place in the story.
void CompleteLayout(LevelLayout& layout);

// The level file's text (CRLF lines, keys in the game's reading order).
std::string LevelFileText(const LevelLayout& layout);

// Structural rules: anchors inside the grid and on screen, no overlaps, even counts, gold pair, the
// tutorial's fixtures. Returns the faults found.
std::vector<std::string> CheckLayout(const LevelLayout& layout);

} // namespace datagen
