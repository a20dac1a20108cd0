// The end credits: the roll's timing, its darkening and blurring backdrop,
// the places of the logos and lines, the opaque entry frames; then the real
// CREDITS state: what entering makes, the music each story phase plays, the
// end of the credits with and without an ended campaign (the fade speeds,
// bad ones included, and the explore question) and what leaving releases.
#include "engine/audio/AudioManager.h"
#include "engine/db/Database.h"
#include "engine/db/console/CommandLine.h"
#include "game/app/App.h"
#include "game/app/states/AppStateCredits.h"
#include "game/sim/Simulation.h"
#include "game/ui/frontend/UICreditsView.h"
#include "game/ui/frontend/UICutsceneSkipper.h"
#include "game/ui/frontend/UIGameplayCredits.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/world/GameWorld.h"
#include "tests/ui/frontend/BlurSpyHost.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// Matches the whole string, so "end_credits 3" does not count as "end_credits", nor does a popup
// line that merely contains "exit_campaign".
int CreditsCount(const std::vector<std::string>& lines, const std::string& line) {
	return int(std::count(lines.begin(), lines.end(), line));
}

// Steps the view by hand with a chosen time step, without a rig frame, so the view need not hang
// in the rig's tree.
void CreditsUpdate(UICreditsView& view, float dt) {
	SUIUpdateContext ctx;
	ctx.m_fDt = dt;
	view.OnUpdate(ctx);
}

// Returns null when the rig ends up in some other state, so callers assert on the result before
// they use it. The two frames let the requested switch take place.
CAppStateCredits* EnterCredits(CUIRig& rig) {
	rig.Console("state_switch CREDITS");
	rig.RunFrames(2);
	CAppState* pState = rig.App().GetStateMachine().GetCurrent();
	return pState && IsKindOf(pState, &CAppStateCredits::s_ClassDesc) ? static_cast<CAppStateCredits*>(pState)
																		: nullptr;
}

} // namespace

TEST(CreditsRoll, EndCreditsRunsOnceSeventySecondsIn) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	TSmartPtr<UICreditsView> spView = new UICreditsView;
	// Starts the count at nothing, whatever the rig ran while it came up.
	rig.CommandsRun().clear();
	// 2099 steps of 1/30 s make about 69.97 s, one step short of the 70 s at which the command is
	// due.
	for (int frame = 1; frame <= 2099; ++frame)
		CreditsUpdate(*spView, 1.0f / 30.0f);
	EXPECT_EQ(CreditsCount(rig.CommandsRun(), "end_credits"), 0) << spView->GetRollOffset();
	CreditsUpdate(*spView, 1.0f / 30.0f);
	EXPECT_EQ(CreditsCount(rig.CommandsRun(), "end_credits"), 1) << "in frame 2100";
	// Another 20 s past the end: the command must not repeat while the view goes on being updated.
	for (int frame = 0; frame < 600; ++frame)
		CreditsUpdate(*spView, 1.0f / 30.0f);
	EXPECT_EQ(CreditsCount(rig.CommandsRun(), "end_credits"), 1) << "never again";
}

