// The command center over a new campaign of the rig's simulation at
// 2048 x 1536: its gauges as the campaign's factions and story phase have
// them, and back and "ui_refresh_mail" with and without an open mail.
#include "engine/platform/EngineGameApp.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimFaction.h"
#include "game/ui/basecamp/UICommandCenter.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace command_center_test {

constexpr int kOpenFrames = 30;

struct CommandCenter : ::testing::Test {
	static test::SUIRigOptions Large() {
		test::SUIRigOptions options;
		options.m_iWidth = 2048;
		options.m_iHeight = 1536;
		return options;
	}
	static test::SUIRigOptions Narrow() {
		test::SUIRigOptions options;
		options.m_iWidth = 1024;
		options.m_iHeight = 768;
		return options;
	}
	explicit CommandCenter(const test::SUIRigOptions& options = Large()) : rig(options) {}
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = rig.App().GetSimulation();
		const DBRef root = rig.App().GetDatabase()->GetRoot();
		const DBRef holder = root.GetOrCreateChild("ui_command_campaign");
		ASSERT_TRUE(pSim && pSim->Init(holder));
		ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	}
	void TearDown() override {
		if (m_Phase.IsValid())
			m_Phase.SetBool("is_explore", false);
	}
	UICommandCenter* Open() {
		if (IUIStationView* pOld = rig.Gameplay().GetStationView()) {
			pOld->BeginClose(true);
			rig.RunFrames(kOpenFrames);
		}
		rig.Console("ui_show_station headquarter");
		rig.RunFrames(kOpenFrames);
		IUIStationView* pView = rig.Gameplay().GetStationView();
		return pView && IsKindOf(pView, &UICommandCenter::s_ClassDesc) ? static_cast<UICommandCenter*>(pView) : nullptr;
	}
	void SetExplore() {
		const DBRef root = rig.App().GetDatabase()->GetRoot();
		m_Phase = root.ResolvePath((std::string("/game.sim.progress.") + pSim->GetCampaignNode().GetString("story_phase", EmptyString()).GetText()).c_str());
		ASSERT_TRUE(m_Phase.IsValid());
		m_Phase.SetBool("is_explore", true);
		ASSERT_TRUE(pSim->IsExploreMode());
	}

	// The content rectangle the station view lays out (the whole screen).
	static Rect Content(const IUIItem& view) {
		return Rect(32.0f, 92.0f, view.GetFrame().w - 64.0f, view.GetFrame().h - 112.0f - 76.0f);
	}

	CUIRig rig;
	CSimulation* pSim = nullptr;
	DBRef m_Phase;
};

struct CommandCenterNarrow : CommandCenter {
	CommandCenterNarrow() : CommandCenter(Narrow()) {}
};

// The character with a picture's size (the rig loads no side pictures), the
// screen laid out again.
const UIStationCharacter* Character(UICommandCenter& view) {
	IUIItem* pItem = view.GetCharacter();
	if (!pItem || !IsKindOf(pItem, &UIStationCharacter::s_ClassDesc) || !view.GetParent())
		return nullptr;
	pItem->SetRect(Rect(0.0f, 0.0f, 230.0f, 480.0f));
	view.OnParentResize(view.GetParent()->GetFrame());
	return static_cast<const UIStationCharacter*>(pItem);
}

TEST_F(CommandCenter, TheGaugesStackDownTheLeftWithTheFundingUnderTheOwnFaction) {
	UICommandCenter* pView = Open();
	ASSERT_NE(pView, nullptr);
	ASSERT_EQ(pView->GetProgressBarCount(), pSim->GetFactionCount());
	ASSERT_GT(pView->GetProgressBarCount(), 1u);
	const Rect content = Content(*pView);
	const Vec2f size = pView->GetProgressBar(0)->GetPreferredSize();
	UIFundingBar* pFunding = pView->GetFundingBar();
	ASSERT_NE(pFunding, nullptr);
	float y = std::round(content.y);
	bool bOwn = false;
	for (UI32 i = 0; i < pView->GetProgressBarCount(); ++i) {
		UIProgressBar* pBar = pView->GetProgressBar(i);
		EXPECT_EQ(pBar->GetName(), pSim->GetFactionAt(i)->GetName());
		EXPECT_EQ(pBar->GetFrame(), Rect(std::round(content.x), y, size.x, size.y)) << i;
		y += size.y;
		if (pBar->GetName() == String(UICommandCenter::OWN_FACTION)) {
			bOwn = true;
			EXPECT_FLOAT_EQ(pFunding->GetFrame().y, y + 10.0f);
			y += 10.0f + pFunding->GetPreferredSize().y;
		}
		y += 36.0f;
	}
	EXPECT_TRUE(bOwn);
	const float l = std::round(0.3f * content.w) - 12.0f;
	ASSERT_NE(pView->GetMailClient(), nullptr);
	EXPECT_EQ(pView->GetMailClient()->GetFrame(),
		Rect(content.x + l + 4.0f, content.y, content.w - l - 24.0f, content.h + 70.0f));
	// The funding gauge's box is as wide as a faction's, and the
	// character has room beside the gauges.
	EXPECT_EQ(pFunding->GetFrame().w, size.x);
	ASSERT_NE(Character(*pView), nullptr);
	EXPECT_TRUE(Character(*pView)->IsPictureShown());
}

