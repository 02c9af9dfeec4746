#pragma once
// The text records and their loader.

void LoadTexts();