TEST(CreditsRoll, TheBackdropTheLogosTheLinesAndTheOpaqueEntries) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// Ten entries.
	const DBRef game = DBRef(rig.App().GetMainDatabase()).GetOrCreateChild("game");
	// Dropped first because GetOrCreateChild would keep the entries already loaded, and the checks
	// below rely on there being exactly ten.
	game.RemoveChild("credits");
	const DBRef credits = game.GetOrCreateChild("credits");
	for (int i = 0; i < 10; ++i) {
		const DBRef entry = credits.GetOrCreateChild(("entry_" + std::to_string(i)).c_str());
		// The last names no text: its key is shown as it stands, formats
		// and all, never read as one.
		entry.SetString("name", i == 9 ? "%s%n%s%n" : "cred_name_a");
		entry.SetString("work", i == 9 ? "%n%n%n" : "cred_work_a");
		entry.SetString("portrait", "credit_a");
	}
	// Made after the entries are written, as the count is checked straight after construction,
	// with no update in between.
	TSmartPtr<UICreditsView> spView = new UICreditsView;
	ASSERT_EQ(spView->GetEntryCount(), 10u);
	rig.Root().AddChild(spView, "credits_view", rig.Root().GetFrame());
	// Well below 1 on purpose: at full alpha the check for opaque frames at the end would prove
	// nothing.
	spView->SetAlpha(0.3f);
	IUIAppHost* pApp = GetUIAppHost();
	// Wraps the real host and notes the blur calls made through it. The real host's pointer is
	// kept so that it can be put back.
	vorn::test::CBlurSpyHost spy(pApp);
	SetUIAppHost(&spy);

	struct SCase {
		float offset;
		bool bBlur;
	};
	float logoTop0 = 0.0f;
	// The order matters: offset 0 comes first because it stores the logo position that the later
	// cases are compared with.
	for (const SCase& c : {SCase {0.0f, false}, SCase {30.0f, false}, SCase {400.0f, true}, SCase {900.0f, true}}) {
		// Emptied for each case, so a blur from an earlier offset cannot pass for one of this
		// case.
		spy.m_Calls.clear();
		spView->SetRollOffset(c.offset);
		rig.RunFrame();
		// Set again so that the second frame starts from the case's own offset, however far the
		// first one moved the roll.
		spView->SetRollOffset(c.offset);
		rig.RunFrame();
		const std::string label = "offset " + std::to_string(c.offset);
		// An assertion rather than an expectation, since back() below needs at least one call in
		// the blurred cases.
		ASSERT_EQ(spy.m_Calls.empty(), !c.bBlur) << label;
		if (c.bBlur) {
			const vorn::test::CBlurSpyHost::SCall& call = spy.m_Calls.back();
			EXPECT_EQ(call.m_iStrength, 32) << label;
			EXPECT_NEAR(call.m_fSaturation, 0.2f, 1e-4f) << label;
			EXPECT_NEAR(call.m_Tint.r, 0.18f, 1e-4f) << label;
			EXPECT_NEAR(call.m_Tint.g, 0.22f, 1e-4f) << label;
			EXPECT_NEAR(call.m_Tint.b, 0.23f, 1e-4f) << label;
		}
		// The special-thanks line: ten entries of 146 and 20 below the
		// maker logo's block.
		EXPECT_NEAR(spView->GetThanksTop() - spView->GetMakerBlockEnd(), 10.0f * 146.0f + 20.0f, 0.01f) << label;
		if (c.offset == 0.0f) {
			logoTop0 = spView->GetGameLogoTop();
		} else if (c.offset == 30.0f) {
			EXPECT_EQ(spView->GetGameLogoTop(), logoTop0) << "the logo waits";
		} else if (c.offset == 900.0f) {
			EXPECT_LT(spView->GetGameLogoTop(), logoTop0) << "and rolls once the text reaches it";
		}
	}
	// The spy is a local, so the global host pointer must leave it before the test ends.
	SetUIAppHost(pApp);
	EXPECT_GT(spView->GetGameLogo().GetSize().y, 0.0f);
	EXPECT_GT(spView->GetMakerLogo().GetSize().y, 0.0f);

	// The entries' frames are opaque dark grey whatever the view's alpha.
	int opaque = 0;
	// The quads come from the last case, offset 900. The match wants 28 in the three low bytes and
	// 255 in the top one; a frame faded by the view's 0.3 would carry about 76 there and be
	// missed.
	for (const vorn::test::SRigQuad& q : rig.Quads())
		if (q.color == (28u | 28u << 8 | 28u << 16 | 255u << 24))
			++opaque;
	// More than ten for ten entries: a single quad for each would not be enough.
	EXPECT_GT(opaque, 10);
	rig.Root().RemoveChild(spView);
}

