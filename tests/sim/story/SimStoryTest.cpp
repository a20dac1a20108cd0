// Story progress: the phase walk and its guards, the endgame and
// exploration commands, the debug story commands, locking and unlocking of
// drop points and missions, and the mail rewards that move the story. Most
// cases run as console transcripts over tests/fixtures/sim/story.hxx.
#include "game/sim/content/SimContentHost.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/SimSettings.h"
#include "tests/sim/round/SimRoundWorld.h"
#include "tests/sim/SimulationWorld.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// The round world with the story content over it, recording what the
// simulation asks of the application: achievements, campaign resumes (by
// the state at the time) and the campaign-ended mark.
class CSimStoryWorld : public CSimRoundWorld {
public:
	CSimStoryWorld() {
		// Places store their definitions' absolute paths, which need a named root.
		m_Db.GetRoot().SetName("SG", false);
		m_Db.LoadTextInto("sim/story.hxx", m_Db.GetRoot());
		m_Text.clear();
	}

	void ReportAchievement(const char* name) override { m_Achievements += std::string(name) + ";"; }
	void ResumeCampaign() override { m_Resumes += std::string(GetSimStateName(m_spSim->GetState())) + ";"; }
	void SetCampaignEnded(bool bEnded) override { m_bEnded = bEnded; }

	std::string Phase() {
		const String none;
		return Node().GetString("story_phase", none).GetText();
	}
	void SetPhase(const char* phase) { Node().SetString("story_phase", phase); }
	DBRef List(const char* name) { return Node().FindChild(name); }
	void File(const char* id) { Node().GetOrCreateChild("mailbox").CreateChild("sim_MailRef", id); }

	std::string m_Achievements;
	std::string m_Resumes;
	bool m_bEnded = false;
};

TEST(SimStory, AdvanceWalksThePhasesInOrder) {
	CSimStoryWorld w;
	// A new campaign starts in the first phase.
	EXPECT_EQ(w.Phase(), "prologue");

	w.SetPhase("");
	EXPECT_EQ(w.Run({"sim advance", "sim advance", "sim advance"}), "=> 1\n=> 1\n=> 1\n");
	EXPECT_EQ(w.Phase(), "main");

	w.SetPhase("epilogue");
	EXPECT_EQ(w.Run("sim advance"), "[SIM] ERROR: AdvanceStoryProgress: next phase is not available\n=> 1\n");
	EXPECT_EQ(w.Phase(), "epilogue");

	w.SetPhase("nowhere");
	EXPECT_EQ(w.Run("sim advance"), "[SIM] WARNING: NextStoryPhaseDB: invalid current phase: nowhere\n=> 1\n");
	EXPECT_EQ(w.Phase(), "prologue");

	// Only the name moves: an outro reached this way awards nothing and does
	// not save, but the state reads OUTRO from then on.
	w.SetPhase("act2");
	const I32 saves = w.m_iSaves;
	EXPECT_EQ(w.Sim().AdvanceStoryProgress(), 1);
	EXPECT_EQ(w.Phase(), "endgame_brakmoor");
	EXPECT_EQ(w.m_iSaves, saves);
	EXPECT_EQ(w.m_Achievements, "");
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_OUTRO);
}

TEST(SimStory, SetStoryPhaseMovesForwardOnlyAndSilently) {
	CSimStoryWorld w;
	w.SetPhase("main");
	const I32 saves = w.m_iSaves;
	for (const char* phase : {"tutorial", "main", "", "nowhere", "..", "game.sim.progress.act2"}) {
		EXPECT_EQ(w.Sim().SetStoryPhase(String(phase)), 0) << phase;
		EXPECT_EQ(w.Phase(), "main") << phase;
	}
	EXPECT_EQ(w.m_Text, "");
	EXPECT_EQ(w.m_iSaves, saves);

	EXPECT_EQ(w.Sim().SetStoryPhase(String("act2")), 1);
	EXPECT_EQ(w.Phase(), "act2");
	EXPECT_EQ(w.m_iSaves, saves + 1);
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_BASECAMP);
}

