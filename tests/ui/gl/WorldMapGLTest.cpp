// The world map's pictures drawn by the OpenGL ES device on Mesa over the
// interface rig's level, with the fixture campaign of
// tests/fixtures/ui/ui_worldmap.hxx: an event card in perspective, its
// face at flip 0 and its back (mirrored) at pi, each cut out of the frame
// and held to tests/golden/ui/worldmap_card_face.png and
// worldmap_card_back.png (2 a channel), and edge-on a few pixels wide about
// its centre; the map's view choosing a drop point, the whole frame held
// to worldmap_pick.png; the squad walking, held to worldmap_walk.png; and
// the squad's event with its options, held to worldmap_event.png.
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIView.h"
#include "game/ui/view/UIViewController.h"
#include "game/ui/worldmap/UIGameplayWorldMap.h"
#include "game/ui/worldmap/UIMapDestinationStack.h"
#include "game/ui/worldmap/UIMapEventCard.h"
#include "game/ui/worldmap/UIWorldMapSquad.h"
#include "game/ui/worldmap/UIWorldMapView.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kMapFrameW = 1024;
constexpr int kMapFrameH = 768;
constexpr int kCardW = 322;
constexpr int kCardH = 460;
constexpr int kCardX = (kMapFrameW - kCardW) / 2;
constexpr int kCardY = (kMapFrameH - kCardH) / 2;

std::vector<unsigned char> MapFrame(test::CUIRig& rig) {
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	return frame;
}

// The card's rectangle out of a frame whose rows run from the bottom.
std::vector<unsigned char> CutCard(const std::vector<unsigned char>& frame) {
	std::vector<unsigned char> card;
	for (int y = 0; y < kCardH; ++y) {
		const int row = kMapFrameH - 1 - (kCardY + y);
		for (int x = 0; x < kCardW; ++x)
			for (int c = 0; c < 4; ++c)
				card.push_back(frame[size_t((row * kMapFrameW + kCardX + x) * 4 + c)]);
	}
	// Back to bottom-up rows, as the frames and the goldens are.
	std::vector<unsigned char> flipped(card.size());
	for (int y = 0; y < kCardH; ++y)
		std::copy_n(card.begin() + y * kCardW * 4, kCardW * 4, flipped.begin() + (kCardH - 1 - y) * kCardW * 4);
	return flipped;
}

// Draws its card in perspective over the level.
class CCardProbe : public IUIView {
public:
	void OnDraw(SUIRenderContext& ctx) override {
		if (m_spCard)
			m_spCard->OnDraw(ctx);
	}
	TSmartPtr<UIMapEventCard> m_spCard;
};

struct WorldMapGL : ::testing::Test {
	static test::SUIRigOptions Options() {
		test::SUIRigOptions options;
		options.m_eMode = test::EUIRigMode::Pixels;
		options.m_iWidth = kMapFrameW;
		options.m_iHeight = kMapFrameH;
		return options;
	}
	WorldMapGL() : rig(Options()) {}
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartWorldMapCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		spMap = test::MakeWorldMapLevel(rig);
		ASSERT_TRUE(spMap);
	}
	void TearDown() override { spMap = nullptr; }

	test::CUIRig rig;
	CSimulation* pSim = nullptr;
	TSmartPtr<CGameWorldMap> spMap;
};

TEST_F(WorldMapGL, TheEventCardTurnsInPerspective) {
	CSimEvent* pMission = pSim->FindPointOfInterest("mission_a");
	ASSERT_NE(pMission, nullptr);
	TSmartPtr<CCardProbe> spProbe = MakeRef<CCardProbe>();
	spProbe->m_spCard = MakeRef<UIMapEventCard>(GetUIStyle("event_card"), pMission, pMission->GetLocation());
	spProbe->m_spCard->ApplyStyle(GetUIStyle("event_card"));
	spProbe->m_spCard->Place(Rect(float(kCardX), float(kCardY), float(kCardW), float(kCardH)), String());
	rig.RunFrames(2);
	const std::vector<unsigned char> bare = CutCard(MapFrame(rig));
	rig.Root().AddChild(spProbe, String("card_probe"), rig.Root().GetFrame());
	rig.RunFrames(2);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("worldmap_card_face.png", CutCard(MapFrame(rig)), kCardW, kCardH, 2, &why, "ui")) << why;

	spProbe->m_spCard->m_fFlip = 3.14159265f;
	rig.RunFrames(1);
	EXPECT_TRUE(test::MatchesGolden("worldmap_card_back.png", CutCard(MapFrame(rig)), kCardW, kCardH, 2, &why, "ui")) << why;

	// Edge-on, only the columns about the centre change.
	spProbe->m_spCard->m_fFlip = 1.5707963f - 0.01f;
	rig.RunFrames(1);
	const std::vector<unsigned char> edge = CutCard(MapFrame(rig));
	int first = kCardW, last = -1;
	for (int y = 0; y < kCardH; ++y)
		for (int x = 0; x < kCardW; ++x)
			for (int c = 0; c < 3; ++c) {
				const size_t i = size_t((y * kCardW + x) * 4 + c);
				if (std::abs(int(edge[i]) - int(bare[i])) > 2) {
					first = std::min(first, x);
					last = std::max(last, x);
				}
			}
	ASSERT_GE(last, first);
	EXPECT_GE(first, kCardW / 2 - 6);
	EXPECT_LE(last, kCardW / 2 + 6);
}

