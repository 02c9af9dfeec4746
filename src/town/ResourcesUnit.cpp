/*
 * Takes a resource kind and amount and returns without storing either.
 */
#include "town/ResourcesUnit.h"

void AddResource(int, int) {}
