#pragma once
// The four resource kinds of the town.

void AddResource(int kind, int amount);
