// The program's console mode as a person uses it: a campaign started, played
// on the frame loop, quit and resumed from the documents folder (the example
// scripts played over two runs end as in one), started anew over an earlier
// one, its saves deleted, a save the disk refuses; and the one-line errors of
// a bad start.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

using vorn::CTempRoots;
using vorn::test::MaskRunDetails;
using vorn::test::Quoted;
using vorn::test::RunVornIn;
using vorn::test::SRun;
using vorn::test::ValueOf;

// A squad set moving travels while the frames run; the quit saves it where
// it stood and the resumed campaign finds it there, still moving.
TEST(ConsoleCampaign, ASquadTravelsOnTheFramesAndTheResumedCampaignFindsItMoved) {
	const std::string deploy = "--campaign easy --exec 'sim deploy dp_0' --exec 'sim move_plan -660 -564' "
							   "--exec 'sim move_start' --frames ";
	const std::string look = "--resume console --exec 'ls gamestate.campaign.simulation.squad'";
	CTempRoots still, travelled;
	ASSERT_EQ(RunVornIn(still, deploy + "0").exitCode, 0);
	const SRun travel = RunVornIn(travelled, deploy + "600");
	ASSERT_EQ(travel.exitCode, 0) << travel.output;
	// The road's distances draw a travel event on the way.
	EXPECT_NE(travel.output.find("[SIM] INFO: state: 3"), std::string::npos) << travel.output;

	const SRun before = RunVornIn(still, look);
	const SRun after = RunVornIn(travelled, look);
	ASSERT_EQ(after.exitCode, 0) << after.output;
	EXPECT_EQ(ValueOf(after.output, "bool moving"), "true") << after.output;
	const std::string from = ValueOf(before.output, "vec2 location");
	ASSERT_FALSE(from.empty()) << before.output;
	EXPECT_NE(ValueOf(after.output, "vec2 location"), from) << after.output;
}

// Funds added in one run are there in the next; a newer save cut anywhere
// falls back to the cloud's copy of it, or without one to the older save,
// which still resumes.
TEST(ConsoleCampaign, FundsSurviveARestartAndACutNewerSaveFallsBackToTheOlder) {
	CTempRoots roots;
	const SRun first = RunVornIn(roots, "--campaign easy --exec 'sim funds 100'");
	ASSERT_EQ(first.exitCode, 0) << first.output;
	EXPECT_NE(first.output.find("new total is 1100"), std::string::npos) << first.output;
	const SRun second = RunVornIn(roots, "--resume console --exec 'sim funds 50'");
	EXPECT_NE(second.output.find("added 50, new total is 1150"), std::string::npos) << second.output;

	// The second run's quit wrote the other file of the pair.
	const std::string older = roots.Documents() + "/TQV_camp.console_A.sav";
	const std::string newer = roots.Documents() + "/TQV_camp.console_B.sav";
	ASSERT_TRUE(std::filesystem::exists(older));
	const std::string whole = CTempRoots::Read(newer);
	ASSERT_GT(whole.size(), 64u);
	const std::string olderBytes = CTempRoots::Read(older);
	// The cloud's copy of the newer save stands in for its cut file.
	CTempRoots::Write(newer, whole.substr(0, whole.size() / 2));
	const SRun fromCloud = RunVornIn(roots, "--resume console --exec 'sim funds 0'");
	EXPECT_NE(fromCloud.output.find("added 0, new total is 1150"), std::string::npos) << fromCloud.output;
	for (size_t cut : {size_t(0), size_t(1), size_t(7), whole.size() / 2, whole.size() - 1}) {
		std::filesystem::remove_all(roots.Documents() + "/cloud");
		CTempRoots::Write(newer, whole.substr(0, cut));
		CTempRoots::Write(older, olderBytes);
		const SRun resumed = RunVornIn(roots, "--resume console --exec 'sim funds 0'");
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
	return ValueOf(RunVornIn(other, "--resume console --exec 'ls gamestate.campaign'").output, "uint64 APPSAVE_REVISION");
}

// A second new campaign takes the place of the first: the pair holds the
// new one alone, which resumes, and nothing of the old one comes back.
TEST(ConsoleCampaign, ASecondNewCampaignReplacesTheFirstAndResumes) {
	CTempRoots roots;
	ASSERT_EQ(RunVornIn(roots, "--campaign easy --exec 'sim funds 100'").exitCode, 0);
	ASSERT_EQ(RunVornIn(roots, "--resume console --exec 'sim funds 100'").exitCode, 0); // both files of the pair
	const SRun second = RunVornIn(roots, "--campaign easy --exec 'sim funds 7' 2>&1");
	ASSERT_EQ(second.exitCode, 0) << second.output;
	EXPECT_NE(second.output.find("vorn: the new campaign replaces the saved campaign 'console'\n"), std::string::npos)
		<< second.output;
	EXPECT_NE(second.output.find("new total is 1007"), std::string::npos) << second.output;

	const SRun resumed = RunVornIn(roots, "--resume console --exec 'sim funds 0'");
	ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
	EXPECT_NE(resumed.output.find("added 0, new total is 1007"), std::string::npos) << resumed.output;
	EXPECT_EQ(RevisionOf(roots, "TQV_camp.console_A.sav"), "1");
	EXPECT_EQ(RevisionOf(roots, "TQV_camp.console_B.sav"), "2");
}

// "delete_all_saves" deletes every campaign's files, those of earlier runs
// too, and keeps the profile.
TEST(ConsoleCampaign, DeleteAllSavesLeavesNoCampaignFile) {
	CTempRoots roots;
	ASSERT_EQ(RunVornIn(roots, "--campaign easy --exec 'sim funds 100'").exitCode, 0);
	CTempRoots::Write(roots.Documents() + "/TQV_camp.old_B.meta", "stray");
	const SRun run = RunVornIn(roots, "--exec delete_all_saves");
	ASSERT_EQ(run.exitCode, 0) << run.output;
	EXPECT_NE(run.output.find("All campaign saves deleted...\r\n"), std::string::npos) << run.output;
	std::string files;
	for (const auto& entry : std::filesystem::directory_iterator(roots.Documents()))
		files += entry.path().filename().string() + " ";
	EXPECT_EQ(files.find("TQV_camp."), std::string::npos) << files;
	EXPECT_NE(files.find("TQV_profile_"), std::string::npos) << files;

	// A file that will not go is named, not reported deleted.
	std::filesystem::create_directories(roots.Documents() + "/TQV_camp.stuck_A.sav");
	const SRun stuck = RunVornIn(roots, "--exec delete_all_saves");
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
		const SRun run = RunVornIn(roots, c.arguments + " 2>&1");
		EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
		EXPECT_NE(run.output.find(c.line), std::string::npos) << c.arguments << "\n" << run.output;
		EXPECT_EQ(run.output.find("vorn: ", run.output.find(c.line) + 1), std::string::npos) << run.output;
	}
}

