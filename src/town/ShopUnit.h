#pragma once
// The bonus gallery.

void UpdateShopParticles();
void DrawShop();
