/*
 * ParticleManager.h: CParticleManager, the engine's particle manager. The
 * engine application makes it after the audio manager and destroys it first
 * at shutdown; the particle systems it will run arrive with the world's
 * effects.
 */
#pragma once

namespace vorn {

class CParticleManager {};

} // namespace vorn
