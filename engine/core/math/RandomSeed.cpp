/*
 * Holds the process-wide random state, created zeroed on first use.
 */
#include "engine/core/math/RandomSeed.h"

namespace vorn {

SRandomSeed& SRandomSeed::Get() {
	static SRandomSeed s_Seed;
	return s_Seed;
}

} // namespace vorn
