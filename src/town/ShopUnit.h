/*
 * Declares free functions that need TSprite only as a pointer.
 */
#pragma once
// The bonus gallery.

class TSprite;

void UpdateShopParticles();
void DrawShop();

void ShopScene(int kind);
void ShopCursorOver(TSprite* sprite);
void ShopMouseUp();
