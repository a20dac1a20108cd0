// The tutorial director's scripted steps on the rig's simulation, seen
// through a spy on the commands it issues: the transcript of every step by
// context and campaign (tests/golden/ui/director_tutorial.txt), outside
// messages that stay and a hint flag that reapplies, texts that reach the
// handlers unchanged, and the base-camp interface that withdraws everything
// as it goes while its commands still listen.
#include "game/sim/stations/SimStation.h"
#include "game/ui/tutorial/UITutorialDirector.h"
#include "game/world/GameWorldBaseCamp.h"
#include "tests/ui/tutorial/UITutorialCampaign.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CDirectorSpy;
using vorn::test::CUIRig;
using vorn::test::StartTutorialCampaign;

namespace {

constexpr Real kDirectorDt = 1.0f / 60.0f;

using Lines = std::vector<std::string>;

// Walks a dotted path one name at a time: for "stations.barracks.op_hurt" the loop looks up
// "stations" and then "barracks", and the last lookup takes "op_hurt". A path without a dot skips
// the loop and goes straight to the last lookup.
DBRef Child(const DBRef& node, const char* path) {
	DBRef at = node;
	std::string rest(path);
	size_t dot;
	while ((dot = rest.find('.')) != std::string::npos) {
		at = at.FindChild(rest.substr(0, dot).c_str());
		rest = rest.substr(dot + 1);
	}
	return at.FindChild(rest.c_str());
}

// The operative counts as able because of its health of 100, the same value that makes op_hurt
// able in the first test.
void AddAble(const DBRef& barracks, const char* id) {
	const DBRef op = barracks.CreateChild("sim_Operative", id);
	op.SetString("role", "marine");
	op.SetString("station", "barracks");
	op.SetUI32("level", 1);
	op.SetUI32("health", 100);
	op.SetUI32("morale", 50);
}

// One frame per line of the transcript, followed by what the spy saw.
class CTranscript {
public:
	explicit CTranscript(CDirectorSpy& spy) : m_Spy(spy) {}
	// The director steps first, then the heading is written, and only then is the spy drained, so
	// each command appears indented under the frame that caused it. The returned lines are the
	// ones just logged, which lets a test assert on one frame without parsing the transcript.
	Lines Frame(CUITutorialDirector& director, I32 context, const char* what) {
		director.Update(context, kDirectorDt);
		m_Out << "frame in " << ContextName(context) << ": " << what << "\n";
		return Flush();
	}
	Lines Shutdown(CUITutorialDirector& director) {
		director.Shutdown();
		m_Out << "shutdown\n";
		return Flush();
	}
	// A note leaves the spy undrained: a command issued between two frames would be logged under
	// the later one.
	void Note(const std::string& text) { m_Out << "# " << text << "\n"; }
	std::string Text() const { return m_Out.str(); }

private:
	static const char* ContextName(I32 context) {
		// Every context other than the first two is labelled as a mission.
		return context == UI_CONTEXT_BASECAMP ? "base camp" : context == UI_CONTEXT_WORLD_MAP ? "world map" : "mission";
	}
	// Take hands over what was recorded since the last call and leaves the spy empty, so no
	// command is logged twice.
	Lines Flush() {
		const Lines lines = m_Spy.Take();
		for (const std::string& line : lines)
			m_Out << "  " << line << "\n";
		return lines;
	}
	// Held by reference, so the spy must outlive the transcript.
	CDirectorSpy& m_Spy;
	std::ostringstream m_Out;
};

TEST(UITutorialDirector, TheScriptedStepsMatchTheirGoldenTranscript) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CDirectorSpy spy(rig);
	CTranscript log(spy);

