// The simulation object: its command table through the "sim" console
// command, campaign binding, state, counters, progress stamp and update.
#include "SimulationWorld.h"

#include "game/sim/content/SimFaction.h"
#include "game/sim/SimSettings.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Drives the simulation through the "sim" console command and through direct calls, and checks
// results, printed text and the campaign node. NewCampaign binds a node that holds the state and
// the progress counters, so many tests write a key straight into it and read it back through the
// simulation's getters. Transcripts are compared in full, which makes the wording and line breaks
// of the messages part of what is tested. Other tests cover the simulation before a campaign is
// bound, after one is refused and after Shutdown.
class SimulationTest : public ::testing::Test {
protected:
	void TearDown() override { CDBConsole::FreeLexicons(); }
};

TEST_F(SimulationTest, HelpListsTheCommandTableInOrder) {
	CSimulationWorld world;
	// "sim" without a command word prints the table.
	const std::string transcript = world.Run({"sim"});
	EXPECT_EQ(transcript, CSimulationWorld::ReadGolden("simulation_help.txt"));
	// 62 lines, then the result line; the editor line ends after its colon.
	EXPECT_EQ(std::count(transcript.begin(), transcript.end(), '\n'), 63);
	EXPECT_NE(transcript.find("\n[SIM] INFO: editor : \n"), std::string::npos);
}

TEST_F(SimulationTest, DispatchChecksWordsArgumentsAndPrintsDataAsText) {
	CSimulationWorld world;
	world.NewCampaign();
	const UI32 before = world.Sim().CommandProgress();
	// The quoted "50%d" must come back unchanged in the error: text typed by the user is printed
	// as data and never used as a format string.
	EXPECT_EQ(world.Run({"sim assign a b", "sim prepare_deploy \"50%d\"", "sim funds 5 extra"}),
		"[SIM] INFO: Not enough arguments for command 'assign' (3 arguments required).\n=> 0\n"
		"[SIM] ERROR: Command_PrepareDeploy: invalid drop point id: 50%d\n=> 0\n"
		// A command of numbers refuses a word after them.
		"[SIM] INFO: Too many arguments for command 'funds' (1 arguments taken).\n=> 0\n");
	// Refused commands count as well: all three answered 0, yet the counter rose by 3, and the two
	// unknown words below take it to 5.
	EXPECT_EQ(world.Sim().CommandProgress(), before + 3);

	// Words are looked up as given: a capital letter finds nothing, silently.
	world.m_Text.clear();
	TArray<String> none;
	EXPECT_EQ(world.Sim().ExecuteCommand(String("Round"), none), 0);
	EXPECT_EQ(world.Sim().ExecuteCommand(String("nosuch"), none), 0);
	EXPECT_EQ(world.m_Text, "");
	EXPECT_EQ(world.Sim().CommandProgress(), before + 5);

	world.m_Text.clear();
	// Registration lowers the word first, so "Deploy" collides with "deploy", while the lookup in
	// ExecuteCommand takes words as they are.
	world.Sim().RegisterCommand(String("Deploy"), String(), &CSimulation::Command_Funds, 0);
	world.Sim().RegisterCommand(String(""), String(), &CSimulation::Command_Funds, 0);
	world.Sim().RegisterCommand(String("new_one"), String(), nullptr, 0);
	EXPECT_EQ(world.m_Text, "[SIM] INFO: Commands 'deploy' is already registered.\n\n"
							"[SIM] INFO: Don't register empty commands.\n\n"
							"[SIM] INFO: Don't register a NULL command callback.\n\n");
}

TEST_F(SimulationTest, UnknownWordsBeforeInitTouchNoNode) {
	CSimulationWorld world;
	// The export taken before and after shows that neither unknown commands nor Update create or
	// change a node while no campaign is bound.
	const std::string before = world.Export();
	EXPECT_EQ(world.Run({"sim Round", "sim nosuch 1 2"}), "=> 0\n=> 0\n");
	EXPECT_EQ(world.Export(), before);
	world.Sim().Update(0.5f);
	EXPECT_EQ(world.Export(), before);
	EXPECT_FALSE(world.Sim().HasCampaign());
	// With no node to read, the state defaults to BASECAMP.
	EXPECT_EQ(world.Sim().GetState(), SIMSTATE_BASECAMP);
}

