#include "shell/XParticles.h"

void CreateParticleManagers() {}
void UpdateParticleManager(int manager, double timeStep) {
    (void)manager;
    (void)timeStep;
}
void DrawParticleManager(int manager) {
    (void)manager;
}