namespace {

// The console lines of an example script: all but comments and empty lines.
std::vector<std::string> ScriptLines(const std::string& path) {
	std::ifstream in(vorn::test::SourcePath(path.c_str()));
	std::vector<std::string> lines;
	for (std::string line; std::getline(in, line);)
		if (!line.empty() && line.rfind("//", 0) != 0)
			lines.push_back(line);
	return lines;
}

// The lines the campaign examples of docs/console.md run: the --exec "..."
// lines of its command lines that start or resume a campaign, in its order.
std::vector<std::string> ConsolePageCampaignLines() {
	std::ifstream in(vorn::test::SourcePath("/docs/console.md"));
	const std::regex exec("--exec \"([^\"]*)\"");
	std::vector<std::string> lines;
	for (std::string line; std::getline(in, line);) {
		if (line.find("--campaign easy") == std::string::npos && line.find("--resume console") == std::string::npos)
			continue;
		for (std::sregex_iterator m(line.begin(), line.end(), exec), end; m != end; ++m)
			lines.push_back((*m)[1]);
	}
	return lines;
}

std::string ExecArguments(const std::vector<std::string>& lines, size_t from, size_t to) {
	std::string arguments;
	for (size_t i = from; i < to; ++i)
		arguments += " --exec " + Quoted(lines[i]);
	return arguments;
}

// The saved campaign as a resumed run lists it, less what differs between
// two runs of one game besides the run's details: each start seeds the random
// generator anew (the seeds world-map events draw), and a resumed run spends
// frames entering its stage (the distance a moving squad has travelled, and
// the custom event the world map makes to show a bare map position).
std::string SavedCampaign(const CTempRoots& roots) {
	const SRun run = RunVornIn(roots, "--resume console --exec 'ls gamestate.campaign r'");
	const std::string listed = MaskRunDetails(run.output);
	const size_t start = listed.find("node campaign");
	if (run.exitCode != 0 || start == std::string::npos)
		return "no saved campaign:\n" + run.output;
	const std::string seeds = std::regex_replace(listed.substr(start), std::regex("m_uiRandSeed = [0-9]+"), "m_uiRandSeed");
	std::string travelled = std::regex_replace(seeds, std::regex("travelled = [-0-9.]+"), "travelled");
	// Each custom record from its name line to the closing brace at its indent.
	for (const char* name : {"sim_Event custom_event_data", "sim_EventRef custom_event"}) {
		for (size_t at = travelled.find(name); at != std::string::npos; at = travelled.find(name)) {
			size_t lineStart = travelled.rfind('\n', at) + 1;
			const std::string indent = travelled.substr(lineStart, at - lineStart);
			// The blank line the listing puts before a record goes with it.
			if (lineStart >= 3 && travelled.compare(lineStart - 3, 3, "\n\r\n") == 0)
				lineStart -= 2;
			const size_t close = travelled.find("\n" + indent + "}", at);
			const size_t end = close == std::string::npos ? travelled.size() : travelled.find('\n', close + 1);
			travelled.erase(lineStart, (end == std::string::npos ? travelled.size() : end + 1) - lineStart);
		}
	}
	return travelled;
}

// The first line where two listings part, with its neighbours; empty when
// they are the same.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
	size_t line = 0, at = 0;
	while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
		if (expected[at++] == '\n')
			++line;
	if (expected == actual)
		return std::string();
	const size_t from = expected.rfind('\n', at == 0 ? 0 : at - 1);
	const size_t start = from == std::string::npos ? 0 : from + 1;
	return "line " + std::to_string(line + 1) + ":\n  expected: " + expected.substr(start, 400) +
		"\n  actual:   " + actual.substr(start, 400);
}

} // namespace

