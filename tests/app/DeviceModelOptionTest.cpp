// The program's --model and --tablet options: a tester makes the program
// identify any device of the table, and the device id it keeps.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using vorn::CTempRoots;
using vorn::test::Quoted;
using vorn::test::RunVorn;
using vorn::test::SRun;

namespace {

// The line after the self test.
std::string SecondLine(const std::string& output) {
	const size_t first = output.find('\n');
	if (first == std::string::npos)
		return std::string();
	return output.substr(first + 1, output.find('\n', first + 1) - first - 1);
}

} // namespace

TEST(DeviceModelOption, TheProgramIdentifiesTheNamedModel) {
	struct SCase {
		const char* pszArguments;
		const char* pszLine;
	};
	const SCase cases[] = {
		{"--model iPad11,3", "vorn: device iPad11,3, family ipadair2019, model number 36, 3D scale 0.5 x 1"},
		{"--model iPhone9,2", "vorn: device iPhone9,2, family iphone7+, model number 14, 3D scale 0.694792 x 0.694444"},
		{"--model x86_64", "vorn: device x86_64, family unknown, model number 21, 3D scale 0.5 x 1"},
		{"--model x86_64 --tablet", "vorn: device x86_64, family unknown, model number 37, 3D scale 0.5 x 1"},
	};
	for (const SCase& c : cases) {
		const SRun run = RunVorn(c.pszArguments);
		EXPECT_EQ(run.exitCode, 0) << c.pszArguments;
		EXPECT_EQ(run.output.rfind("vorn: engine self test passed\n", 0), 0u) << run.output;
		EXPECT_EQ(SecondLine(run.output), c.pszLine);
	}
	// Without the option the output has no such line.
	EXPECT_EQ(RunVorn("--exec 'ls /nosuch'").output.find("vorn: device"), std::string::npos);
}

TEST(DeviceModelOption, TheDeviceIdIsMadeOnceAndKeptWithTheDocuments) {
	CTempRoots roots;
	const std::string arguments = "--documents " + Quoted(roots.Documents()) + " --exec help";
	ASSERT_EQ(RunVorn(arguments).exitCode, 0);
	const std::string folder = roots.Documents() + "/.defaults";
	ASSERT_TRUE(std::filesystem::is_directory(folder));
	// Beside the id, the cloud's writer tag: 8 hex digits, never the id.
	std::string first;
	std::string tag;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		(CTempRoots::Read(entry.path().string()).size() == 8 ? tag : first) = CTempRoots::Read(entry.path().string());
	EXPECT_EQ(first.size(), 36u);
	EXPECT_EQ(tag.size(), 8u);
	const SRun again = RunVorn(arguments + " --model x86_64");
	ASSERT_EQ(again.exitCode, 0);
	EXPECT_EQ(again.output.find(first), std::string::npos); // personal: never printed
	int files = 0;
	for (const auto& entry : std::filesystem::directory_iterator(folder)) {
		const std::string kept = CTempRoots::Read(entry.path().string());
		EXPECT_TRUE(kept == first || kept == tag) << kept;
		++files;
	}
	EXPECT_EQ(files, 2);
}
