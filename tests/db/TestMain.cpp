// The database tests run with the application's table of node-kind
// registrations, handed over before any test makes a database, as the
// application does at start-up.

#include "game/app/EngineKinds.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
	::testing::InitGoogleTest(&argc, argv);
	vorn::InstallEngineNodeKinds();
	return RUN_ALL_TESTS();
}
