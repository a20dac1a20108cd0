// What the program holds over a long run: a console campaign plays the base
// camp, then the world map with the squad travelling, for two thousand
// frames each after a warm-up, and its resident memory ends each stretch about
// where it began. Nothing is asserted on time: the lines run one a frame on
// the fixed step, and the memory is read when the run prints a mark.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace vorn {
namespace {

// Frames a stage runs before its first reading: its models, textures and
// the driver's shader variants are made by then, and the allocators have
// settled (with the game's own programs the camp still moved its reading
// by a few hundred KiB either way until about frame 1 000).
constexpr int kWarmFrames = 1000;
// The allocators' bookkeeping moves a reading by some hundred KiB either
// way, and an arena grows in steps of 512 KiB: over a thousand frames two
// steps in one stretch (seen once in a loaded test run, 964 KiB where the
// stretches before and after held some 100 KiB) passed the bound. Two
// thousand frames leave room for them and still catch a grower of 1 KiB
// a frame.
constexpr int kMeasuredFrames = 2000;
// The growers this guards against held about 1 KiB a frame and more, and
// a frame that left this much behind would hold 160 MiB an hour.
constexpr long kHeldBytesPerFrame = 768;

// The resident memory of a process in bytes; -1 when it cannot be read.
long ResidentBytes(long pid) {
	std::ifstream status("/proc/" + std::to_string(pid) + "/status");
	std::string word;
	while (status >> word)
		if (word == "VmRSS:") {
			long kib = -1;
			status >> kib;
			return kib < 0 ? -1 : kib * 1024;
		}
	return -1;
}

// Runs vorn on the lines (one a frame) and reads its resident memory each
// time it prints a line starting with "held_": the readings by that line.
std::map<std::string, long> RunAndRead(const std::string& arguments, const std::string& lines, std::string& output) {
	CTempRoots home;
	const std::string script = home.Base() + "/lines.txt";
	CTempRoots::Write(script, lines);
	// The address sanitizer's own holdings would read as the program's: its
	// quarantine keeps freed blocks up to 256 MiB, and its record of
	// allocation stacks grows with every stack it has not seen.
	const char* asan = std::getenv("ASAN_OPTIONS");
	const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=0:malloc_context_size=0";
	// So would Mesa's rasterizer threads, whose scene memory rises and falls
	// by megabytes from frame to frame; on the main thread it stays still.
	// The shell prints its own process id and becomes vorn.
	const std::string command = "echo $$; XDG_DATA_HOME=" + test::Quoted(home.Base()) +
								" ASAN_OPTIONS=" + test::Quoted(options) + " LP_NUM_THREADS=0 exec " +
								test::Quoted(test::BuildFolder() + "vorn") + " " + arguments + " <" +
								test::Quoted(script) + " 2>&1";
	std::map<std::string, long> readings;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return readings;
	char line[4096];
	long pid = -1;
	if (std::fgets(line, sizeof line, pipe))
		pid = std::atol(line);
	while (std::fgets(line, sizeof line, pipe)) {
		output += line;
		const std::string text(line);
		if (text.compare(0, 5, "held_") == 0)
			readings[text.substr(0, text.find_first_of("\r\n"))] = ResidentBytes(pid);
	}
	const int status = pclose(pipe);
	output += "exit status " + std::to_string(status) + "\n";
	return readings;
}

std::string Frames(int count) { return std::string(size_t(count), '\n'); }

TEST(HeldMemory, TheBaseCampAndTheTravellingSquadsWorldMapHoldNoMoreOverTwoThousandFrames) {
	const std::string lines = Frames(kWarmFrames) + "echo held_camp_start\n" + Frames(kMeasuredFrames) +
							  "echo held_camp_end\n"
							  "sim deploy dp_0\nsim move_plan -660 -564\nsim move_start\n" +
							  Frames(kWarmFrames) + "echo held_map_start\n" + Frames(kMeasuredFrames) +
							  "echo held_map_end\n";
	std::string output;
	const std::map<std::string, long> held = RunAndRead("--size 32x24 --campaign easy", lines, output);
	ASSERT_NE(output.find("squad is now moving"), std::string::npos) << output;
	for (const char* stage : {"camp", "map"}) {
		SCOPED_TRACE(stage);
		const auto start = held.find(std::string("held_") + stage + "_start");
		const auto end = held.find(std::string("held_") + stage + "_end");
		ASSERT_TRUE(start != held.end() && end != held.end()) << output;
		ASSERT_GT(start->second, 0);
		ASSERT_GT(end->second, 0);
		EXPECT_LT(end->second - start->second, kHeldBytesPerFrame * kMeasuredFrames)
			<< "from " << start->second << " to " << end->second << " bytes";
	}
}

} // namespace
} // namespace vorn
