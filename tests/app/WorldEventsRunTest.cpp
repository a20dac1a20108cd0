// A clip event of the base camp run through the program: the application
// keeps the world map's world alive beside the base camp's, and the
// interface makes an empty one of its own, yet the gate's event runs its
// reactions ("/game_events.gate_clank": a console line, a sound, sparks)
// once, in the base camp's world.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

size_t Count(const std::string& text, const std::string& what) {
	size_t n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
		++n;
	return n;
}

TEST(WorldEventsRun, TheGatesClankRunsOnceWhateverWorldsAreAlive) {
	const test::SRun run = test::RunVorn("--campaign easy --frames 150 2>&1",
		"go Basecamp\\nanim_event gate open 15 gate_clank\\nanim gate open\\n");
	EXPECT_EQ(run.exitCode, 0) << run.output;
	EXPECT_EQ(Count(run.output, "gate clank"), 1u) << run.output;
}

} // namespace
} // namespace vorn
