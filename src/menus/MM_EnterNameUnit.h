#pragma once
// The name entry.

#include <string>
class TSprite;

void DrawEnterName();

void EnterNameScene(int kind, bool cancelEnabled);
void HandleEnterNameButton(TSprite* sprite);
void CancelEnterName();
bool EnterNameSceneExists();
bool EnterNameCancelEnabled();
bool EnterNameOkExists();
bool EnterNameOkEnabled();
void SetEnterNameOkEnabled(bool enabled);
double EnterNameTextWidth(const std::string& text);