// At 1024 x 768 the left column is narrower than a gauge: the gauges take
// its width and stop short of the mail, the funding's amount stays inside
// its box, and the character (no room beside the gauges) is left out.
TEST_F(CommandCenterNarrow, TheGaugesKeepToTheLeftColumnAndTheCharacterStepsAside) {
	UICommandCenter* pView = Open();
	ASSERT_NE(pView, nullptr);
	ASSERT_GT(pView->GetProgressBarCount(), 1u);
	const Rect mail = pView->GetMailClient()->GetFrame();
	const float column = mail.x - 4.0f - pView->GetProgressBar(0)->GetFrame().x;
	ASSERT_LT(column, pView->GetProgressBar(0)->GetPreferredSize().x);
	std::vector<const IUIItem*> gauges;
	for (UI32 i = 0; i < pView->GetProgressBarCount(); ++i)
		gauges.push_back(pView->GetProgressBar(i));
	gauges.push_back(pView->GetFundingBar());
	for (const IUIItem* pGauge : gauges) {
		SCOPED_TRACE(pGauge->GetName().GetText());
		EXPECT_EQ(pGauge->GetFrame().w, column);
		EXPECT_LE(pGauge->GetFrame().x + pGauge->GetFrame().w, mail.x);
		EXPECT_GE(pGauge->GetFrame().x, 0.0f);
	}
	ASSERT_NE(Character(*pView), nullptr);
	EXPECT_FALSE(Character(*pView)->IsPictureShown());
}

TEST_F(CommandCenter, WithoutFactionBarsTheFundingSitsAtTheContentsCorner) {
	// Explore mode, then a campaign without the own faction.
	for (int pass = 0; pass < 2; ++pass) {
		SCOPED_TRACE(pass);
		if (pass == 0) {
			SetExplore();
		} else {
			m_Phase.SetBool("is_explore", false);
			pSim->GetCampaignNode().FindChild("factions").RemoveChild(UICommandCenter::OWN_FACTION);
		}
		UICommandCenter* pView = Open();
		ASSERT_NE(pView, nullptr);
		EXPECT_EQ(pView->GetProgressBarCount() == 0, pass == 0);
		const Rect content = Content(*pView);
		ASSERT_NE(pView->GetFundingBar(), nullptr);
		EXPECT_FLOAT_EQ(pView->GetFundingBar()->GetFrame().x, content.x);
		EXPECT_FLOAT_EQ(pView->GetFundingBar()->GetFrame().y, content.y);
	}
}

TEST_F(CommandCenter, BackClosesTheOpenMailFirstAndRefreshingMailMarksTheListDirty) {
	UICommandCenter* pView = Open();
	ASSERT_NE(pView, nullptr);
	UIMailClient* pClient = pView->GetMailClient();
	ASSERT_NE(pClient, nullptr);

	// With no open mail the list is only rebuilt at the next post-update.
	const UI32 builds = pClient->GetListBuildCount();
	rig.Console("ui_refresh_mail");
	EXPECT_TRUE(pClient->IsDirty());
	EXPECT_EQ(pClient->GetListBuildCount(), builds);
	rig.RunFrame();
	EXPECT_FALSE(pClient->IsDirty());
	EXPECT_EQ(pClient->GetListBuildCount(), builds + 1);

	TSmartPtr<IUIItem> spMail(new IUIItem);
	pClient->ShowMail(spMail);
	EXPECT_TRUE(pView->OnBack());
	EXPECT_EQ(pClient->GetOpenMail(), nullptr);
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(rig.Gameplay().GetStationView(), pView) << "back with a mail open closes only the mail";
	EXPECT_TRUE(pView->OnBack());
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(rig.Gameplay().GetStationView(), nullptr);
}

} // namespace command_center_test
