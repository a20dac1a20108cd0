// The notification banner through "set_hint_message" on the rig's interface
// with a "main_view" and a campaign of the real simulation: the word-wise
// reveal, the two taps, "nodismiss", the shown message queued again, the
// replaced hint, the taller bubble, the suppressed banner, the keys that
// may not be written, and the whole frame held to its golden.
#include "engine/draw/DrawBase.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/basecamp/UIBaseCampView.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/text/UINotification.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/UIMailCampaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

test::SUIRigOptions RigOptions(test::EUIRigMode mode) {
	test::SUIRigOptions options;
	options.m_eMode = mode;
	options.m_bMixer = true;
	return options;
}

// A framed view: the host suppresses the banner while one is open.
class CFramedProbe : public IUIView {
public:
	I32 GetViewKind() const override { return UI_VIEW_FRAMED; }
};

class UIBanner : public ::testing::Test {
protected:
	explicit UIBanner(test::EUIRigMode mode = test::EUIRigMode::Quads) : m_Rig(RigOptions(mode)) {}
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		m_pSim = test::StartMailCampaign(m_Rig);
		ASSERT_NE(m_pSim, nullptr);
		m_Rig.Root().AddChild(MakeRef<UIBaseCampView>(), String("main_view"), m_Rig.Root().GetFrame());
	}
	UINotification* Banner() const { return m_Rig.Gameplay().GetNotification(); }
	DBRef UINode() const { return m_pSim->GetUINode(); }
	// Frames until the reveal of the message of that key has begun (the
	// banner is nearly in).
	bool IsRevealing(const std::string& key) const {
		return Banner() && Banner()->GetTextKey().GetText() && key == Banner()->GetTextKey().GetText() &&
			   Banner()->GetRevealed() > 0;
	}
	void RunUntilRevealing(const std::string& key) {
		for (int i = 0; i < 200 && !IsRevealing(key); ++i)
			m_Rig.RunFrame();
		ASSERT_NE(Banner(), nullptr);
		ASSERT_GT(Banner()->GetRevealed(), 0);
	}
	void TapBanner() {
		const Rect r = Banner()->LocalToScreen(Banner()->GetFrame(), false);
		m_Rig.Tap(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
	}
	bool Playing(const char* name) const {
		const std::vector<std::string> sounds = m_Rig.PlayingSounds();
		return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
	}

	CUIRig m_Rig;
	CSimulation* m_pSim = nullptr;
};

const char kConvoy[] = "Hold the line until the convoy has passed the bridge";

TEST_F(UIBanner, RevealsWordByWordAndTheFirstTapCompletesTheRevealTheSecondDismisses) {
	m_Rig.Console((std::string("set_hint_message TUT_COMMANDER \"") + kConvoy + "\" flag_convoy 0").c_str());
	m_Rig.RunFrame();
	ASSERT_NE(Banner(), nullptr);
	EXPECT_EQ(std::string(Banner()->GetTextKey().GetText()), kConvoy);
	const I32 length = I32(std::string(kConvoy).size());
	EXPECT_EQ(Banner()->GetTextLength(), length);
	RunUntilRevealing(kConvoy);
	// Each frame at least three more characters, up to a word's end.
	I32 before = Banner()->GetRevealed();
	m_Rig.RunFrame();
	const I32 after = Banner()->GetRevealed();
	EXPECT_GE(after - before, 3);
	ASSERT_LT(after, length);
	EXPECT_EQ(kConvoy[after], ' ');
	EXPECT_EQ(Banner()->GetLabel().GetText()[after], u'{');
	EXPECT_TRUE(Playing("sounds/text_type.wav"));

	TapBanner();
	EXPECT_EQ(Banner()->GetRevealed(), length);
	EXPECT_FALSE(Banner()->IsDismissed());
	EXPECT_EQ(Banner()->GetLabel().GetLength(), length) << "the marker is gone";
	m_Rig.RunFrames(60);
	EXPECT_GT(Banner()->GetPromptAlpha(), 0.9f);
	EXPECT_FALSE(UINode().GetBool("flag_convoy", false));

	TapBanner();
	EXPECT_TRUE(Banner()->IsDismissed());
	EXPECT_TRUE(UINode().GetBool("flag_convoy", false));
	EXPECT_TRUE(Playing("sounds/notify_dismiss.wav"));
	// The same message queued again while it slides out changes nothing.
	m_Rig.RunFrames(10);
	m_Rig.Console((std::string("set_hint_message TUT_COMMANDER \"") + kConvoy + "\" flag_convoy 0").c_str());
	m_Rig.RunFrames(60);
	EXPECT_TRUE(Banner()->IsDismissed());
	EXPECT_EQ(Banner()->GetAppear(), 0.0f);
}

TEST_F(UIBanner, ANodismissMessageShowsNoPromptAndATapOnlyCompletesItsReveal) {
	m_Rig.Console((std::string("set_hint_message TUT_COMMANDER \"") + kConvoy + "\" nodismiss 0").c_str());
	RunUntilRevealing(kConvoy);
	TapBanner();
	EXPECT_EQ(Banner()->GetRevealed(), Banner()->GetTextLength());
	m_Rig.RunFrames(30);
	TapBanner();
	m_Rig.RunFrames(30);
	EXPECT_FALSE(Banner()->IsDismissed());
	EXPECT_EQ(Banner()->GetAppear(), 1.0f);
	EXPECT_EQ(Banner()->GetPromptAlpha(), 0.0f);
	EXPECT_FALSE(UINode().HasParameter("nodismiss"));
}