	log.Note("tutorial_a: recruitment");
	CSimulation* pSim = StartTutorialCampaign(rig, "recruit");
	ASSERT_NE(pSim, nullptr);
	DBRef campaign = pSim->GetCampaignNode();
	const DBRef ui = pSim->GetUINode();
	{
		CUITutorialDirector director;
		EXPECT_EQ(log.Frame(director, UI_CONTEXT_BASECAMP, "two able operatives and a hurt one"),
		          (Lines{"set_available_stations [recruitment]", "set_attention_stations [recruitment]",
		                 "set_hint_message [TUT_COMMANDER] [tut_hq_notify1] [nodismiss] [0]",
		                 "set_station_hint [recruitment] [tut_recruit_speech1] [sticky]"}));
		// Commands go out only when the wanted hints differ from the applied ones; an unchanged
		// campaign costs none.
		EXPECT_TRUE(log.Frame(director, UI_CONTEXT_BASECAMP, "the same").empty());
		EXPECT_FALSE(ui.GetBool("drag_tut_recruitment_completed", false));
		// Two operatives were able already, so this one makes three, the count at which the
		// director sets the completed flag.
		Child(campaign, "stations.barracks.op_hurt").SetUI32("health", 100);
		log.Frame(director, UI_CONTEXT_BASECAMP, "the hurt one is able: three");
		EXPECT_TRUE(ui.GetBool("drag_tut_recruitment_completed", false));
		// Set again every frame while three are able.
		ui.SetBool("drag_tut_recruitment_completed", false);
		// The flag comes back although the spy sees no command, so it doesn't depend on the hints
		// having changed.
		EXPECT_TRUE(log.Frame(director, UI_CONTEXT_BASECAMP, "the same").empty());
		EXPECT_TRUE(ui.GetBool("drag_tut_recruitment_completed", false));
		AddAble(Child(campaign, "stations.barracks"), "op_d");
		// The step wants nothing any more, yet the frame isn't silent: withdrawing the hints that
		// stood until now takes commands of its own.
		EXPECT_FALSE(log.Frame(director, UI_CONTEXT_BASECAMP, "a fourth able operative: nothing").empty());
		EXPECT_TRUE(log.Frame(director, UI_CONTEXT_BASECAMP, "the same").empty());
		// Nothing is left to withdraw, because the frame with the fourth operative already cleared
		// the hints.
		EXPECT_TRUE(log.Shutdown(director).empty());
	}
	{
		// A new director has nothing applied, so wanting nothing on its very first frame must not
		// produce clearing commands either.
		CUITutorialDirector director;
		Child(campaign, "stations.barracks").RemoveChildren(nullptr);
		EXPECT_TRUE(log.Frame(director, UI_CONTEXT_MISSION, "no operative at all").empty());
	}

	log.Note("tutorial_a: deployment");
	pSim = StartTutorialCampaign(rig, "deploy");
	ASSERT_NE(pSim, nullptr);
	// Fetched again after each start, so that the edits below reach the campaign just started.
	campaign = pSim->GetCampaignNode();
	{
		CUITutorialDirector director;
		log.Frame(director, UI_CONTEXT_WORLD_MAP, "planning, three slots filled");
		Child(campaign, "stations.deployment").SetString("slot2", "");
		const Lines lines = log.Frame(director, UI_CONTEXT_WORLD_MAP, "planning, two slots filled");
		// An assertion rather than an expectation, since the two indexed reads below need the
		// lines to exist.
		ASSERT_GE(lines.size(), 2u);
		// The old hints are withdrawn before anything else.
		EXPECT_EQ(lines[0], "set_station_hint [deployment]");
		EXPECT_EQ(lines[1], "set_button_hint [deployment]");
		campaign.SetI32("state", SIMSTATE_WORLD_MAP);
		log.Frame(director, UI_CONTEXT_WORLD_MAP, "travelling without a route");
		// Only the context argument changes here, so whatever this frame logs comes from the
		// context alone.
		log.Frame(director, UI_CONTEXT_BASECAMP, "the same campaign seen from the base camp");
		log.Shutdown(director);
	}
	pSim = StartTutorialCampaign(rig, "route");
	ASSERT_NE(pSim, nullptr);
	campaign = pSim->GetCampaignNode();
	{
		CUITutorialDirector director;
		log.Frame(director, UI_CONTEXT_WORLD_MAP, "travelling with a route of two waypoints");
		log.Shutdown(director);
	}

	log.Note("tutorial_b and tutorial_c, in every context");
	for (const char* phase : {"tutorial_b", "tutorial_c"}) {
		campaign.SetString("story_phase", phase);
		for (I32 context : {UI_CONTEXT_BASECAMP, UI_CONTEXT_WORLD_MAP, UI_CONTEXT_MISSION}) {
			// A fresh director for each pair of phase and context makes its first frame log the
			// full set of hints instead of a difference from the previous pair.
			CUITutorialDirector director;
			log.Frame(director, context, phase);
			log.Shutdown(director);
		}
	}

