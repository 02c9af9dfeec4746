#include "shell/MessagesUnit.h"

void ShowMessageScroll(const TASTextMessage&, int, int) {}
bool MessageScrollOpen() {
    return false;
}
void UpdateMessageScroll() {}
void DrawMessageScroll() {}
void DrawNoticeText() {}
bool MessageScrollIdleWith(int) {
    return false;
}
