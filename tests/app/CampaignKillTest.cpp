// A campaign run killed at any moment (SIGKILL: no exit save, the cloud's
// store cut off mid-work) leaves the next run the newest save it completed,
// whether the local pair or a cloud copy holds it.
#include "engine/core/io/MemoryStream.h"
#include "game/app/save/SaveMeta.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vorn {
namespace {

// The round's place in a campaign's progress stamp.
constexpr unsigned kRoundShift = 31;

// The newest round a completed save in the documents folder holds: a meta
// file is written only once its save file is whole, and a cloud copy takes
// its name only once all of it is stored. -1: none.
long long NewestCompletedRound(const std::string& documents) {
	long long newest = -1;
	for (const char* meta : {"/TQV_camp.console_A.meta", "/TQV_camp.console_B.meta"}) {
		const std::string bytes = CTempRoots::Read(documents + meta);
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		SSaveMeta record;
		if (!bytes.empty() && record.Read(&stream))
			newest = std::max(newest, static_cast<long long>(record.m_uiProgress >> kRoundShift));
	}
	const std::regex copy("TQV_camp\\.console\\.([0-9]+)\\.[0-9a-f]{8}\\.sg");
	std::error_code ec;
	for (const auto& entry : std::filesystem::directory_iterator(documents + "/cloud", ec)) {
		std::smatch m;
		const std::string name = entry.path().filename().string();
		if (std::regex_match(name, m, copy))
			newest = std::max(newest, static_cast<long long>(std::stoull(m[1]) >> kRoundShift));
	}
	return newest;
}

// How often the output holds the text.
int CountOf(const std::string& output, const std::string& text) {
	int count = 0;
	for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
		++count;
	return count;
}

// Runs vorn with the arguments and kills it a moment (delayMs) after what
// it printed satisfies the test; what it printed until then.
std::string RunKilledWhen(
	const std::vector<std::string>& arguments, const std::function<bool(const std::string&)>& due, int delayMs) {
	const std::string program = test::BuildFolder() + "vorn";
	std::vector<char*> argv {const_cast<char*>(program.c_str())};
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	int out[2];
	if (pipe(out) != 0)
		return "no pipe";
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, out[1], 1);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addclose(&actions, out[0]);
	posix_spawn_file_actions_addclose(&actions, out[1]);
	pid_t pid = 0;
	const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(out[1]);
	std::string output;
	bool killed = false;
	char block[4096];
	for (ssize_t n; spawned == 0 && (n = read(out[0], block, sizeof(block))) > 0;) {
		output.append(block, size_t(n));
		if (!killed && due(output)) {
			std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
			kill(pid, SIGKILL);
			killed = true;
		}
	}
	close(out[0]);
	int status = 0;
	if (spawned == 0)
		waitpid(pid, &status, 0);
	return output;
}

// Killed a moment after it printed the given number of completed rounds.
std::string RunKilled(const std::vector<std::string>& arguments, int rounds, int delayMs) {
	return RunKilledWhen(
		arguments, [rounds](const std::string& output) { return CountOf(output, "round: round complete") >= rounds; },
		delayMs);
}

// The value on the key's n-th line (from 1) whose line end was printed;
// empty while there is none.
std::string NthValueOf(const std::string& output, const std::string& key, int n) {
	const std::string head = key + " = ";
	size_t at = std::string::npos;
	for (int i = 0; i < n; ++i) {
		at = output.find(head, at == std::string::npos ? 0 : at + 1);
		if (at == std::string::npos)
			return std::string();
	}
	const size_t start = at + head.size();
	const size_t end = output.find_first_of("\r\n", start);
	return end == std::string::npos ? std::string() : output.substr(start, end - start);
}

// Killed at a few dozen points of its rounds and saves (eight a chain, the
// chains' points apart), each next run of the campaign resumes at least at
// the round of the last save that completed.
class CampaignKill : public ::testing::TestWithParam<int> {};

TEST_P(CampaignKill, EachResumeStartsAtTheNewestSaveTheKilledRunCompleted) {
	const int chain = GetParam();
	CTempRoots roots;
	ASSERT_EQ(test::RunVornIn(roots, "--campaign easy").exitCode, 0);
	std::vector<std::string> arguments {"--documents", roots.Documents(), "--size", "160x120", "--resume", "console",
		"--exec", "ls gamestate.campaign.simulation"};
	for (int i = 0; i < 6; ++i)
		for (const char* line : {"sim round", "game_save"})
			arguments.insert(arguments.end(), {"--exec", line});
	for (int kill = 0; kill < 8; ++kill) {
		const long long completed = NewestCompletedRound(roots.Documents());
		ASSERT_GE(completed, 0) << "kill " << kill;
		// The kill falls on or after the save of the round just printed, or
		// between the later lines.
		const int point = kill * 3 + chain;
		const std::string output = RunKilled(arguments, 1 + point % 5, (point * 7) % 20);
		const std::string round = test::ValueOf(output, "uint round_progress");
		ASSERT_FALSE(round.empty()) << "kill " << kill << ": no campaign resumed\n" << output;
		EXPECT_GE(std::stoll(round), completed) << "kill " << kill << "\n" << output;
	}
}

INSTANTIATE_TEST_SUITE_P(Chains, CampaignKill, ::testing::Values(0, 1, 2));

// Each save the console asks for is on the disk by the time the next line
// runs, though the cloud may still store the copy of the save before it:
// killed at once after the line that follows the k-th "game_save", the next
// run resumes the round the killed run listed there.
TEST(CampaignKillAfterSave, EachResumeLoadsTheRoundOfTheLastSaveTheKilledRunCompleted) {
	CTempRoots roots;
	ASSERT_EQ(test::RunVornIn(roots, "--campaign easy").exitCode, 0);
	std::vector<std::string> arguments {"--documents", roots.Documents(), "--size", "160x120", "--resume", "console"};
	for (int i = 0; i < 8; ++i)
		for (const char* line : {"sim round", "game_save", "ls gamestate.campaign.simulation"})
			arguments.insert(arguments.end(), {"--exec", line});
	const std::string key = "uint round_progress";
	for (int kill = 1; kill <= 8; ++kill) {
		const std::string output = RunKilledWhen(
			arguments, [&](const std::string& text) { return !NthValueOf(text, key, kill).empty(); }, 0);
		const std::string reported = NthValueOf(output, key, kill);
		ASSERT_FALSE(reported.empty()) << "kill " << kill << "\n" << output;
		const std::string resumed =
			test::ValueOf(test::RunVornIn(roots, "--size 160x120 --resume console --exec \"ls gamestate.campaign.simulation\"")
							  .output,
				key);
		EXPECT_EQ(resumed, reported) << "kill " << kill;
	}
}

} // namespace
} // namespace vorn
