#pragma once
// The player's profiles.

// The player's record (the level clock so far).
struct TPlayer {
    int LevelTime = 0; // tenths of a second
};
extern TPlayer Player;

void ListProfiles();
void AnimateShownScore();
