#pragma once
// The name entry.

// Kind 1 builds the panel (its Cancel button enabled or not), kind 2 tears it down.
void EnterNameScene(int kind, bool cancelEnabled);
void DrawEnterName();
