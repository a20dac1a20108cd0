/*
 * SimRandom.h: where the campaign's random draws come from: which event a
 * world-map deck deals, where a place lies, which recruits come, how an
 * operative's round turns out. By default that is the process-wide math
 * device (GetMathDevice), which the world's looks draw from too, so what a
 * campaign deals depends on how many frames ran before. A fixed seed (the
 * program's --seed) gives the campaign a generator of its own, seeded anew
 * with it whenever a new campaign begins: the same seed deals the same
 * campaign. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CMathDevice;

// Fixes the seed of every new campaign from now on.
void SetCampaignSeed(UI32 seed);
// Back to the process-wide device (tests).
void ClearCampaignSeed();
bool HasCampaignSeed();
// The generator the campaign draws from: its own with a fixed seed, else
// the process-wide device.
CMathDevice* CampaignRandom();
// A new campaign begins: with a fixed seed its generator starts from it.
void RestartCampaignRandom();

} // namespace vorn
