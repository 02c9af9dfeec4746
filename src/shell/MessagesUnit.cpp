#include "shell/MessagesUnit.h"

bool MessageScrollOpen() {
    return false;
}
void UpdateMessageScroll() {}
void DrawMessageScroll() {}
void DrawNoticeText() {}
bool MessageScrollIdleWith(int) {
    return false;
}
