// The mission's touch interaction on the program's road into the sample
// mission, drawn by the OpenGL ES device on Mesa: a tap on the ground shows
// the rally marker, whose disc centre turns the ground light cyan, with its
// two texts under it (tests/golden/ui/rally_marker.png); a second tap on
// the marker sends the squad there.
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/ui/mission/UIGameplayScenario.h"
#include "engine/scene/SGCamera.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<unsigned char> OpaqueMissionFrame(CUIRig& rig) {
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	return frame;
}

// The frame's pixel at a point of the view (rows from the top, as the
// golden frames are written).
const unsigned char* PixelAt(const std::vector<unsigned char>& frame, int w, int x, int y) {
	return &frame[(size_t(y) * size_t(w) + size_t(x)) * 4];
}

} // namespace

TEST(RallyMarkerGL, ATapShowsTheMarkerAndASecondSendsTheSquad) {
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
	// The camera settles on the squad first.
	rig.RunFrames(300);

	// Operatives busy with an interaction have no formation places, so
	// only the marker's own disc is drawn.
	auto setBusy = [&](CScenarioEntity* pWith) {
		for (UI32 i = 0; i < pRun->GetSquadUnits().GetCount(); ++i)
			if (CScenarioUnit* pUnit = pRun->GetSquadUnits()[i].Get())
				pUnit->m_Interact.Set(pWith);
	};
	setBusy(pRun->GetCamera());

	// A point of the road left of the squad, clear of the field terminal
	// beside its start (a tap near that is the terminal's); the disc is
	// drawn where the marker's ground point shows.
	const int x = 150, y = 200;
	const std::vector<unsigned char> before = OpaqueMissionFrame(rig);
	rig.Tap(float(x), float(y));
	ASSERT_TRUE(ux.m_Rally.m_bShown);
	const std::vector<unsigned char> after = OpaqueMissionFrame(rig);
	float at[2] = {0, 0};
	ASSERT_TRUE(screen.GetCamera()->ProjectToScreen(at, ux.m_Rally.m_vMarker + Vec3f(0, 0.1f, 0)));
	const int px = int(std::lround(at[0])), py = int(std::lround(at[1]));
	ASSERT_TRUE(px >= 0 && px < rig.GetWidth() && py >= 0 && py < rig.GetHeight()) << px << ", " << py;
	const unsigned char* pGround = PixelAt(before, rig.GetWidth(), px, py);
	const unsigned char* pDisc = PixelAt(after, rig.GetWidth(), px, py);
	// Light cyan at a quarter over the ground: blue and green rise, blue
	// the most, red moves less. (The scene's light drifts a little between
	// the two frames, and over the painted grass a quarter of cyan moves a
	// red of some 130 by a quarter; the golden frame holds the exact look.)
	EXPECT_GT(pDisc[2] - pGround[2], 30) << "blue";
	EXPECT_GT(pDisc[1] - pGround[1], 5) << "green";
	EXPECT_LT(std::abs(pDisc[0] - pGround[0]), 40) << "red";
	EXPECT_GT(pDisc[2] - pGround[2], pDisc[0] - pGround[0]);
	std::string why;
	EXPECT_TRUE(MatchesGolden("rally_marker.png", after, rig.GetWidth(), rig.GetHeight(), 2, &why, "ui")) << why;

	// Free again and the same spot tapped: the operatives within reach are
	// sent.
	setBusy(nullptr);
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