TEST(SimStory, EndgameThenExplorationFreezesTheStory) {
	CSimStoryWorld w;
	w.SetPhase("act2");
	w.File("s_story");
	w.File("s_plain");
	ASSERT_EQ(w.Run("sim unlock m_bridge"), "=> 1\n");
	const I32 saves = w.m_iSaves;

	EXPECT_EQ(w.Run("sim endgame brakmoor"), "[SIM] INFO: state: 6\r\n\n=> 1\n");
	EXPECT_EQ(w.Phase(), "endgame_brakmoor");
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_OUTRO);
	EXPECT_EQ(w.m_Achievements, "ach_end_brakmoor;");
	EXPECT_EQ(w.m_iSaves, saves + 1);
	EXPECT_TRUE(w.m_bEnded);
	EXPECT_EQ(w.m_Resumes, "OUTRO;");
	EXPECT_FALSE(w.Sim().IsExploreMode());

	// The outro becomes the base camp; the story's own mails go with the
	// missions they asked for.
	EXPECT_EQ(w.Run("sim explore"), "[SIM] INFO: state: 1\r\n\n=> 1\n");
	EXPECT_EQ(w.Phase(), "explore_brakmoor");
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_BASECAMP);
	EXPECT_TRUE(w.Sim().IsExploreMode());
	EXPECT_EQ(w.Sim().GetMailCount(), 1u);
	EXPECT_NE(w.Sim().FindMail("s_plain"), nullptr);
	EXPECT_EQ(w.Sim().FindPointOfInterest("m_bridge"), nullptr);
	EXPECT_EQ(w.m_iSaves, saves + 2);

	EXPECT_EQ(w.Run({"sim advance", "sim advance epilogue", "sim endgame saltmarch", "sim explore"}),
		"[SIM] ERROR: AdvanceStoryProgress: not allowed in Explore Mode\n=> 1\n"
		"[SIM] ERROR: AdvanceStoryProgress: not allowed in Explore Mode\n=> 1\n"
		"[SIM] ERROR: Command_Endgame: not allowed in Explore Mode\n=> 0\n"
		"[SIM] ERROR: Command_Explore: valid only in endgame mode\n=> 0\n");
	EXPECT_EQ(w.Phase(), "explore_brakmoor");
	EXPECT_EQ(w.m_Resumes, "OUTRO;");
}

TEST(SimStory, ExploreRefusesOutsideAnEndingItCanLeave) {
	const struct {
		const char* phase;
		const char* message;
	} cases[] = {
		{"act2", "Command_Explore: valid only in endgame mode"},
		{"outro", "Command_Explore: endgame story phase has invalid name: outro"},
		{"finale_brakmoor", "Command_Explore: endgame story phase has invalid name: finale_brakmoor"},
		{"endgame_saltmarch", "Command_Explore: cannot advance story phase to: explore_saltmarch"},
	};
	for (const auto& c : cases) {
		CSimStoryWorld w;
		w.SetPhase(c.phase);
		EXPECT_EQ(w.Run("sim explore"), std::string("[SIM] ERROR: ") + c.message + "\n=> 0\n") << c.phase;
		EXPECT_EQ(w.Phase(), c.phase);
	}
}

TEST(SimStory, RuvuvidoExplorationConcludesTheMission) {
	// A phase typed in another case is stored as its definition spells it,
	// so the exploration that follows is the same either way.
	for (const char* line : {"sim explore", "sim advance explore_Ruvuvido", "sim advance EXPLORE_RUVUVIDO"}) {
		CSimStoryWorld w;
		const DBRef handOver = w.Node().GetParent().GetOrCreateChild("scenario");
		w.SetPhase("endgame_ruvuvido");
		w.Run(line);
		EXPECT_EQ(w.Phase(), "explore_ruvuvido") << line;
		EXPECT_TRUE(w.Sim().IsExploreMode());
		EXPECT_EQ(handOver.GetUI32("state", 0), 2u);
		EXPECT_EQ(handOver.GetUI32("outcome", 0), 1u);
		EXPECT_TRUE(handOver.FindChild("out_state").IsValid());
		EXPECT_EQ(w.Sim().GetState(), SIMSTATE_SCENARIO);
	}
}