	log.Note("tutorial_e: hospital");
	pSim = StartTutorialCampaign(rig, "hospital");
	ASSERT_NE(pSim, nullptr);
	campaign = pSim->GetCampaignNode();
	{
		CUITutorialDirector director;
		log.Frame(director, UI_CONTEXT_BASECAMP, "the hospital slot empty");
		Child(campaign, "stations.hospital").SetString("slot0", "op_t");
		log.Frame(director, UI_CONTEXT_BASECAMP, "the operative in the hospital");
		log.Frame(director, UI_CONTEXT_MISSION, "the same in a mission");
		log.Shutdown(director);
	}

	log.Note("no story phase: nothing is applied and the last lines stay");
	{
		CUITutorialDirector director;
		log.Frame(director, UI_CONTEXT_BASECAMP, "tutorial_e");
		campaign.SetString("story_phase", "no_such_phase");
		EXPECT_TRUE(log.Frame(director, UI_CONTEXT_BASECAMP, "an unknown phase").empty());
		EXPECT_FALSE(director.GetApplied().m_Message.IsEmpty());
		// The unknown phase left the hints of tutorial_e applied, so it is this call that has to
		// withdraw them.
		log.Shutdown(director);
	}

	const std::string actual = log.Text();
	// This also checks the frames that have no expectation of their own. The labels given to Frame
	// and Note are part of the compared text, so rewording one means updating the golden file.
	EXPECT_EQ(actual, test::CompareGolden("director_tutorial.txt", actual));
}

TEST(UITutorialDirector, AnOutsideMessageStaysAndAChangedHintFlagIsAppliedAgainInFull) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CDirectorSpy spy(rig);
	CSimulation* pSim = StartTutorialCampaign(rig, "recruit");
	ASSERT_NE(pSim, nullptr);
	// In this phase the director has no hints of its own: both station lists go out empty and the
	// outside message is what it shows.
	pSim->GetCampaignNode().SetString("story_phase", "act1");

	CUITutorialDirector director;
	// The message goes out with the next Update, behind the two station lines. The second text is
	// the one that GetApplied reports as m_Message.
	director.ShowHintMessage(String("TUT_DEPLOY"), String("obj_reach_relay"), String(), 0);
	director.Update(UI_CONTEXT_MISSION, kDirectorDt);
	const Lines applied{"set_available_stations", "set_attention_stations",
	                    "set_hint_message [TUT_DEPLOY] [obj_reach_relay] [] [0]"};
	EXPECT_EQ(spy.Take(), applied);
	// ShowHintMessage isn't called again; the message must last by itself, without being sent
	// again each frame.
	for (int i = 0; i < 3; ++i)
		director.Update(UI_CONTEXT_MISSION, kDirectorDt);
	EXPECT_TRUE(spy.Take().empty());
	EXPECT_TRUE(director.GetApplied().m_Message.Equals(String("obj_reach_relay")));

	// Only the flag differs: every line again.
	director.ShowHintMessage(String("TUT_DEPLOY"), String("obj_reach_relay"), String(), 1);
	director.Update(UI_CONTEXT_MISSION, kDirectorDt);
	EXPECT_EQ(spy.Take(), (Lines{"set_available_stations", "set_attention_stations",
	                             "set_hint_message [TUT_DEPLOY] [obj_reach_relay] [] [1]"}));

	// An empty outside message keeps the banner empty the same way.
	director.ShowHintMessage(String(), String(), String(), 0);
	director.Update(UI_CONTEXT_MISSION, kDirectorDt);
	EXPECT_EQ(spy.Take(), (Lines{"set_available_stations", "set_attention_stations", "set_hint_message [] [] [] [0]"}));
	director.Update(UI_CONTEXT_MISSION, kDirectorDt);
	EXPECT_TRUE(spy.Take().empty());
	// The marker stays set although all the texts are empty, which tells an outside request for an
	// empty banner from no request at all.
	EXPECT_EQ(director.GetApplied().m_uExternal, 1);

	// The director's own message replaces it; the frame after, it is gone.
	pSim->GetCampaignNode().SetString("story_phase", "tutorial_c");
	// The outside message arrives in the same frame in which the phase gives the director one of
	// its own, and the director's wins: m_uExternal drops to 0.
	director.ShowHintMessage(String("TUT_X"), String("obj_x"), String(), 0);
	director.Update(UI_CONTEXT_MISSION, kDirectorDt);
	EXPECT_TRUE(director.GetApplied().m_Message.Equals(String("tut_deploy_notify4")));
	EXPECT_EQ(director.GetApplied().m_uExternal, 0);
}

