/*
 * Gives the update, draw, scene and mouse functions empty bodies.
 */
#include "town/ShopUnit.h"

void UpdateShopParticles() {}
void DrawShop() {}

void ShopScene(int) {}
void ShopCursorOver(TSprite*) {}
void ShopMouseUp() {}
