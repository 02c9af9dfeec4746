#pragma once
// The name entry.

void DrawEnterName();
