// The command centre's gauges on a campaign of the real simulation, with a
// mail client whose selection the tests set: the previewed change of a
// faction's standing, the blink of a change, the player tag that shows a
// bar, explore mode, and the daily funding with a mail's bonus.
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"
#include "game/app/App.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/worldmap/UIMailClient.h"
#include "game/ui/controls/UIProgressBar.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/UIMailCampaign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// Narrows to plain ASCII so a failed comparison prints readably. Any code unit from 128 up becomes
// '?', so two texts that differ only in such characters compare equal.
std::string BarText(const StringW& text) {
	std::string out;
	for (I32 i = 0; i < text.GetLength(); ++i)
		out += char(text.GetText()[i] < 128 ? text.GetText()[i] : '?');
	return out;
}

// The blink test asks the rig which sounds are playing, so the fixture turns the mixer on.
test::SUIRigOptions WithMixer() {
	test::SUIRigOptions options;
	options.m_bMixer = true;
	return options;
}

// SetUp starts a campaign, lets three mails arrive and puts one item per mail beside the mail
// client under the rig's root. A test then sets the standing, adds its bars and selects a mail,
// and the result shows once frames have run.
class UIBars : public ::testing::Test {
protected:
	UIBars() : m_Rig(WithMixer()) {}
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		m_pSim = test::StartMailCampaign(m_Rig);
		ASSERT_NE(m_pSim, nullptr);
		const DBRef mailbox = m_pSim->GetCampaignNode().GetOrCreateChild("mailbox");
		// Each id names both the mail's record and its item under the root; Select finds the item
		// by that name.
		for (const char* id : {"mail_bar_plus", "mail_bar_minus", "mail_bar_funding"}) {
			const DBRef record = mailbox.CreateChild("sim_MailRef", id);
			ASSERT_TRUE(IsKindOf(record.GetNode(), &CSimMailRef::s_ClassDesc));
			CSimMailRef* pMail = static_cast<CSimMailRef*>(record.GetNode());
			pMail->SetSimulation(m_pSim);
			pMail->Arrive();
			// The smart pointer ends with each pass, so the root has to keep the item alive for
			// later lookups.
			TSmartPtr<IUIItem> spEntry = new IUIItem;
			m_Rig.Root().AddChild(spEntry, String(id), Rect());
		}
		m_pClient = static_cast<UIMailClient*>(m_Rig.Root().AddChild(new UIMailClient(nullptr, nullptr, DBRef()), String("mail_client"), Rect()));
		m_pBrakmoor = m_pSim->FindFaction("brakmoor");
		ASSERT_NE(m_pBrakmoor, nullptr);
	}
	DBRef Style(const char* child) const {
		return m_Rig.App().GetDatabase()->GetRoot().ResolvePath("/game.ui.styles.progress").FindChild(String(child));
	}
	UIProgressBar* AddBar(const char* faction, const DBRef& style) {
		return static_cast<UIProgressBar*>(m_Rig.Root().AddChild(new UIProgressBar(style, String(faction), m_pClient),
																   String(faction), Rect(100, 100, 352, 134)));
	}
	// AddProgress takes a signed difference. Both sides are cast before subtracting, since going
	// from 95 to 3 must give -92 and unsigned values would wrap.
	void SetProgress(UI32 progress) { m_pBrakmoor->AddProgress(I32(progress) - I32(m_pBrakmoor->GetProgress())); }
	// A null id clears the selection.
	void Select(const char* id) { m_pClient->SetSelectedEntry(id ? m_Rig.Root().FindChild(String(id)) : nullptr); }

	CUIRig m_Rig;
	CSimulation* m_pSim = nullptr;
	UIMailClient* m_pClient = nullptr;
	CSimFactionRef* m_pBrakmoor = nullptr;
};

