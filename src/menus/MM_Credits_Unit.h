/*
 * Declares the credits functions, with TSprite known only by name.
 */
#pragma once
// The credits.

class TSprite;

void UpdateCredits();
void DrawCredits();

void CreditsScene(int kind, int fromStory);
void HandleCreditsButton(TSprite* sprite);
void LeaveCredits();
