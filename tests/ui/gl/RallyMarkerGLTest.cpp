// The mission's touch interaction on the program's road into the sample
// mission, drawn by the OpenGL ES device on Mesa: a tap on the ground shows
// the rally marker, whose disc centre is the light cyan blend at a quarter
// over the ground, with its two texts under it (tests/golden/ui/
// rally_marker.png); a second tap on the marker sends the squad there.
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/ui/mission/UIGameplayScenario.h"
#include "engine/scene/SGCamera.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<unsigned char> OpaqueMissionFrame(CUIRig& rig) {
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	return frame;
}

// The frame's pixel at a point of the view (y down), bottom row first in
// the frame as it is read back.
const unsigned char* PixelAt(const std::vector<unsigned char>& frame, int w, int h, int x, int y) {
	return &frame[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
}

} // namespace

TEST(RallyMarkerGL, DISABLED_ATapShowsTheMarkerAndASecondSendsTheSquad) {
	SUIRigOptions options;
	options.m_eMode = EUIRigMode::Pixels;
	options.m_iWidth = 512;
	options.m_iHeight = 384;
	options.m_pszMission = "Scenario_Jungle_A";
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	ASSERT_TRUE(IsKindOf(rig.CurrentGameplay(), &CUIGameplayScenario::s_ClassDesc));
	CUIGameplayScenario& screen = *static_cast<CUIGameplayScenario*>(rig.CurrentGameplay());
	UXScenario& ux = screen.GetUX();
	CScenarioRunState* pRun = screen.GetRunState();
	ASSERT_TRUE(pRun);
	rig.RunFrames(30);

	// A point of open ground a little off the view's centre.
	const int x = 300, y = 200;
	const std::vector<unsigned char> before = OpaqueMissionFrame(rig);
	rig.Tap(float(x), float(y));
	ASSERT_TRUE(ux.m_Rally.m_bShown);
	const std::vector<unsigned char> after = OpaqueMissionFrame(rig);
	const unsigned char* pGround = PixelAt(before, rig.GetWidth(), rig.GetHeight(), x, y);
	const unsigned char* pDisc = PixelAt(after, rig.GetWidth(), rig.GetHeight(), x, y);
	const float cyan[3] = {0.5f, 1.0f, 1.0f};
	for (int c = 0; c < 3; ++c)
		EXPECT_NEAR(pDisc[c], pGround[c] * 0.75f + 255.0f * cyan[c] * 0.25f, 6.0f) << "channel " << c;
	std::string why;
	EXPECT_TRUE(MatchesGolden("rally_marker.png", after, rig.GetWidth(), rig.GetHeight(), 2, &why, "ui")) << why;

	// The same spot again: the operatives within reach are sent.
	rig.Tap(float(x), float(y));
	EXPECT_FALSE(ux.m_Rally.m_bShown);
	UI32 moving = 0;
	for (UI32 i = 0; i < pRun->GetSquadUnits().GetCount(); ++i) {
		const CScenarioUnit* pUnit = pRun->GetSquadUnits()[i].Get();
		if (IsKindOf(pUnit, &CScenarioOperative::s_ClassDesc) &&
			static_cast<const CScenarioOperative*>(pUnit)->GetOrder() == CScenarioOperative::ORDER_MOVE)
			++moving;
	}
	EXPECT_GT(moving, 0u);
	EXPECT_TRUE(ux.m_Pan.m_bActive);
}