TEST(UITutorialDirector, OutsideTextsReachTheHandlersAsOneUnchangedTokenEach) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CDirectorSpy spy(rig);
	CSimulation* pSim = StartTutorialCampaign(rig, "recruit");
	ASSERT_NE(pSim, nullptr);
	pSim->GetCampaignNode().SetString("story_phase", "act1");
	// Each text holds something that could end a token, start another command or begin a comment
	// if it were pasted into a command line as it is. The second would run ui_screen if its
	// semicolon split the line.
	const char* const texts[] = {
		"say \"hi\"", "k;ui_screen 1 1 0 0 0", "two\nlines", "cr\rtab\tend", "back\\slash", "\"", ";", "# not a comment",
	};
	CUITutorialDirector director;
	for (const char* text : texts) {
		SCOPED_TRACE(text);
		director.ShowHintMessage(String(text), String(text), String(text), 0);
		director.Update(UI_CONTEXT_MISSION, kDirectorDt);
		const Lines lines = spy.Take();
		const std::string t = std::string("[") + text + "]";
		// A text that split its line would change this count; the check also guards the index
		// below.
		ASSERT_EQ(lines.size(), 3u);
		EXPECT_EQ(lines[2], "set_hint_message " + t + " " + t + " " + t + " [0]");
	}
	// The overlay's target is still clear, so the ui_screen inside the second text never ran.
	EXPECT_EQ(rig.Gameplay().GetScreenOverlay().m_Target.a, 0.0f);
}

TEST(UITutorialDirector, TheBaseCampInterfaceStepsItAndWithdrawsEverythingWhileItsCommandsStillListen) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CDirectorSpy spy(rig);
	ASSERT_NE(StartTutorialCampaign(rig, "recruit"), nullptr);
	const DBRef hints = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations.recruitment");
	ASSERT_TRUE(hints.IsValid());

	TSmartPtr<CGameWorldBaseCamp> spWorld = MakeRef<CGameWorldBaseCamp>();
	{
		// This block holds the only reference the test keeps to the interface, so leaving it
		// destroys the interface while the world and the spy live on.
		TSmartPtr<CUIGameplayBaseCamp> spUI = MakeRef<CUIGameplayBaseCamp>(spWorld);
		spUI->UpdateState(kDirectorDt);
		// The four lines of the recruitment step, as in the first test.
		EXPECT_EQ(spy.Take().size(), 4u);
		EXPECT_EQ(std::string(hints.GetString("tutorial_hint", EmptyString()).GetText()), "tut_recruit_speech1");
		// Cleared so that the indexes below match the withdrawal's lines one to one: 1 is
		// set_available_stations and 2 is set_attention_stations.
		spy.m_ListenerCounts.clear();
	}
	EXPECT_EQ(spy.Take(), (Lines{"set_station_hint [recruitment]", "set_available_stations", "set_attention_stations",
	                             "set_hint_message [] [] [] [0]"}));
	// The interface's own handlers took the lines: its listener beside the spy's.
	ASSERT_EQ(spy.m_ListenerCounts.size(), 4u);
	EXPECT_EQ(spy.m_ListenerCounts[1], 2u);
	EXPECT_EQ(spy.m_ListenerCounts[2], 2u);
	// The handler wrote this field when the hint was applied, so its change shows that the
	// withdrawal reached a handler that was still registered.
	EXPECT_EQ(std::string(hints.GetString("tutorial_hint", EmptyString()).GetText()), "");
	// And its commands went with it.
	const CCommandRegistry& commands = rig.App().GetDatabase()->GetCommands();
	const SCommandRecord* pRecord = commands.GetRecord(commands.Find(String("set_available_stations")));
	ASSERT_NE(pRecord, nullptr);
	// Two listeners took the line a moment ago; the one left is the spy's.
	EXPECT_EQ(pRecord->pListeners->GetListenerCount(), 1u);
}

} // namespace
