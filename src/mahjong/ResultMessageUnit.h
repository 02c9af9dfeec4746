#pragma once
// The level result scroll.

bool ResultMessageOpen();
void UpdateResultMessage();
void DrawResultMessage();

void ClickResultMessage();