TEST_F(UIBars, APreviewedChangeDrawsItsSegmentAndReadsAsASignedPercentageWithinTheBar) {
	// The text shows the part of the change that fits into 0 to 100: the mail worth +10 at 37
	// reads +10%, but at 95 it stops at 100 and reads +5%. At 3 the loss stops at 0 and reads -3%.
	const struct {
		UI32 progress;
		const char* mail;
		const char* text;
		float from, to; // the segment, shares of the width
		bool bPositive;
	} cases[] = {
		{37, "mail_bar_plus", "+10%", 0.37f, 0.47f, true},
		{95, "mail_bar_plus", "+5%", 0.95f, 1.0f, true},
		{3, "mail_bar_minus", "-3%", 0.0f, 0.03f, false},
	};
	const DBRef style = Style("brakmoor");
	ASSERT_TRUE(style.IsValid());
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		SetProgress(c.progress);
		UIProgressBar* pBar = AddBar("brakmoor", style);
		Select(c.mail);
		m_Rig.RunFrames(150);
		// The preview leaves the value itself at the faction's real standing.
		EXPECT_EQ(pBar->GetValue(), c.progress / 100.0f);
		Color4 colour;
		EXPECT_EQ(BarText(UILabelText(pBar->GetPercentText(nullptr, &colour))), c.text);
		const Color4 expected = GetStyleColor(style, c.bPositive ? "col_value_mod_pos" : "col_value_mod_neg", Color4());
		EXPECT_EQ(colour, expected);
		// The segment is picked out of all drawn quads by its colour at full opacity and its top
		// edge. For the first case it runs from 100 + 352 * 0.37 = 230.24 to 100 + 352 * 0.47 =
		// 265.44.
		const UI32 segment = PackUIColor(GetStyleColor(style, c.bPositive ? "col_bar_mod_pos" : "col_bar_mod_neg", Color4()), 1.0f);
		int found = 0;
		for (const test::SRigQuad& q : m_Rig.Quads())
			if (q.color == segment && std::abs(q.y0 - 134.0f) < 0.5f) {
				++found;
				EXPECT_NEAR(q.x0, 100.0f + 352.0f * c.from, 1.0f);
				EXPECT_NEAR(q.x1, 100.0f + 352.0f * c.to, 1.0f);
			}
		// Without this count the edge checks would pass unseen when no quad matched.
		EXPECT_EQ(found, 1);
		// Another mail without a change of this faction ends the preview.
		Select("mail_bar_funding");
		m_Rig.RunFrames(120);
		EXPECT_NEAR(pBar->GetShownModifier(), 0.0f, 1e-3f);
		// The next case adds another bar at the same place; if this one stayed, it would draw the
		// same segment and the count would be 2.
		pBar->RemoveFromParent();
		m_Rig.RunFrame();
	}
}

TEST_F(UIBars, AChangeOfStandingBlinksThePercentageFiveTimes) {
	SetProgress(37);
	UIProgressBar* pBar = AddBar("brakmoor", Style("brakmoor"));
	// The bar has to be at rest first, so that the blinks counted below come from the change to 40
	// alone.
	m_Rig.RunFrames(60);
	ASSERT_FALSE(pBar->IsBlinking());
	SetProgress(40);
	int shown = 0, flips = 0;
	// Starting from true means a first visible frame is not counted: a flip is a return from
	// hidden to visible, and five blinks give five of them.
	bool bLast = true, bSound = false;
	for (int i = 0; i < 60; ++i) {
		m_Rig.RunFrame();
		bool bVisible = true;
		// The text already reads the new value in the frames where it is hidden.
		EXPECT_EQ(BarText(UILabelText(pBar->GetPercentText(&bVisible))), "40%");
		flips += bVisible && !bLast;
		shown += bVisible;
		bLast = bVisible;
		// Checked every frame and remembered, since the sound may have ended before the loop does.
		for (const std::string& sound : m_Rig.PlayingSounds())
			bSound = bSound || sound == "sounds/blink.wav";
	}
	EXPECT_EQ(pBar->GetBlinkCount(), 5u);
	EXPECT_FALSE(pBar->IsBlinking());
	EXPECT_EQ(flips, 5);
	EXPECT_TRUE(bSound);
	// An unknown faction keeps its construction values and never blinks.
	UIProgressBar* pNobody = AddBar("nobody", Style("brakmoor"));
	SetProgress(50);
	m_Rig.RunFrames(10);
	EXPECT_FALSE(pNobody->IsBlinking());
	EXPECT_EQ(pNobody->GetValue(), 0.0f);
	EXPECT_TRUE(pNobody->GetTitleKey().IsEmpty());
}

