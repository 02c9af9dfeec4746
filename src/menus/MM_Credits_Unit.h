#pragma once
// The credits.

void UpdateCredits();
void DrawCredits();
