#pragma once
// Particle systems and the eight particle managers.

void CreateParticleManagers();
void UpdateParticleManager(int manager, double timeStep);
void DrawParticleManager(int manager);