TEST_F(UIBars, ATaggedBarShowsOnlyWhileThePlayerHoldsTheTagTwiceAndExploreModeHidesTheFactionBars) {
	const DBRef style = m_Rig.App().GetDatabase()->GetRoot().GetOrCreateChild("ui_bar_tagged");
	style.SetString("tag_show", String("bar_vip"));
	UIProgressBar* pTagged = AddBar("saltmarch", style);
	UIProgressBar* pPlain = AddBar("brakmoor", Style("brakmoor"));
	UIFundingBar* pFunding = static_cast<UIFundingBar*>(
		m_Rig.Root().AddChild(new UIFundingBar(Style("funding"), m_pClient), String("funding"), Rect(0, 300, 352, 60)));
	// One call leaves the tagged bar hidden; the second, further down, brings it up.
	m_pSim->ModifyPlayerTags(String("bar_vip"));
	m_Rig.RunFrames(40);
	EXPECT_EQ(pTagged->GetAlpha(), 0.0f);
	EXPECT_EQ(pPlain->GetAlpha(), 1.0f);
	m_pSim->ModifyPlayerTags(String("bar_vip"));
	m_Rig.RunFrames(30);
	EXPECT_EQ(pTagged->GetAlpha(), 1.0f);

	m_pSim->GetCampaignNode().SetString("story_phase", String("explore_brakmoor"));
	ASSERT_TRUE(m_pSim->IsExploreMode());
	m_Rig.RunFrames(30);
	EXPECT_EQ(pPlain->GetAlpha(), 0.0f);
	// The tag is still held twice here, so explore mode outweighs it.
	EXPECT_EQ(pTagged->GetAlpha(), 0.0f);
	EXPECT_EQ(pFunding->GetAlpha(), 1.0f);
}

TEST_F(UIBars, TheFundingShowsTheSelectedMailsDailyBonus) {
	// Added as a difference, so the total is 1200 whatever the campaign started with; with the
	// mail's 300 the bar shows 1500.
	m_pBrakmoor->AddFunding(1200 - I32(m_pBrakmoor->GetFunding()));
	UIFundingBar* pFunding = static_cast<UIFundingBar*>(
		m_Rig.Root().AddChild(new UIFundingBar(Style("funding"), m_pClient), String("funding"), Rect(0, 300, 352, 60)));
	Select("mail_bar_funding");
	m_Rig.RunFrame();
	EXPECT_EQ(pFunding->GetFunding(), 1200);
	EXPECT_EQ(pFunding->GetBonus(), 300);
	StringW expected;
	// Used when there is no global instance. The expected text goes through the same kind of
	// converter as the game's, so the test does not depend on the language's number format.
	globalization::CCurrencyConverter fallback;
	CGlobalization* pGlobal = CGlobalization::Get();
	(pGlobal ? pGlobal->GetCurrencyConverter() : &fallback)
		->FormatIntW(1500, expected, globalization::CCurrencyConverter::FLAG_NO_SYMBOL);
	expected.Append(u"/");
	SLocString day("hq_funding_day");
	expected.Append(day.GetString());
	EXPECT_EQ(BarText(pFunding->GetAmountText()), BarText(expected));
	// Guards against an empty expected text matching an empty label. Searching for "500" holds
	// with or without a thousands separator.
	EXPECT_NE(BarText(expected).find("500"), std::string::npos);
	Select("mail_bar_plus");
	m_Rig.RunFrame();
	EXPECT_EQ(pFunding->GetBonus(), 0);
	// No selection gives no bonus, just like a mail without funding, and one frame is enough for
	// the change.
	Select(nullptr);
	m_Rig.RunFrame();
	EXPECT_EQ(pFunding->GetBonus(), 0);
}

} // namespace
