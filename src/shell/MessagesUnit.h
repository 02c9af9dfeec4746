#pragma once
// The scroll message box, its answers and the notice text.

class TSprite;

bool MessageScrollOpen();
void UpdateMessageScroll();
void DrawMessageScroll();
void DrawNoticeText();

void CloseMessageScroll();
void MessageButtonClick(TSprite* sprite);
