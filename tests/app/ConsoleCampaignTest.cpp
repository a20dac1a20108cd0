// The program's console mode as a person uses it: a campaign started, played
// on the frame loop, quit and resumed from the documents folder, started
// anew over an earlier one, its saves deleted; and the one-line errors of a
// bad start.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using vorn::CTempRoots;
using vorn::test::Quoted;
using vorn::test::RunVorn;
using vorn::test::SRun;

namespace {

SRun RunIn(const CTempRoots& roots, const std::string& arguments) {
	return RunVorn("--documents " + Quoted(roots.Documents()) + " " + arguments);
}

// The text after "key = " on the line that holds it.
std::string ValueOf(const std::string& output, const std::string& key) {
	const size_t at = output.find(key + " = ");
	if (at == std::string::npos)
		return std::string();
	const size_t start = at + key.size() + 3;
	return output.substr(start, output.find('\r', start) - start);
}

} // namespace

// A squad set moving travels while the frames run; the quit saves it where
// it stood and the resumed campaign finds it there, still moving.
TEST(ConsoleCampaign, ASquadTravelsOnTheFramesAndTheResumedCampaignFindsItMoved) {
	const std::string deploy = "--campaign easy --exec 'sim deploy dp_0' --exec 'sim move_plan -660 -564' "
							   "--exec 'sim move_start' --frames ";
	const std::string look = "--resume console --exec 'ls gamestate.campaign.simulation.squad'";
	CTempRoots still, travelled;
	ASSERT_EQ(RunIn(still, deploy + "0").exitCode, 0);
	const SRun travel = RunIn(travelled, deploy + "600");
	ASSERT_EQ(travel.exitCode, 0) << travel.output;
	// The road's distances draw a travel event on the way.
	EXPECT_NE(travel.output.find("[SIM] INFO: state: 3"), std::string::npos) << travel.output;

	const SRun before = RunIn(still, look);
	const SRun after = RunIn(travelled, look);
	ASSERT_EQ(after.exitCode, 0) << after.output;
	EXPECT_EQ(ValueOf(after.output, "bool moving"), "true") << after.output;
	const std::string from = ValueOf(before.output, "vec2 location");
	ASSERT_FALSE(from.empty()) << before.output;
	EXPECT_NE(ValueOf(after.output, "vec2 location"), from) << after.output;
}

// Funds added in one run are there in the next; a newer save cut anywhere
// falls back to the older one, which still resumes.
TEST(ConsoleCampaign, FundsSurviveARestartAndACutNewerSaveFallsBackToTheOlder) {
	CTempRoots roots;
	const SRun first = RunIn(roots, "--campaign easy --exec 'sim funds 100'");
	ASSERT_EQ(first.exitCode, 0) << first.output;
	EXPECT_NE(first.output.find("new total is 1100"), std::string::npos) << first.output;
	const SRun second = RunIn(roots, "--resume console --exec 'sim funds 50'");
	EXPECT_NE(second.output.find("added 50, new total is 1150"), std::string::npos) << second.output;

	// The second run's quit wrote the other file of the pair.
	const std::string older = roots.Documents() + "/TQV_camp.console_A.sav";
	const std::string newer = roots.Documents() + "/TQV_camp.console_B.sav";
	ASSERT_TRUE(std::filesystem::exists(older));
	const std::string whole = CTempRoots::Read(newer);
	ASSERT_GT(whole.size(), 64u);
	const std::string olderBytes = CTempRoots::Read(older);
	for (size_t cut : {size_t(0), size_t(1), size_t(7), whole.size() / 2, whole.size() - 1}) {
		CTempRoots::Write(newer, whole.substr(0, cut));
		CTempRoots::Write(older, olderBytes);
		const SRun resumed = RunIn(roots, "--resume console --exec 'sim funds 0'");
		EXPECT_EQ(resumed.exitCode, 0) << cut;
		EXPECT_NE(resumed.output.find("added 0, new total is 1100"), std::string::npos) << cut << "\n" << resumed.output;
		// The skipped file is named once.
		const std::string said = "AppSave: 'TQV_camp.console_B.sav' is damaged (";
		const size_t at = resumed.output.find(said);
		EXPECT_NE(at, std::string::npos) << cut << "\n" << resumed.output;
		EXPECT_EQ(resumed.output.find(said, at + 1), std::string::npos) << cut << "\n" << resumed.output;
	}
}