TEST(CreditsState, EnteringMakesTheScreenAndTheMusicFollowsTheStory) {
	// Each phase gets a rig of its own, so no music or campaign carries over from the one before.
	for (const char* phase : {"endgame_ruvuvido", "early"}) {
		CUIRig rig;
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		CSimulation* pSim = rig.App().GetSimulation();
		ASSERT_TRUE(pSim->Init(DBRef(rig.App().GetMainDatabase()).GetOrCreateChild("credits_campaign")));
		// Written before the state is entered, because the music is already checked right after
		// entering.
		pSim->GetCampaignNode().SetString("story_phase", phase);
		CAppStateCredits* pState = EnterCredits(rig);
		ASSERT_NE(pState, nullptr) << phase;
		ASSERT_NE(pState->GetUI(), nullptr);
		ASSERT_NE(pState->GetWorld(), nullptr);
		const DBRef left = rig.App().GetAudioManager()->GetMusicLeft();
		EXPECT_EQ(std::string(left.GetName().GetText()), std::string(phase) == "early" ? "alien_l" : "home_l") << phase;
		CUIGameplayCredits* pUI = pState->GetUI();
		EXPECT_NE(pUI->GetRoot().FindChild(String("credits_view")), nullptr);
		IUIItem* pSkipper = pUI->GetRoot().FindChild(String("skipper"));
		ASSERT_NE(pSkipper, nullptr);
		// The cast relies on the name "skipper" alone. The 3 is the fade speed that a skip asks
		// for.
		EXPECT_EQ(std::string(static_cast<UICutsceneSkipper*>(pSkipper)->GetCommand().GetText()), "end_credits 3");

		// Leaving releases it all, and the command goes with the interface.
		rig.Console("state_switch UIRIG");
		rig.RunFrames(2);
		// The state object itself outlives its stay and may still be asked, but pUI and pSkipper
		// point at released objects from here on and must not be used.
		EXPECT_EQ(pState->GetUI(), nullptr);
		EXPECT_EQ(pState->GetWorld(), nullptr);
		// A late line reaches no listener of the interface that went.
		rig.App().ExecuteCommand("end_credits 3");
		rig.RunFrames(2);
		EXPECT_TRUE(rig.App().GetStateMachine().IsCurrent("UIRIG"));
	}
}

TEST(CreditsState, AMissingPlaylistLeavesTheMusicPlaying) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CAudioManager* pAudio = rig.App().GetAudioManager();
	const DBRef music = DBRef(rig.App().GetMainDatabase()).ResolvePath("/music");
	// A known track plays first, so that "unchanged" can be told from silence.
	pAudio->PlayMusic(music.ResolvePath("samples.base_a_l"), music.ResolvePath("samples.base_a_r"), true);
	// Taken away before the state is entered, so that entering finds no such playlist.
	music.RemoveChild("pl_alien");
	ASSERT_NE(EnterCredits(rig), nullptr);
	EXPECT_EQ(std::string(pAudio->GetMusicLeft().GetName().GetText()), "base_a_l");
}

