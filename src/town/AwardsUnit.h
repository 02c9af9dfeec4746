#pragma once
// The awards and their popups.

void EvaluateAwards();
void DrawAwards();
void DrawNewAwardPopups();