TEST_F(WorldMapGL, TheMapChoosesADropPoint) {
	TSmartPtr<CUIGameplayWorldMap> spUI = CreateWorldMapUI(spMap);
	for (int i = 0; i < 40; ++i)
		spUI->Update(1.0f / 60.0f);
	UIWorldMapView* pView = spUI->GetMainView();
	ASSERT_NE(pView, nullptr);
	// The rig draws its own interface's tree: the map's view moves there.
	ASSERT_TRUE(spUI->GetRoot().MoveChildTo(pView, &rig.Root()));
	rig.RunFrames(40);
	ASSERT_EQ(pView->GetDestinationStack()->GetCardCount(), 3u);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("worldmap_pick.png", MapFrame(rig), kMapFrameW, kMapFrameH, 2, &why, "ui")) << why;
}

// The squad of three walking from dp_1 towards a planned place: its column
// of cards at the left edge and the halt button, the whole frame held to
// worldmap_walk.png.
TEST_F(WorldMapGL, TheSquadWalksTowardsItsDestination) {
	ASSERT_TRUE(test::DeploySquadOfThree(rig, pSim, "dp_1"));
	TSmartPtr<CUIGameplayWorldMap> spUI = CreateWorldMapUI(spMap);
	for (int i = 0; i < 40; ++i)
		spUI->Update(1.0f / 60.0f);
	SMapDestination D;
	D.Set(String(), Vec2f(516.0f, 516.0f));
	ASSERT_TRUE(spUI->PlanMove(D, false));
	rig.Console("ui_squad_play");
	for (int i = 0; i < 30; ++i) {
		rig.RunFrame();
		spUI->Update(1.0f / 60.0f);
	}
	ASSERT_TRUE(pSim->GetSquad()->IsMoving());
	UIWorldMapView* pView = spUI->GetMainView();
	UIWorldMapSquad* pPanel = static_cast<UIWorldMapSquad*>(spUI->GetRoot().FindChild(String("squad")));
	ASSERT_NE(pView, nullptr);
	ASSERT_NE(pPanel, nullptr);
	ASSERT_TRUE(spUI->GetRoot().MoveChildTo(pView, &rig.Root()));
	ASSERT_TRUE(spUI->GetRoot().MoveChildTo(pPanel, &rig.Root()));
	rig.RunFrames(20);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("worldmap_walk.png", MapFrame(rig), kMapFrameW, kMapFrameH, 2, &why, "ui")) << why;
}

// The squad's own event where it stands: the event card placed at the
// upper right, the reason's header, the option cards with the first in
// front and the squad's column, the whole frame held to worldmap_event.png.
TEST_F(WorldMapGL, TheSquadsEventShowsItsCardAndOptions) {
	ASSERT_TRUE(test::DeploySquadOfThree(rig, pSim, "dp_1"));
	TSmartPtr<CUIGameplayWorldMap> spUI = CreateWorldMapUI(spMap);
	for (int i = 0; i < 40; ++i)
		spUI->Update(1.0f / 60.0f);
	rig.Console("sim event squad");
	ASSERT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP_EVENT);
	for (int i = 0; i < 5; ++i)
		spUI->Update(1.0f / 60.0f);
	IUIItem* pEvent = spUI->GetRoot().FindChild(String("map_event"));
	IUIItem* pPanel = spUI->GetRoot().FindChild(String("squad"));
	ASSERT_NE(pEvent, nullptr);
	ASSERT_NE(pPanel, nullptr);
	ASSERT_TRUE(spUI->GetRoot().MoveChildTo(pPanel, &rig.Root()));
	ASSERT_TRUE(spUI->GetRoot().MoveChildTo(pEvent, &rig.Root()));
	rig.RunFrames(60);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("worldmap_event.png", MapFrame(rig), kMapFrameW, kMapFrameH, 2, &why, "ui")) << why;
}

} // namespace