TEST(CreditsState, TheEndFadesAtTheAskedSpeedAndLeavesTheCampaignOnceCovered) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CAppStateCredits* pState = EnterCredits(rig);
	ASSERT_NE(pState, nullptr);
	// The interface uncovers at 0.5 a second.
	rig.RunFrames(130);
	// A skip's speed, and ones that would never cover the screen.
	const struct {
		const char* line;
		float speed;
	} cases[] = {{"end_credits 3", 3.0f}, {"end_credits 0", 0.4f}, {"end_credits -1", 0.4f},
		{"end_credits nan", 0.4f}, {"end_credits 100000000000000000000000000000000000000000000000000", 0.4f},
		{"end_credits 50%", 0.5f}, {"end_credits", 0.4f}};
	// No frame runs between the commands, so each speed simply replaces the last. Zero, negative,
	// nan and a number beyond the range of a float all fall back to 0.4, the speed used when none
	// is given; "50%" reads as 0.5.
	for (const auto& c : cases) {
		rig.App().ExecuteCommand(c.line);
		EXPECT_FLOAT_EQ(pState->GetUI()->GetFadeSpeed(), c.speed) << c.line;
	}
	// The last, without a speed: 2.5 s to cover from the uncovered screen.
	rig.CommandsRun().clear();
	// At 60 frames a second, 140 frames are 2.33 s and cover about 0.93 of the screen. The 30
	// after them reach 2.83 s, past the 2.5 s that a speed of 0.4 needs.
	rig.RunFrames(140);
	EXPECT_EQ(CreditsCount(rig.CommandsRun(), "exit_campaign"), 0) << "still fading at 2.3 s";
	rig.RunFrames(30);
	EXPECT_EQ(CreditsCount(rig.CommandsRun(), "exit_campaign"), 1) << "once covered";
}

TEST(CreditsState, AnEndedCampaignAsksToExploreAndClosesTheRoll) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// Set before the state is entered; this flag is what turns the end of the credits into a
	// question.
	rig.App().SetCampaignEnded(true);
	CAppStateCredits* pState = EnterCredits(rig);
	ASSERT_NE(pState, nullptr);
	rig.CommandsRun().clear();
	rig.App().ExecuteCommand("end_credits 3");
	// Built with the same quoting as a real command line, since the comparison is of the whole
	// text. The quotes also keep "sim explore;go_home" one argument despite its semicolon.
	SCommandLine expected("popup_yes_no");
	expected.AddQuoted("ui_explore_mode");
	expected.AddQuoted("The campaign has ended. Play on and explore, or watch the ending?");
	expected.AddQuoted("sim explore;go_home");
	expected.AddQuoted("exit_campaign");
	expected.AddQuoted("ui_explore_mode");
	expected.AddQuoted("ui_exit_campaign_title");
	// No frame has run since the command, so the question must be asked while the command is
	// handled.
	EXPECT_EQ(CreditsCount(rig.CommandsRun(), expected.GetText()), 1);
	EXPECT_EQ(pState->GetUI()->GetCreditsState(), CUIGameplayCredits::STATE_ASKED);
	// At 60 frames a second this gives the closing views 1.5 s to leave the tree.
	rig.RunFrames(90);
	EXPECT_EQ(pState->GetUI()->GetRoot().FindChild(String("credits_view")), nullptr) << "closed";
	EXPECT_EQ(pState->GetUI()->GetRoot().FindChild(String("skipper")), nullptr) << "closed";
	// The command was only handed to the popup as an answer; nothing may run it before the player
	// chooses.
	EXPECT_EQ(CreditsCount(rig.CommandsRun(), "exit_campaign"), 0);
}

TEST(CreditsState, TheTitlePictureCoversTheViewportAtItsAspect) {
	const struct {
		Rect viewport;
		Rect expected;
	} cases[] = {
		{Rect(0, 0, 1280, 720), Rect(0, -120, 1280, 960)}, // wider: cropped top and bottom
		{Rect(0, 0, 800, 720), Rect(-80, 0, 960, 720)},	   // narrower: cropped at the sides
		{Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768)},
	};
	for (const auto& c : cases) {
		// The larger of the two ratios sets the scale, and the overhang is split evenly. For 1280
		// x 720 they are 1.25 and 0.9375, so the picture becomes 1280 x 960 and starts at (720 -
		// 960) / 2 = -120.
		const Rect r = CAppStateCredits::CoverViewport(c.viewport, 1024.0f, 768.0f);
		EXPECT_FLOAT_EQ(r.x, c.expected.x);
		EXPECT_FLOAT_EQ(r.y, c.expected.y);
		EXPECT_FLOAT_EQ(r.w, c.expected.w);
		EXPECT_FLOAT_EQ(r.h, c.expected.h);
	}
}
