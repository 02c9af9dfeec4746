#include "shell/MessagesUnit.h"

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