TEST_F(SimulationTest, NewCampaignGetsStationsFactionsFundsAndVersions) {
	CSimulationWorld world;
	bool ok = false;
	world.NewCampaign(nullptr, &ok);
	ASSERT_TRUE(ok);
	// The failed unlock is only a warning: Init still succeeds and goes on to generate the
	// recruits.
	EXPECT_EQ(world.m_Text, "[SIM] INFO: state: 1\r\n\n[SIM] WARNING: Command_Lock: can't unlock 'dp_0'\n"
							"[SIM] INFO: generate: recruits generated\n");
	const DBRef node = world.Node();
	EXPECT_EQ(world.Sim().GetState(), SIMSTATE_BASECAMP);
	EXPECT_EQ(node.GetUI32("sim_version", 0), 1u);
	EXPECT_EQ(node.GetUI32("sim_version_new", 0), 24u);
	EXPECT_EQ(world.Sim().RoundProgress(), 0u);
	EXPECT_EQ(world.Sim().CommandProgress(), 1u); // the "sim generate" line
	const DBRef stations = node.FindChild("stations");
	const char* const kStations[] = {"recruitment", "barracks", "deployment", "hospital", "treatment", "armory",
		"headquarter"};
	// An ASSERT, so the loop below never indexes a missing child. The loop checks the order of the
	// stations as well as their names.
	ASSERT_EQ(stations.GetChildCount(), 7);
	for (I32 i = 0; i < 7; ++i)
		EXPECT_STREQ(stations.GetChild(i).GetName().GetText(), kStations[i]);
	EXPECT_TRUE(IsKindOf(node.FindChild("squad").GetNode(), &CSimSquad::s_ClassDesc));
	// The "sim generate" line gave the recruitment its first recruits.
	EXPECT_EQ(world.Sim().GetRecruitmentStation()->GetHeldOperativeCount(), 4u);
	ASSERT_EQ(world.Sim().GetFactionCount(), 2u);
	EXPECT_EQ(world.Sim().FindFaction("army")->GetFunding(), 25u);
	EXPECT_EQ(world.Sim().GetFactionAt(1)->GetFunding(), 10u);
	// NewCampaign was given no settings name, and the funds show that "easy" was used.
	EXPECT_EQ(world.Sim().GetResources().GetFunds(), 300); // "easy"
}

TEST_F(SimulationTest, SettingsAreMatchedIgnoringCaseAndFallBackToEasy) {
	struct SCase {
		const char* name;
		I32 funds;
	};
	// "hard" gives 100 in either case. An unknown name gives the 300 of "easy", and so does "..",
	// which must not be followed as a path out of the settings.
	for (const SCase& c : {SCase{"hard", 100}, SCase{"HARD", 100}, SCase{"nightmare", 300}, SCase{"..", 300}}) {
		CSimulationWorld world;
		world.NewCampaign(c.name);
		EXPECT_EQ(world.Sim().GetResources().GetFunds(), c.funds) << c.name;
	}
	// Without settings definitions every key reads its default.
	CSimulationWorld bare(false);
	bare.NewCampaign("easy");
	const CSimSettings& settings = bare.Sim().GetSettings();
	// The addresses are compared: without definitions the simulation hands out the shared default
	// object itself, and the values below are its built-in ones.
	EXPECT_EQ(&settings, &CSimSettings::GetDefault());
	EXPECT_EQ(settings.m_fSquadSpeed, 80.0);
	EXPECT_EQ(settings.m_iMiaDuration, 2);
	EXPECT_EQ(settings.m_iTouristRewardFactor, 100);
	EXPECT_STREQ(settings.m_strBalanceRewards.GetText(), "rewards");
}