// Every line of a campaign example, played half in one run and half after
// --resume, ends in the saved campaign one run straight through saves. The
// rescue and whole-campaign scripts are not among them: they place their
// moves where the straight run's random draws put the places, and their squads
// travel and talk on the frames a resumed run spends entering its stage.
class CampaignInTwoRuns : public ::testing::TestWithParam<const char*> {};

TEST_P(CampaignInTwoRuns, EndsInTheSavedCampaignOfOneRun) {
	const std::string script(GetParam());
	const std::vector<std::string> lines =
		script == "console_page" ? ConsolePageCampaignLines() : ScriptLines("/examples/" + script + ".txt");
	ASSERT_GE(lines.size(), 4u) << script;
	const size_t half = lines.size() / 2;
	CTempRoots straight, split;
	const SRun one = RunVornIn(straight, "--campaign easy" + ExecArguments(lines, 0, lines.size()));
	ASSERT_EQ(one.exitCode, 0) << one.output;
	ASSERT_EQ(RunVornIn(split, "--campaign easy" + ExecArguments(lines, 0, half)).exitCode, 0);
	const SRun resumed = RunVornIn(split, "--resume console" + ExecArguments(lines, half, lines.size()));
	ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
	const std::string expected = SavedCampaign(straight);
	ASSERT_EQ(expected.rfind("node campaign", 0), 0u) << expected;
	EXPECT_EQ(FirstDifference(expected, SavedCampaign(split)), "") << resumed.output;
}