TEST(SimStory, APhaseTypedInAnotherCaseKeepsTheStoryMoving) {
	CSimStoryWorld w;
	w.SetPhase("tutorial");
	w.Run("sim advance ACT2");
	EXPECT_EQ(w.Phase(), "act2");
	w.Run("sim advance");
	EXPECT_EQ(w.Phase(), "endgame_brakmoor");
	// An earlier phase in another case is still refused.
	w.Run("sim advance MAIN");
	EXPECT_EQ(w.Phase(), "endgame_brakmoor");
}

TEST(SimStory, EndgameOfAFactionWithoutEndingIsRefused) {
	CSimStoryWorld w;
	w.SetPhase("act2");
	EXPECT_EQ(w.Run("sim endgame nobody"), "[SIM] ERROR: Command_Endgame: faction 'nobody' has no ending\n=> 0\n");
	EXPECT_EQ(w.Phase(), "act2");
	EXPECT_EQ(w.m_Resumes, "");
}

TEST(SimStory, LockAndUnlockPlaces) {
	CSimStoryWorld w;
	EXPECT_EQ(w.Run({"sim unlock dp_north", "sim unlock DP_NORTH", "sim unlock m_bridge", "sim unlock poi_cache",
					  "sim unlock nothing", "sim unlock .."}),
		"=> 1\n=> 1\n=> 1\n=> 1\n"
		"[SIM] WARNING: Command_Lock: can't unlock 'nothing'\n=> 0\n"
		"[SIM] WARNING: Command_Lock: can't unlock '..'\n=> 0\n");

	const CSimEvent* pDropPoint = w.Sim().FindDropPoint("dp_north");
	ASSERT_NE(pDropPoint, nullptr);
	EXPECT_EQ(w.List("drop_points").GetChildCount(), 1);
	EXPECT_STREQ(pDropPoint->GetEventDataPath().GetText(), "/game.sim.world_map.drop_points.dp_north");

	// A progress mission stands at its locator: no position of its own.
	const CSimEvent* pMission = w.Sim().FindPointOfInterest("m_bridge");
	ASSERT_NE(pMission, nullptr);
	EXPECT_STREQ(pMission->GetEventDataPath().GetText(), "/game.sim.world_map.progress_missions.m_bridge");
	EXPECT_EQ(pMission->GetStoredLocation().x, 0.0f);
	EXPECT_EQ(pMission->GetStoredLocation().y, 0.0f);
	EXPECT_EQ(pMission->GetRoundDuration(), 4);
	EXPECT_EQ(pMission->GetOwnLocationString(), String());

	// Any other mission waits for the world map.
	EXPECT_EQ(w.Sim().FindPointOfInterest("poi_cache"), nullptr);
	const DBRef queue = w.List("wait_for_wm");
	ASSERT_GT(queue.GetChildCount(), 0);
	const DBRef action = queue.GetChild(queue.GetChildCount() - 1);
	EXPECT_EQ(action.GetName(), String("unlock"));
	const String none;
	EXPECT_EQ(action.GetString("mission", none), String("poi_cache"));

	// A name that is both a drop point and a point of interest: the drop
	// point goes first.
	EXPECT_EQ(w.Run("sim unlock both"), "=> 1\n");
	w.Node().GetOrCreateChild("points_of_interest").CreateChild("sim_EventRef", "both");
	EXPECT_EQ(w.Run("sim lock both"), "=> 1\n");
	EXPECT_EQ(w.Sim().FindDropPoint("both"), nullptr);
	EXPECT_NE(w.Sim().FindPointOfInterest("both"), nullptr);
	EXPECT_EQ(w.Run({"sim lock BOTH", "sim lock both", "sim lock .."}),
		"=> 1\n"
		"[SIM] WARNING: Command_Lock: can't lock 'both'\n=> 0\n"
		"[SIM] WARNING: Command_Lock: can't lock '..'\n=> 0\n");
	EXPECT_EQ(w.Sim().FindPointOfInterest("both"), nullptr);
	EXPECT_NE(w.Sim().FindPointOfInterest("m_bridge"), nullptr);
}