TEST_F(SimulationTest, StoredCampaignVersionsAreKeptOrRefused) {
	// 23 and 24 are kept with only the version keys rewritten; anything else,
	// however large, is refused and leaves the node as it was.
	struct SCase {
		UI32 version;
		bool accepted;
	};
	// The last two versions would be negative as signed numbers and could slip under an upper
	// limit of 24, so the check has to be unsigned.
	for (const SCase& c : {SCase{23, true}, SCase{24, true}, SCase{25, false}, SCase{0x80000000u, false},
			 SCase{0xFFFFFFFFu, false}}) {
		CSimulationWorld world;
		DBRef campaign = world.m_spDb->GetRoot().GetOrCreateChild("campaign");
		DBRef node = campaign.GetOrCreateChild("simulation");
		node.SetUI32("sim_version", c.version);
		// EVACUATED and round 7 differ from what a new campaign starts with (BASECAMP and 0), so
		// they show that Init did not reset the node.
		node.SetI32("state", SIMSTATE_EVACUATED);
		node.SetUI32("round_progress", 7);
		const std::string before = world.Export();
		EXPECT_EQ(world.Sim().Init(campaign), c.accepted) << c.version;
		// Holds for refused versions too: the getters still read this node, since without a
		// campaign they would answer round 0 and BASECAMP.
		EXPECT_EQ(world.Sim().RoundProgress(), 7u);
		EXPECT_EQ(world.Sim().GetState(), SIMSTATE_EVACUATED);
		if (c.accepted) {
			EXPECT_EQ(node.GetUI32("sim_version", 0), 1u);
			EXPECT_EQ(node.GetUI32("sim_version_new", 0), 24u);
			// A kept campaign loads silently, without the state and recruit messages of a new one.
			EXPECT_EQ(world.m_Text, "");
		} else {
			EXPECT_EQ(world.Export(), before) << c.version;
			char line[80];
			snprintf(line, sizeof(line), "[SIM] ERROR: Init: unsupported campaign version %u\n", c.version);
			EXPECT_EQ(world.m_Text, line);
		}
	}
}

TEST_F(SimulationTest, InitRefusesWithoutCampaignOrConsole) {
	CSimulationWorld world;
	EXPECT_FALSE(world.Sim().Init(DBRef()));
	EXPECT_EQ(world.m_Text, "[SIM] ERROR: Init: invalid dbCampaign\n");
	// Without a console Init is refused even though the node it gets is valid.
	TSmartPtr<CSimulation> spAlone = CSimulation::Create(nullptr);
	EXPECT_FALSE(spAlone->Init(world.m_spDb->GetRoot()));
	EXPECT_FALSE(spAlone->HasCampaign());
}

TEST_F(SimulationTest, StateIsClampedAndAnOutroPhaseForcesOutro) {
	CSimulationWorld world;
	world.NewCampaign();
	const DBRef node = world.Node();
	// 9 and -3 are held to the last and first state; 4 is in range and read as it is.
	for (auto [stored, read] : {std::pair{9, SIMSTATE_OUTRO}, std::pair{-3, SIMSTATE_INTRO},
			 std::pair{4, SIMSTATE_SCENARIO}}) {
		node.SetI32("state", stored);
		EXPECT_EQ(world.Sim().GetState(), read) << stored;
	}
	node.SetI32("state", SIMSTATE_WORLD_MAP);
	// The end phase outranks the stored WORLD_MAP. GetState also writes OUTRO back into the node,
	// so this getter can change the campaign.
	node.SetString("story_phase", "phase_end");
	EXPECT_EQ(world.Sim().GetState(), SIMSTATE_OUTRO);
	EXPECT_EQ(node.GetI32("state", 0), SIMSTATE_OUTRO);
}

