#pragma once
// The scroll message box, its answers and the notice text.

class TSprite;

bool MessageScrollOpen();
// The message box shows this message and stands idle (its state 4).
bool MessageScrollIdleWith(int messageId);
void UpdateMessageScroll();
void DrawMessageScroll();
void DrawNoticeText();

void CloseMessageScroll();
void MessageButtonClick(TSprite* sprite);