// A replaced hint counts as done, and the message that replaces it shows
// (it would else stay hidden although nobody dismissed it).
TEST_F(UIBanner, ReplacingAShownHintRecordsItAndShowsTheNewMessage) {
	m_Rig.Console("set_hint_message TUT_COMMANDER first_hint hint_a 1");
	m_Rig.RunFrames(60);
	ASSERT_EQ(Banner()->GetAppear(), 1.0f);
	m_Rig.Console("set_hint_message TUT_ARMORY second_hint hint_b 1");
	m_Rig.RunFrames(90);
	EXPECT_TRUE(UINode().GetBool("hint_a", false));
	EXPECT_FALSE(UINode().HasParameter("hint_b"));
	EXPECT_EQ(std::string(Banner()->GetTextKey().GetText()), "second_hint");
	EXPECT_FALSE(Banner()->IsDismissed());
	EXPECT_EQ(Banner()->GetAppear(), 1.0f);
}

// An empty key (a mission objective's) and anything but a plain name write
// nothing: not a nameless parameter, not the node, not another node.
TEST_F(UIBanner, ADismissKeyThatIsNoPlainNameWritesNothing) {
	const DBRef styles = m_Rig.App().GetDatabase()->GetRoot().ResolvePath("/game.ui.styles");
	ASSERT_TRUE(styles.IsValid());
	const DBRef campaign = m_pSim->GetCampaignNode();
	const UI32 styleParams = styles.GetParameterCount();
	const UI32 campaignParams = campaign.GetParameterCount();
	const UI32 uiParams = UINode().GetParameterCount();
	int n = 0;
	for (const char* key : {"\"\"", "/game.ui.styles.x", "a.b", "..", "\"a b\""}) {
		SCOPED_TRACE(key);
		const std::string message = "msg_" + std::to_string(n++);
		m_Rig.Console(("set_hint_message TUT_COMMANDER " + message + " " + key + " 0").c_str());
		RunUntilRevealing(message);
		TapBanner();
		m_Rig.RunFrames(20);
		TapBanner();
		EXPECT_TRUE(Banner()->IsDismissed());
		EXPECT_EQ(UINode().GetParameterCount(), uiParams);
		EXPECT_EQ(styles.GetParameterCount(), styleParams);
		EXPECT_EQ(campaign.GetParameterCount(), campaignParams);
		m_Rig.RunFrames(60);
	}
}

TEST_F(UIBanner, ATextTallerThanTheColumnMakesTheBubbleTallerByTheDifference) {
	std::string text;
	for (int i = 0; i < 12; ++i)
		text += "Every squad reports to the command centre before dawn. ";
	text.pop_back();
	m_Rig.Console(("set_hint_message TUT_COMMANDER \"" + text + "\" long_hint 0").c_str());
	m_Rig.RunFrame();
	CDrawBase* pDraw = GetUIAppHost()->GetUIDraw();
	SUIFont font;
	font.ReadFromStyle(Banner()->GetStyleNode(), "font_message", "medium");
	font.Apply(pDraw);
	StringW wide;
	wide.AssignUTF8(text.c_str());
	const float h = std::ceil(MeasureUILabelHeight(pDraw, wide, 800.0f));
	pDraw->m_fDrawScale = 1.0f;
	ASSERT_GT(h, 108.0f);
	EXPECT_EQ(Banner()->GetFrame().h, 150.0f + h - 108.0f);
	EXPECT_EQ(Banner()->GetTextRect().h, h);
	// It comes in from fully above its parent's top edge.
	EXPECT_EQ(Banner()->GetFrame().y, -Banner()->GetFrame().h);
}

TEST_F(UIBanner, WhileAFramedViewIsOpenTheBannerFadesOutAndTakesNoTouch) {
	m_Rig.Console("set_hint_message TUT_COMMANDER \"Report to the barracks\" barracks_hint 0");
	m_Rig.RunFrames(60);
	ASSERT_EQ(Banner()->GetAlpha(), 1.0f);
	const Rect r = Banner()->LocalToScreen(Banner()->GetFrame(), false);
	m_Rig.Root().AddChild(MakeRef<CFramedProbe>(), String("framed"), Rect(0, 0, 10, 10));
	m_Rig.RunFrames(3);
	EXPECT_NEAR(Banner()->GetAlpha(), 1.0f - 3.0f * 8.0f / 60.0f, 1e-4f);
	EXPECT_TRUE(Banner()->IsSuppressed());
	m_Rig.Tap(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
	m_Rig.Tap(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
	EXPECT_FALSE(UINode().HasParameter("barracks_hint"));
	EXPECT_EQ(std::string(Banner()->GetTextKey().GetText()), "Report to the barracks");
	m_Rig.RunFrames(10);
	EXPECT_EQ(Banner()->GetAlpha(), 0.0f);
}

class UIBannerGL : public UIBanner {
protected:
	UIBannerGL() : UIBanner(test::EUIRigMode::Pixels) {}
};

// A revealed banner with its portrait and prompt over the fixture level.
TEST_F(UIBannerGL, ARevealedBannerMatchesItsGolden) {
	m_Rig.Console("set_hint_message TUT_COMMANDER \"Welcome to the base camp, commander. Your first recruits are "
				  "waiting in the recruitment centre.\" welcome_hint 0");
	m_Rig.RunFrames(90);
	ASSERT_EQ(Banner()->GetRevealed(), Banner()->GetTextLength());
	std::vector<unsigned char> frame = m_Rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("notification.png", frame, 1024, 768, 2, &why, "ui")) << why;
}

} // namespace