TEST_F(SimulationTest, ProgressStampPacksRoundStateCommandsAndSeconds) {
	CSimulationWorld world;
	world.NewCampaign();
	const DBRef node = world.Node();
	node.SetUI32("round_progress", 2);
	node.SetI32("state", SIMSTATE_WORLD_MAP);
	node.SetUI32("command_progress", 5);
	node.SetUI32("scenario_progress", 0);
	// 2 x 2^31 for the round + 1 x 2^28 for the state + 5 x 2^16 for the commands + 0 seconds =
	// 4563730432. The round sits highest, so a later round gives a larger stamp whatever the other
	// fields hold.
	EXPECT_EQ(world.Sim().GetCampaignProgress(), 4563730432ull);
	// Fields above their width lose their high bits; the round does not.
	node.SetUI32("command_progress", 4096 + 3);
	node.SetUI32("scenario_progress", 65536 + 9);
	node.SetI32("state", SIMSTATE_OUTRO);
	node.SetUI32("round_progress", 0xFFFFFFFFu);
	// The command count keeps 12 bits (4099 becomes 3) and the seconds 16 (65545 becomes 9). The
	// ull suffixes make the shifts 64-bit, wide enough for the largest round moved up by 31.
	EXPECT_EQ(world.Sim().GetCampaignProgress(), (0xFFFFFFFFull << 31) + (3ull << 28) + (3ull << 16) + 9);
}

TEST_F(SimulationTest, ScenarioSecondsCountWholeSecondsOnlyInScenario) {
	CSimulationWorld world;
	world.NewCampaign();
	world.Node().SetI32("state", SIMSTATE_SCENARIO);
	world.Sim().Update(0.4f);
	world.Sim().Update(0.4f);
	EXPECT_EQ(world.Sim().ScenarioProgress(), 0u);
	// 0.4 and 0.4 make 0.8, below a second; the third step reaches 1.2 and counts one, dropping
	// the 0.2 left over.
	world.Sim().Update(0.4f);
	EXPECT_EQ(world.Sim().ScenarioProgress(), 1u);
	world.Sim().Update(0.4f); // the accumulator restarted from 0
	world.Sim().Update(0.4f);
	// 0.8 since the restart. Had the 0.2 been kept, the sum would be about 1.0, at the edge of a
	// second count.
	EXPECT_EQ(world.Sim().ScenarioProgress(), 1u);
	world.Node().SetI32("state", SIMSTATE_BASECAMP);
	// The first Update outside SCENARIO sets the counter back to 0.
	world.Sim().Update(0.4f);
	EXPECT_EQ(world.Sim().ScenarioProgress(), 0u);
}

TEST_F(SimulationTest, ResourceCommandsSaturateAndRefuseNegativeStock) {
	CSimulationWorld world;
	world.NewCampaign();
	// The campaign starts with 300, so the first sum would overflow and is held at 2147483647. The
	// message names the amount asked for, not the part that fitted. Tech starts at 0, so -1 would
	// make it negative and is refused.
	EXPECT_EQ(world.Run({"sim funds 2147483647", "sim funds 2147483647", "sim funds -400", "sim bio 5",
				  "sim tech -1"}),
		"[SIM] INFO: funds: added 2147483647, new total is 2147483647\n=> 1\n"
		"[SIM] INFO: funds: added 2147483647, new total is 2147483647\n=> 1\n"
		"[SIM] INFO: funds: added -400, new total is 2147483247\n=> 1\n"
		"[SIM] INFO: bio: added 5, new total is 5\n=> 1\n"
		"[SIM] ERROR: tech: can't have negative resources\n=> 0\n");
}

TEST_F(SimulationTest, ShutdownReleasesTheCampaign) {
	CSimulationWorld world;
	world.NewCampaign();
	ASSERT_TRUE(world.Sim().HasCampaign());
	world.Sim().Shutdown();
	EXPECT_FALSE(world.Sim().HasCampaign());
	// With the node released, the counters read 0.
	EXPECT_EQ(world.Sim().RoundProgress(), 0u);
	// Without a campaign a command that writes is refused and changes nothing;
	// the checks that read only the definitions still run.
	EXPECT_EQ(world.Run({"sim funds 10"}), "[SIM] ERROR: funds: no campaign\n=> 0\n");
	EXPECT_EQ(world.Run({"sim round"}), "[SIM] ERROR: round: no campaign\n=> 0\n");
	// An unknown word stays silent here too, with no complaint about the campaign.
	EXPECT_EQ(world.Run({"sim no_such_word"}), "=> 0\n");
	EXPECT_EQ(world.Sim().RoundProgress(), 0u);
}

} // namespace
} // namespace vorn
