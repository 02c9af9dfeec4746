#pragma once
// The name entry.

#include <string>
class TSprite;

// Kind 1 builds the panel (its Cancel button enabled or not), kind 2 tears it down.
void EnterNameScene(int kind, bool cancelEnabled);
void DrawEnterName();

void HandleEnterNameButton(TSprite* sprite);
void CancelEnterName();
bool EnterNameSceneExists();
bool EnterNameCancelEnabled();
bool EnterNameOkExists();
bool EnterNameOkEnabled();
void SetEnterNameOkEnabled(bool enabled);
double EnterNameTextWidth(const std::string& text);
