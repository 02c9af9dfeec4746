#pragma once
// The scroll message box, its answers and the notice text.

bool MessageScrollOpen();
void UpdateMessageScroll();
void DrawMessageScroll();
void DrawNoticeText();
