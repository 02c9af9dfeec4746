#pragma once
// The free-play result scroll.

bool FreeGameResultOpen();
void UpdateFreeGameResult();
void DrawFreeGameResult();

void DestroyFreeGameResult();
void ClickFreeGameResult();
