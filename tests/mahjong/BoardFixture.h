#pragma once
// Small boards for the rule tests: tiles given as (column, row, layer, value).
#include "mahjong/MahjongGameUnit.h"

#include <initializer_list>

struct PlacedTile {
    int c, r, l, v;
};

inline TMapClass MakeBoard(int layers, std::initializer_list<PlacedTile> tiles) {
    TMapClass board(layers);
    for (const PlacedTile& t : tiles) board.Set(t.c, t.r, t.l, t.v);
    return board;
}