// The revision a save file holds, as the resumed campaign lists it.
std::string RevisionOf(const CTempRoots& roots, const char* file) {
	CTempRoots other;
	CTempRoots::Write(other.Documents() + "/TQV_camp.console_A.sav", CTempRoots::Read(roots.Documents() + "/" + file));
	return ValueOf(RunIn(other, "--resume console --exec 'ls gamestate.campaign'").output, "uint64 APPSAVE_REVISION");
}

// A second new campaign takes the place of the first: the pair holds the
// new one alone, which resumes, and nothing of the old one comes back.
TEST(ConsoleCampaign, ASecondNewCampaignReplacesTheFirstAndResumes) {
	CTempRoots roots;
	ASSERT_EQ(RunIn(roots, "--campaign easy --exec 'sim funds 100'").exitCode, 0);
	ASSERT_EQ(RunIn(roots, "--resume console --exec 'sim funds 100'").exitCode, 0); // both files of the pair
	const SRun second = RunIn(roots, "--campaign easy --exec 'sim funds 7' 2>&1");
	ASSERT_EQ(second.exitCode, 0) << second.output;
	EXPECT_NE(second.output.find("vorn: the new campaign replaces the saved campaign 'console'\n"), std::string::npos)
		<< second.output;
	EXPECT_NE(second.output.find("new total is 1007"), std::string::npos) << second.output;

	const SRun resumed = RunIn(roots, "--resume console --exec 'sim funds 0'");
	ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
	EXPECT_NE(resumed.output.find("added 0, new total is 1007"), std::string::npos) << resumed.output;
	EXPECT_EQ(RevisionOf(roots, "TQV_camp.console_A.sav"), "1");
	EXPECT_EQ(RevisionOf(roots, "TQV_camp.console_B.sav"), "2");
}

// "delete_all_saves" deletes every campaign's files, those of earlier runs
// too, and keeps the profile.
TEST(ConsoleCampaign, DeleteAllSavesLeavesNoCampaignFile) {
	CTempRoots roots;
	ASSERT_EQ(RunIn(roots, "--campaign easy --exec 'sim funds 100'").exitCode, 0);
	CTempRoots::Write(roots.Documents() + "/TQV_camp.old_B.meta", "stray");
	const SRun run = RunIn(roots, "--exec delete_all_saves");
	ASSERT_EQ(run.exitCode, 0) << run.output;
	EXPECT_NE(run.output.find("All campaign saves deleted...\r\n"), std::string::npos) << run.output;
	std::string files;
	for (const auto& entry : std::filesystem::directory_iterator(roots.Documents()))
		files += entry.path().filename().string() + " ";
	EXPECT_EQ(files.find("TQV_camp."), std::string::npos) << files;
	EXPECT_NE(files.find("TQV_profile_"), std::string::npos) << files;

	// A file that will not go is named, not reported deleted.
	std::filesystem::create_directories(roots.Documents() + "/TQV_camp.stuck_A.sav");
	const SRun stuck = RunIn(roots, "--exec delete_all_saves");
	EXPECT_NE(stuck.output.find("Cannot delete 'TQV_camp.stuck_A.sav'.\r\n"), std::string::npos) << stuck.output;
	EXPECT_EQ(stuck.output.find("All campaign saves deleted"), std::string::npos) << stuck.output;
}

// Each bad start says what is wrong in one line; only the unknown settings
// go on, with the easy ones.
TEST(ConsoleCampaign, ABadStartIsOneClearLine) {
	CTempRoots roots;
	struct SCase {
		std::string arguments;
		int exitCode;
		const char* line;
	} const cases[] = {
		{"/nonexistent/vorn-content", 1, "vorn: no content folder '/nonexistent/vorn-content'\n"},
		{"--resume nobody --exec 'sim funds 0'", 1,
			"vorn: no saved campaign 'nobody' could be loaded from the documents folder\n"},
		{"--campaign nightmare --exec 'sim funds 0'", 0,
			"vorn: no campaign settings 'nightmare'; the campaign falls back to \"easy\"\n"},
	};
	for (const SCase& c : cases) {
		const SRun run = RunIn(roots, c.arguments + " 2>&1");
		EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
		EXPECT_NE(run.output.find(c.line), std::string::npos) << c.arguments << "\n" << run.output;
		EXPECT_EQ(run.output.find("vorn: ", run.output.find(c.line) + 1), std::string::npos) << run.output;
	}
}
