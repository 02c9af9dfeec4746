#pragma once
// The scroll message box, its answers and the notice text.

class TSprite;

struct TASTextMessage;

// Opens the box with the text, its buttons (kind 1 Continue, 2 Yes and No, 3 Yes and Later, 4 Yes and
// No) and the message id whose answer the box carries out.
void ShowMessageScroll(const TASTextMessage& text, int kind, int messageId);
bool MessageScrollOpen();
// The message box shows this message and stands idle (its state 4).
bool MessageScrollIdleWith(int messageId);
void UpdateMessageScroll();
void DrawMessageScroll();
void DrawNoticeText();

void CloseMessageScroll();
void MessageButtonClick(TSprite* sprite);
