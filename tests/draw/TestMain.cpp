// The drawing tests make databases whose fonts read "fontext" nodes: the
// drawing library's node kinds are handed over before any test runs, as the
// application does at start-up.

#include "engine/db/DBKinds.h"
#include "engine/draw/DBDrawPlate.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
	::testing::InitGoogleTest(&argc, argv);
	static constexpr vorn::PFN_RegisterDBNodeKinds s_apfnDraw[] = {vorn::RegisterDrawNodeKinds};
	vorn::SetDBKindRegistrations(s_apfnDraw, 1);
	return RUN_ALL_TESTS();
}