TEST(SimStory, ResetIntroAndOutro) {
	CSimStoryWorld w;
	w.Run({"sim unlock dp_north", "sim unlock m_bridge"});
	w.Node().GetOrCreateChild("completed_missions").GetOrCreateChild("m_old");
	w.SetPhase("act2");

	// "reset" names no phase: the story is only emptied.
	EXPECT_EQ(w.Run("sim advance reset"), "=> 1\n");
	EXPECT_EQ(w.Phase(), "");
	EXPECT_EQ(w.List("drop_points").GetChildCount(), 0);
	EXPECT_EQ(w.List("points_of_interest").GetChildCount(), 0);
	EXPECT_EQ(w.List("completed_missions").GetChildCount(), 0);
	EXPECT_EQ(w.Run("sim advance"), "=> 1\n");
	EXPECT_EQ(w.Phase(), "prologue");

	EXPECT_EQ(w.Run("sim intro"), "[SIM] INFO: state: 0\r\n\n=> 1\n");
	EXPECT_EQ(w.m_Resumes, "INTRO;");

	// The outro with a faction restarts the story and jumps to its ending.
	w.SetPhase("act2");
	w.Run("sim unlock dp_north");
	EXPECT_EQ(w.Run("sim outro brakmoor"), "[SIM] INFO: state: 6\r\n\n[SIM] INFO: state: 6\r\n\n=> 1\n");
	EXPECT_EQ(w.Phase(), "endgame_brakmoor");
	EXPECT_EQ(w.List("drop_points").GetChildCount(), 0);
	EXPECT_EQ(w.m_Achievements, "ach_end_brakmoor;");
	EXPECT_EQ(w.m_Resumes, "INTRO;OUTRO;");
	EXPECT_FALSE(w.m_bEnded);

	// Without a faction only the state changes.
	w.SetPhase("main");
	EXPECT_EQ(w.Run("sim outro"), "[SIM] INFO: state: 6\r\n\n=> 1\n");
	EXPECT_EQ(w.Phase(), "main");
	EXPECT_EQ(w.m_Resumes, "INTRO;OUTRO;OUTRO;");
}

TEST(SimStory, MailRewardsMoveTheStory) {
	CSimStoryWorld w;
	w.SetPhase("main");
	w.File("s_plain");
	CSimMailRef* pMail = w.Sim().FindMail("s_plain");
	ASSERT_NE(pMail, nullptr);

	pMail->PayRewards(String("advance act2"));
	EXPECT_EQ(w.Phase(), "act2");
	EXPECT_FALSE(w.m_bEnded);

	pMail->PayRewards(String("endgame brakmoor"));
	EXPECT_EQ(w.Phase(), "endgame_brakmoor");
	EXPECT_TRUE(w.m_bEnded);
	EXPECT_EQ(w.m_Resumes, "OUTRO;");

	// No second ending once exploring.
	w.SetPhase("explore_brakmoor");
	w.m_bEnded = false;
	pMail->PayRewards(String("endgame saltmarch"));
	EXPECT_EQ(w.Phase(), "explore_brakmoor");
	EXPECT_FALSE(w.m_bEnded);
	EXPECT_EQ(w.m_Resumes, "OUTRO;");
}

// The content records ask the simulation's own host; it answers from the
// story phase, never from the settings.
TEST(SimStory, ContentHostExploresByThePhase) {
	CSimulationWorld world;
	world.m_spDb->GetRoot().ResolvePath("/game.sim.progress").GetOrCreateChild("explore_x").SetBool("is_explore", true);
	world.NewCampaign();
	// The campaign's own settings record, never the shared default.
	ASSERT_NE(&world.Sim().GetSettings(), &CSimSettings::GetDefault());
	DBRef(const_cast<CSimSettings*>(&world.Sim().GetSettings())).SetBool("is_explore", true);
	EXPECT_FALSE(SimIsExplore());
	world.Node().SetString("story_phase", "explore_x");
	EXPECT_TRUE(SimIsExplore());
	EXPECT_TRUE(world.Sim().IsExploreMode());
}

} // namespace
} // namespace vorn
