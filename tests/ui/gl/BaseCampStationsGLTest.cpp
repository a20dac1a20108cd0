// The base-camp stations' markers drawn by the OpenGL ES device on Mesa
// over the interface rig's level (fixture tests/fixtures/ui/ui_basecamp.hxx):
// the headquarter with its mail badge, the barracks with three occupied
// slots, a station of seven slots with two occupied, and the recruitment
// (no pips, no label), each settled with attention on. The frame is written to the build's gl_frames/ for a person
// and held to tests/golden/world/basecamp_stations.png: 3 a channel, at
// most 0.5 % of the pixels off.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/scene/SGCamera.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UIView.h"
#include "game/world/GameWorldBaseCamp.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kStationsFrameWidth = 1024;
constexpr int kStationsFrameHeight = 768;
constexpr int kStationsChannelTolerance = 3;
// At most this share of the pixels may differ by more than the tolerance.
constexpr double kStationsPixelsOffShare = 0.005;

// Draws every station's marker with the interface, through the rig's camera.
class CStationMarkersProbe : public IUIView {
public:
	void OnDraw(SUIRenderContext& ctx) override {
		for (CBaseCampStation* pStation : m_Stations)
			pStation->DrawHud(ctx.m_pCamera);
	}
	std::vector<CBaseCampStation*> m_Stations;
};

// Pixels farther than the tolerance from the golden, or why there is no
// comparing them.
bool CountPixelsOff(const std::vector<unsigned char>& frame, size_t& off, std::string& why) {
	std::vector<unsigned char> golden;
	int w = 0, h = 0;
	if (!test::ReadPNG(test::SourcePath("/tests/golden/world/basecamp_stations.png"), golden, w, h)) {
		why = "no golden basecamp_stations.png";
		return false;
	}
	if (w != kStationsFrameWidth || h != kStationsFrameHeight || golden.size() != frame.size()) {
		why = "golden size differs";
		return false;
	}
	off = test::CountPixelsOff(golden, frame, kStationsChannelTolerance);
	return true;
}

TEST(BaseCampStationsGL, TheMarkersOverTheLevelMatchTheirGolden) {
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = kStationsFrameWidth;
	options.m_iHeight = kStationsFrameHeight;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CDatabase* pDatabase = rig.App().GetDatabase();
	const DBRef root = pDatabase->GetRoot();
	ASSERT_TRUE(test::RunFixture(pDatabase, "ui_basecamp.hxx"));
	CSimulation* pSim = rig.App().GetSimulation();
	ASSERT_NE(pSim, nullptr);
	ASSERT_TRUE(pSim->Init(root.GetOrCreateChild("ui_basecamp_campaign")));
	// Seven slots at the pips station's first capacity level.
	root.ResolvePath("/game.sim.basecamp")
		.GetOrCreateChild("stations")
		.GetOrCreateChild("ui_pips")
		.GetOrCreateChild("capacity")
		.GetOrCreateChild("row_1")
		.SetI32("capacity", 7);
	TSmartPtr<CGameWorldBaseCamp> spWorld = MakeRef<CGameWorldBaseCamp>();
	ASSERT_TRUE(spWorld->Init(root.ResolvePath("/ui_basecamp.level")));
	test::AddStationMarkerBoxes();

	const auto record = [&](const char* name) -> CSimStation* {
		const DBRef made = pSim->GetCampaignNode().GetOrCreateChild("stations").CreateChild("sim_Station", name);
		if (!IsKindOf(made.GetNode(), &CSimStation::s_ClassDesc))
			return nullptr;
		made.SetUI32("capacity_level", 1);
		made.SetUI32("efficiency_level", 1);
		return static_cast<CSimStation*>(made.GetNode());
	};
	CSimStation* pPips = nullptr;
	CSimStation* pBarracks = nullptr;
	for (const char* name : {"headquarter", "barracks", "recruitment", "ui_pips"}) {
		CSimStation* pRecord = record(name);
		ASSERT_NE(pRecord, nullptr) << name;
		if (std::string(name) == "ui_pips")
			pPips = pRecord;
		if (std::string(name) == "barracks")
			pBarracks = pRecord;
	}
	DBRef(pPips).SetString("slot0", "op_1");
	DBRef(pPips).SetString("slot2", "op_2");
	for (const char* slot : {"slot0", "slot1", "slot4"})
		DBRef(pBarracks).SetString(slot, "op_3");
	pSim->GetUINode().SetUI32("mail_count_unread", 2);
	pSim->GetUINode().SetUI32("mail_count_claimable", 1);

	TSmartPtr<CStationMarkersProbe> spProbe = new CStationMarkersProbe;
	std::vector<TSmartPtr<CBaseCampStation>> stations;
	I32 index = 0;
	for (const char* name : {"headquarter", "barracks", "recruitment", "ui_pips"}) {
		TSmartPtr<CBaseCampStation> spStation = MakeRef<CBaseCampStation>();
		ASSERT_TRUE(spStation->Setup(spWorld, root.ResolvePath((std::string("/ui_basecamp.stations.") + name).c_str()),
			index++))
			<< name;
		stations.push_back(spStation);
		spProbe->m_Stations.push_back(spStation.Get());
	}
	// Settled with attention kept on: every marker fully in.
	for (int i = 0; i < 120; ++i)
		for (const TSmartPtr<CBaseCampStation>& spStation : stations) {
			spStation->SetAttention(true, 5.0f);
			spStation->Update(spWorld, 1.0f / 60.0f);
		}
	ASSERT_EQ(stations[0]->GetBadgeCount(), 3);
	ASSERT_EQ(stations[3]->GetOccupancy(), 2);
	ASSERT_EQ(stations[1]->GetOccupancy(), I32(3 + pBarracks->GetHeldOperativeCount()));

	// Close over the yard, so that the markers stand apart.
	rig.Gameplay().GetCamera()->LookAt(Vec3f(1.5f, 14, 9), Vec3f(1.5f, 0, -1.5f), Vec3f(0, 1, 0));
	rig.Root().AddChild(spProbe, "marker_probe", rig.Root().GetFrame());
	rig.RunFrame();
	std::vector<unsigned char> frame = rig.ReadFrame();
	spProbe->m_Stations.clear();
	ASSERT_EQ(frame.size(), size_t(kStationsFrameWidth) * kStationsFrameHeight * 4);
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	// Written for a person to open, whatever the comparison says.
	ASSERT_TRUE(test::WritePNG(test::OutputPath("basecamp_stations.png"), frame, kStationsFrameWidth,
		kStationsFrameHeight));

	const char* update = std::getenv("VORN_UPDATE_GOLDEN");
	if (update && std::string(update) == "1") {
		std::string why;
		EXPECT_TRUE(test::MatchesGolden("basecamp_stations.png", frame, kStationsFrameWidth, kStationsFrameHeight,
			kStationsChannelTolerance, &why, "world"))
			<< why;
		return;
	}
	size_t off = 0;
	std::string why;
	ASSERT_TRUE(CountPixelsOff(frame, off, why)) << why;
	EXPECT_LE(double(off), kStationsPixelsOffShare * kStationsFrameWidth * kStationsFrameHeight)
		<< off << " pixels off (actual frame: " << test::OutputPath("basecamp_stations.png") << ")";
}

} // namespace
