#include "town/ShopUnit.h"

void UpdateShopParticles() {}
void DrawShop() {}
