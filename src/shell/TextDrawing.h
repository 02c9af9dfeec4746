#pragma once
// One line of text in a game font, as the loading screen and the message box draw it. The font unit
// installs the drawer; until it does (or while the font is missing) nothing is drawn.
#include "platform/Color.h"
#include "platform/Draw2D.h"

#include <functional>
#include <string>

struct TGameTextLine {
    std::string Font;
    std::string Text;
    double X = 0, Y = 0; // virtual pixels: the left edge (or the centre) and the top of the line
    double Scale = 1.0;
    platform::Color Top = 0, Bottom = 0; // the two colours of the top-to-bottom gradient
    bool Centred = false;
    int Blend = platform::kBlendNormal;
};

extern std::function<void(const TGameTextLine&)> DrawGameTextHook;

inline void DrawGameText(const TGameTextLine& line) {
    if (DrawGameTextHook) DrawGameTextHook(line);
}
