#pragma once
// The player's profiles.

void ListProfiles();
void AnimateShownScore();