INSTANTIATE_TEST_SUITE_P(Examples, CampaignInTwoRuns,
	::testing::Values("console_page", "basecamp", "basecamp_stations", "worldmap", "ui_claim"),
	[](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A save file the disk will not take is named once with the reason; the run
// ends as before and the previous save still resumes.
TEST(ConsoleCampaign, ASaveTheDiskRefusesIsNamedAndThePreviousSaveStays) {
	CTempRoots roots;
	ASSERT_EQ(RunVornIn(roots, "--campaign easy --exec 'sim funds 100'").exitCode, 0); // _A
	// The resumed run's save goes to the other file of the pair.
	const std::string next = roots.Documents() + "/TQV_camp.console_B.sav";
	std::filesystem::create_directory(next);
	const SRun refused = RunVornIn(roots, "--resume console --exec 'sim funds 1000'");
	EXPECT_EQ(refused.exitCode, 0) << refused.output;
	EXPECT_NE(refused.output.find("new total is 2100"), std::string::npos) << refused.output;
	const std::string said = "AppSave: 'TQV_camp.console_B.sav' could not be written (Is a directory); "
							 "the last save stays as it was\r\n";
	const size_t at = refused.output.find(said);
	EXPECT_NE(at, std::string::npos) << refused.output;
	EXPECT_EQ(refused.output.find("could not be written", at + said.size()), std::string::npos) << refused.output;

	std::filesystem::remove(next);
	const SRun resumed = RunVornIn(roots, "--resume console --exec 'sim funds 0'");
	EXPECT_NE(resumed.output.find("added 0, new total is 1100"), std::string::npos) << resumed.output;
}

// A save the disk cuts short (a file size limit under the save's size, its
// signal ignored) is named with the reason and leaves no cut file for the
// next load to name as damaged; a cloud copy the store cannot take (a
// folder in its scratch file's place) is named too.
TEST(ConsoleCampaign, ASaveTheDiskCutsShortLeavesNoFileAndAFailedCloudCopyIsNamed) {
	CTempRoots roots;
	ASSERT_EQ(RunVornIn(roots, "--campaign easy --exec 'sim funds 100'").exitCode, 0); // _A
	const std::string next = roots.Documents() + "/TQV_camp.console_B.sav";
	ASSERT_FALSE(std::filesystem::exists(next));
	CTempRoots home;
	const SRun cut = vorn::test::RunShell("trap '' XFSZ; ulimit -f 2; XDG_DATA_HOME=" + Quoted(home.Base()) + " " +
		Quoted(vorn::test::BuildFolder() + "vorn") + " --size 160x120 --documents " + Quoted(roots.Documents()) +
		" --resume console --exec 'sim funds 1000' </dev/null");
	EXPECT_NE(cut.output.find("AppSave: 'TQV_camp.console_B.sav' could not be written (File too large); "
							  "the last save stays as it was\r\n"),
		std::string::npos)
		<< cut.output;
	EXPECT_FALSE(std::filesystem::exists(next)) << std::filesystem::file_size(next) << " bytes";

	// The copy there ("TQV_camp.console.PROGRESS.TAG.sg"); the next run's
	// copy is one "sim" command further (the progress counts them in units
	// of 65536) and is stored through "NAME.TAG.tmp".
	const std::regex form("TQV_camp\\.console\\.([0-9]+)\\.([0-9a-f]+)\\.sg");
	std::string copy, tag;
	for (const auto& entry : std::filesystem::directory_iterator(roots.Documents() + "/cloud")) {
		const std::string name = entry.path().filename().string();
		std::smatch m;
		if (std::regex_match(name, m, form)) {
			copy = "TQV_camp.console." + std::to_string(std::stoull(m[1]) + 65536);
			tag = m[2];
		}
	}
	ASSERT_FALSE(copy.empty());
	std::filesystem::create_directory(roots.Documents() + "/cloud/" + copy + "." + tag + ".tmp");
	const SRun resumed = RunVornIn(roots, "--resume console --exec 'sim funds 0'");
	EXPECT_NE(resumed.output.find("added 0, new total is 1100"), std::string::npos) << resumed.output;
	EXPECT_EQ(resumed.output.find("is damaged"), std::string::npos) << resumed.output;
	EXPECT_NE(resumed.output.find("AppSave: the cloud copy '" + copy + "' could not be stored (Is a directory); "
								  "the cloud keeps its older copies\r\n"),
		std::string::npos)
		<< resumed.output;
}

// The cloud's newest copy damaged as well as the local pair: the resume
// falls back to the older copy that reads (funds 1100), says what it loaded,
// and no listing deletes that copy first.
TEST(ConsoleCampaign, WithThePairAndTheNewestCopyDamagedTheOlderCopyResumes) {
	CTempRoots roots;
	ASSERT_EQ(RunVornIn(roots, "--campaign easy --exec 'sim funds 100'").exitCode, 0);
	const std::string cloud = roots.Documents() + "/cloud/";
	std::vector<std::pair<std::string, std::string>> older;
	for (const auto& entry : std::filesystem::directory_iterator(cloud))
		older.emplace_back(entry.path().filename().string(), CTempRoots::Read(entry.path().string()));
	ASSERT_EQ(older.size(), 2u); // the copy and its meta copy
	ASSERT_EQ(RunVornIn(roots, "--resume console --exec 'sim funds 50'").exitCode, 0);
	// The newer copy is cut; the older one is back beside it.
	std::string newer;
	for (const auto& entry : std::filesystem::directory_iterator(cloud)) {
		const std::string name = entry.path().filename().string();
		if (name.find(".meta.") == std::string::npos && name != older[0].first && name != older[1].first) {
			const std::string bytes = CTempRoots::Read(entry.path().string());
			CTempRoots::Write(entry.path().string(), bytes.substr(0, bytes.size() / 2));
			newer = name.substr(0, name.rfind('.', name.size() - 4));
		}
	}
	ASSERT_FALSE(newer.empty());
	for (const auto& file : older)
		CTempRoots::Write(cloud + file.first, file.second);
	const std::string copy = older[0].first.find(".meta.") == std::string::npos ? older[0].first : older[1].first;
	const std::string olderName = copy.substr(0, copy.rfind('.', copy.size() - 4));
	for (const char* pair : {"/TQV_camp.console_A.sav", "/TQV_camp.console_B.sav"})
		CTempRoots::Write(roots.Documents() + pair, "not a save");

	const SRun resumed = RunVornIn(roots, "--resume console --exec 'sim funds 0'");
	EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
	EXPECT_NE(resumed.output.find("added 0, new total is 1100"), std::string::npos) << resumed.output;
	for (const std::string& said :
		{std::string("; the cloud's copies are tried next\r\n"),
			"AppSave: the cloud copy '" + newer + "' is damaged (it is cut short); '" + olderName + "' is tried next\r\n",
			"AppSave: the cloud copy '" + olderName + "' is loaded\r\n"})
		EXPECT_NE(resumed.output.find(said), std::string::npos) << said << "\n" << resumed.output;
	EXPECT_EQ(resumed.output.find("nothing is loaded"), std::string::npos) << resumed.output;
}

namespace {

// The run state's records as a listing shows them: each record's kind and
// name with its position, in order.
std::vector<std::string> MissionRecords(const std::string& listing) {
	const size_t entity = listing.find("node entity");
	const size_t end = listing.find("\n   }", entity);
	const std::string records = entity == std::string::npos ? std::string() : listing.substr(entity, end - entity);
	const std::regex line("\n      (scenario_[a-z_]+ [A-Za-z0-9_]+)\r?\n|\n         (vec3 pos = [^\r\n]*)");
	std::vector<std::string> found;
	for (std::sregex_iterator i(records.begin(), records.end(), line), e; i != e; ++i)
		found.push_back((*i)[1].matched ? (*i)[1].str() : (*i)[2].str());
	return found;
}

float TickTimer(const std::string& listing) { return std::stof("0" + ValueOf(listing, "real tick_timer")); }

} // namespace

// A mission quit while it runs is saved with its layout; the resumed run
// respawns every record where it stood instead of laying the mission out
// anew (each start draws from a fresh seed, so a new layout would put the
// grunts elsewhere) and its mission clock goes on from the saved one.
TEST(ConsoleCampaign, AMissionQuitWhileItRunsResumesItsOwnRecords) {
	std::vector<std::string> lines;
	for (const std::string& line : ScriptLines("/examples/mission.txt"))
		if (line.rfind("ls ", 0) != 0)
			lines.push_back(line);
	lines.push_back("ls gamestate.campaign.scenario.run_state r");
	CTempRoots roots;
	const SRun saved = RunVornIn(roots, "--campaign easy" + ExecArguments(lines, 0, lines.size()));
	ASSERT_EQ(saved.exitCode, 0) << saved.output;
	const SRun resumed = RunVornIn(roots, "--resume console --exec 'ls gamestate.campaign.scenario' --exec 'ls gamestate.campaign.scenario.run_state r'");
	ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
	EXPECT_EQ(ValueOf(resumed.output, "uint state"), "1");
	const std::vector<std::string> before = MissionRecords(saved.output);
	ASSERT_GE(before.size(), 10u) << saved.output;
	EXPECT_TRUE(std::find(before.begin(), before.end(), "scenario_npc mutant_grunt") != before.end());
	// The grunts close in on the squad, so the frames the resumed run
	// plays before its listing move them a little: each record stands
	// within a step of where it was saved, where a new layout would put
	// the grunts far off.
	const std::vector<std::string> after = MissionRecords(resumed.output);
	ASSERT_EQ(after.size(), before.size()) << resumed.output;
	for (size_t i = 0; i < before.size(); ++i) {
		float a[3] = {}, b[3] = {};
		if (std::sscanf(before[i].c_str(), "vec3 pos = %f %f %f", &a[0], &a[1], &a[2]) != 3) {
			EXPECT_EQ(after[i], before[i]);
			continue;
		}
		ASSERT_EQ(std::sscanf(after[i].c_str(), "vec3 pos = %f %f %f", &b[0], &b[1], &b[2]), 3) << after[i];
		EXPECT_NEAR(b[0], a[0], 0.5f) << before[i - 1];
		EXPECT_NEAR(b[2], a[2], 0.5f) << before[i - 1];
	}
	EXPECT_GT(TickTimer(resumed.output), TickTimer(saved.output));
}
