#include "shell/MessagesUnit.h"

void ShowMessageScroll(const TASTextMessage&, int, int) {}
bool MessageScrollOpen() {
    return false;
}
void UpdateMessageScroll() {}
void DrawMessageScroll() {}
void DrawNoticeText() {}

void CloseMessageScroll() {}
void MessageButtonClick(TSprite*) {}
bool MessageScrollIdleWith(int) {
    return false;
}
