// The base-camp stations over a small campaign and level (fixture
// tests/fixtures/ui/ui_basecamp.hxx) in the interface rig: which level's
// objects show, their glow and effects, the marker's fade and badge, the
// tap command and marker position, and the marker as drawn.
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/basecamp/UIBaseCampView.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UIView.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorldBaseCamp.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::SRigQuad;

namespace {

// Draws the station's marker with the interface, through the rig's camera.
class CStationMarkerProbe : public IUIView {
public:
	void OnDraw(SUIRenderContext& ctx) override {
		if (m_pStation)
			m_pStation->DrawHud(ctx.m_pCamera);
	}
	CBaseCampStation* m_pStation = nullptr;
};

struct BaseCampStations : ::testing::Test {
	explicit BaseCampStations(const test::SUIRigOptions& options = test::SUIRigOptions()) : rig(options) {}
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		ASSERT_TRUE(test::RunFixture(Db(), "ui_basecamp.hxx"));
		pSim = rig.App().GetSimulation();
		ASSERT_NE(pSim, nullptr);
		ASSERT_TRUE(pSim->Init(Root().GetOrCreateChild("ui_basecamp_campaign")));
		// Seven slots at the test station's first capacity level.
		const DBRef rows = Root().ResolvePath("/game.sim.basecamp").GetOrCreateChild("stations")
							   .GetOrCreateChild("ui_pips").GetOrCreateChild("capacity");
		rows.GetOrCreateChild("row_1").SetI32("capacity", 7);
		spWorld = MakeRef<CGameWorldBaseCamp>();
		ASSERT_TRUE(spWorld->Init(Root().ResolvePath("/ui_basecamp.level")));
		test::AddStationMarkerBoxes();
	}
	void TearDown() override {
		if (spProbe)
			spProbe->m_pStation = nullptr;
	}

	CDatabase* Db() { return rig.App().GetDatabase(); }
	DBRef Root() { return Db()->GetRoot(); }
	DBRef Def(const char* name) { return Root().ResolvePath((std::string("/ui_basecamp.stations.") + name).c_str()); }
	CSimStation& Record(const char* name, UI32 capacity = 1, UI32 efficiency = 1) {
		CSimStation* pRecord = pSim->FindStation(name);
		if (!pRecord) {
			const DBRef made = pSim->GetCampaignNode().GetOrCreateChild("stations").CreateChild("sim_Station", name);
			pRecord = IsKindOf(made.GetNode(), &CSimStation::s_ClassDesc) ? static_cast<CSimStation*>(made.GetNode())
																			 : nullptr;
		}
		EXPECT_NE(pRecord, nullptr);
		DBRef(pRecord).SetUI32("capacity_level", capacity);
		DBRef(pRecord).SetUI32("efficiency_level", efficiency);
		return *pRecord;
	}
	TSmartPtr<CBaseCampStation> Station(const char* name, I32 index = 0) {
		TSmartPtr<CBaseCampStation> spStation = MakeRef<CBaseCampStation>();
		EXPECT_TRUE(spStation->Setup(spWorld, Def(name), index)) << name;
		return spStation;
	}
	bool Spawned(const char* name) {
		const db::CDBGameLocator* pLocator = AsGameLocator(spWorld->GetLocators().FindItem(String(name)));
		return pLocator && pLocator->IsSpawned();
	}
	CGameObject* Object(const char* name) {
		const db::CDBGameLocator* pLocator = AsGameLocator(spWorld->GetLocators().FindItem(String(name)));
		CWorldObject* pObject = pLocator ? pLocator->GetWorldObject() : nullptr;
		return pObject && IsKindOf(pObject, &CGameObject::s_ClassDesc) ? static_cast<CGameObject*>(pObject) : nullptr;
	}
	std::vector<std::string> Names(const CBaseCampStation::SLevel& level) {
		std::vector<std::string> names;
		for (const TWeakRef<CDBNode>& entry : level.m_aInstances)
			names.push_back(entry.Get() ? entry.Get()->GetName().GetText() : "?");
		return names;
	}
	// Runs frames until the station's marker is fully in (attention kept on).
	void Settle(CBaseCampStation& station, int frames = 120) {
		for (int i = 0; i < frames; ++i) {
			station.SetAttention(true, 5.0f);
			station.Update(spWorld, 1.0f / 60.0f);
		}
	}
	// The rig's quads of the next frame with the station's marker drawn.
	const std::vector<SRigQuad>& DrawMarker(CBaseCampStation& station) {
		if (!spProbe) {
			spProbe = new CStationMarkerProbe;
			rig.Root().AddChild(spProbe, "marker_probe", rig.Root().GetFrame());
		}
		spProbe->m_pStation = &station;
		rig.RunFrame();
		return rig.Quads();
	}
	// The rounded screen point of a world point through the rig's camera.
	Vec2f Anchor(const Vec3f& point) {
		float screen[2] = {0, 0};
		EXPECT_TRUE(rig.Gameplay().GetCamera()->ProjectToScreen(screen, point));
		return Vec2f(std::round(screen[0]), std::round(screen[1]));
	}

	CUIRig rig;
	CSimulation* pSim = nullptr;
	TSmartPtr<CGameWorldBaseCamp> spWorld;
	TSmartPtr<CStationMarkerProbe> spProbe;
};

// The small frame of the README and docs/headless.md: half the size the interface is laid out for.
struct BaseCampStationsSmall : BaseCampStations {
	static test::SUIRigOptions Small() {
		test::SUIRigOptions options;
		options.m_iWidth = 512;
		options.m_iHeight = 384;
		return options;
	}
	BaseCampStationsSmall() : BaseCampStations(Small()) {}
};

UI32 Rgb(UI32 color) { return color & 0xFFFFFF; }
Vec2f Centre(const SRigQuad& q) { return Vec2f((q.x0 + q.x1) * 0.5f, (q.y0 + q.y1) * 0.5f); }

} // namespace

TEST_F(BaseCampStations, TheDefinitionReadsItsLevelKindInAnyCaseAndOtherTypesKeepLevelZero) {
	const struct {
		const char* station;
		I32 kind;
	} kCases[] = {{"headquarter", BASECAMP_LEVEL_EFFICIENCY}, {"barracks", BASECAMP_LEVEL_CAPACITY},
		{"recruitment", BASECAMP_LEVEL_NONE}, {"ui_pips", BASECAMP_LEVEL_CAPACITY}};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.station);
		auto* pDef = static_cast<DBBaseCampStationDef*>(Def(c.station).GetNode());
		ASSERT_TRUE(IsKindOf(pDef, &DBBaseCampStationDef::s_ClassDesc));
		EXPECT_EQ(pDef->GetLevelKind(), c.kind);
		EXPECT_EQ(Station(c.station)->GetLevelKind(), c.kind);
	}
	EXPECT_EQ(Db()->GetObjectFactory().FindCreator(0x54536975)->GetTypeName(), std::string("ui_station"));
	// Neither capacity nor efficiency: level 0 whatever the record says.
	Record("recruitment", 3, 3);
	EXPECT_EQ(Station("recruitment")->GetCurrentLevel(), 0);
	Record("barracks", 2, 1);
	EXPECT_EQ(Station("barracks")->GetCurrentLevel(), 1);
	// Anything else is no station.
	EXPECT_FALSE(MakeRef<CBaseCampStation>()->Setup(spWorld, Root().ResolvePath("/ui_basecamp.fx"), 0));
}

TEST_F(BaseCampStations, LevelsComeFromTheirPatternsAndAnEmptyLevelCopiesTheOneBelow) {
	TSmartPtr<CBaseCampStation> spHq = Station("headquarter");
	const TArray<CBaseCampStation::SLevel>& hq = spHq->GetLevels();
	ASSERT_EQ(hq.GetCount(), 3u);
	EXPECT_EQ(Names(hq[0]), (std::vector<std::string>{"hq_a_12"}));
	EXPECT_EQ(Names(hq[1]), (std::vector<std::string>{"hq_a_12", "hq_b_23"}));
	// The last pattern of a level wins.
	EXPECT_EQ(Names(hq[2]), (std::vector<std::string>{"hq_b_23", "hq_c_3"}));
	EXPECT_FLOAT_EQ(hq[1].m_vCentre.x, 2.5f);
	EXPECT_FLOAT_EQ(hq[1].m_vCentre.z, 1.5f);

	// Without level children level 0 holds all that "object_name" names.
	TSmartPtr<CBaseCampStation> spRc = Station("recruitment");
	const TArray<CBaseCampStation::SLevel>& rc = spRc->GetLevels();
	ASSERT_EQ(rc.GetCount(), 1u);
	EXPECT_EQ(Names(rc[0]), (std::vector<std::string>{"rc_only"}));
	// "level_2" matches nothing: a copy of "level_1".
	TSmartPtr<CBaseCampStation> spBk = Station("barracks");
	const TArray<CBaseCampStation::SLevel>& bk = spBk->GetLevels();
	ASSERT_EQ(bk.GetCount(), 2u);
	EXPECT_EQ(Names(bk[1]), Names(bk[0]));
	EXPECT_EQ(Names(bk[0]), (std::vector<std::string>{"bk_x_1", "bk_y_1"}));
}

TEST_F(BaseCampStations, TheCurrentLevelShowsItsObjectsAndHidesTheRest) {
	Record("headquarter", 1, 3);
	TSmartPtr<CBaseCampStation> spHq = Station("headquarter", 4);
	ASSERT_TRUE(Spawned("hq_a_12")); // the level spawned it
	spHq->Update(spWorld, 1.0f / 60.0f);
	EXPECT_FALSE(Spawned("hq_a_12"));
	EXPECT_TRUE(Spawned("hq_b_23")); // "noauto" is no bar to a station
	EXPECT_TRUE(Spawned("hq_c_3"));

	// Down to level 2: the object of both levels stays on.
	Record("headquarter", 1, 2);
	CGameObject* pShared = Object("hq_b_23");
	spHq->Update(spWorld, 1.0f / 60.0f);
	EXPECT_EQ(Object("hq_b_23"), pShared);
	EXPECT_TRUE(Spawned("hq_a_12"));
	EXPECT_FALSE(Spawned("hq_c_3"));

	// A record at level 0 shows none of them.
	Record("headquarter", 1, 0);
	spHq->Update(spWorld, 1.0f / 60.0f);
	for (const char* name : {"hq_a_12", "hq_b_23", "hq_c_3"})
		EXPECT_FALSE(Spawned(name)) << name;
	// Without a record nothing changes.
	Record("headquarter", 1, 3);
	DBRef(pSim->FindStation("headquarter")).RemoveFromParent();
	spHq->Update(spWorld, 1.0f / 60.0f);
	EXPECT_FALSE(Spawned("hq_c_3"));
}

TEST_F(BaseCampStations, GlowAndEffectsReachTheLevelsGameObjects) {
	CSimStation& record = Record("headquarter", 1, 3);
	TSmartPtr<CBaseCampStation> spHq = Station("headquarter", 4);
	spHq->SetGlow(1.0f);
	spHq->Update(spWorld, 0.1f);
	const float decayed = 1.0f - (1.0f - std::pow(0.95f, 6.0f));
	EXPECT_NEAR(spHq->GetGlow(), decayed, 1e-5f);
	CGameObject* pCrate = Object("hq_b_23");
	CGameObject* pDull = Object("hq_c_3");
	ASSERT_TRUE(pCrate && pDull);
	EXPECT_EQ(pCrate->GetStationIndex(), 4);
	EXPECT_NEAR(pCrate->GetStationHighlight(), decayed, 1e-5f);
	// Only a definition with an object effect takes the station's effects.
	EXPECT_EQ(pCrate->GetObjectFXNode().GetName(), String("idle"));
	EXPECT_FALSE(pDull->GetObjectFXNode());
	EXPECT_EQ(spHq->GetOccupancy(), 0);

	// An occupied slot and a held record child count alike.
	DBRef(&record).SetString("slot0", "op_1");
	DBRef(&record).GetOrCreateChild("held");
	spHq->SetPulsing(true);
	spHq->Update(spWorld, 0.05f);
	EXPECT_EQ(spHq->GetOccupancy(), I32(record.GetSlotCount() > 0 ? 2 : 1));
	EXPECT_EQ(pCrate->GetObjectFXNode().GetName(), String("busy"));
	EXPECT_NEAR(spHq->GetGlow(), 0.3f + (0.5f + 0.5f * std::sin(0.6f)) * 0.5f, 1e-5f);
	EXPECT_FLOAT_EQ(pCrate->GetStationHighlight(), spHq->GetGlow());
}

TEST_F(BaseCampStations, TheMarkerFadesAfterItsAttentionButTheHeadquarterKeepsItForMail) {
	Record("headquarter", 1, 1);
	Record("barracks", 1, 1);
	TSmartPtr<CBaseCampStation> spHq = Station("headquarter");
	TSmartPtr<CBaseCampStation> spBarracks = Station("barracks");
	const DBRef ui = pSim->GetUINode();
	ui.SetUI32("mail_count_unread", 2);
	ui.SetUI32("mail_count_claimable", 1);
	for (int i = 0; i < 9 * 60; ++i) {
		spHq->Update(spWorld, 1.0f / 60.0f);
		spBarracks->Update(spWorld, 1.0f / 60.0f);
		if (i == 60) {
			EXPECT_GT(spBarracks->GetMarkerAlpha(), 0.99f);
			EXPECT_GT(spBarracks->GetLabelAlpha(), 0.5f);
		}
	}
	EXPECT_EQ(spHq->GetBadgeCount(), 3);
	EXPECT_GT(spHq->GetMarkerAlpha(), 0.99f);
	EXPECT_FALSE(spBarracks->HasAttention());
	EXPECT_LT(spBarracks->GetMarkerAlpha(), 0.01f);
	EXPECT_EQ(spBarracks->GetLabelAlpha(), 0.0f);

	// Hidden, even the headquarter's marker goes.
	spHq->SetMarkerHidden(true);
	const float before = spHq->GetMarkerAlpha();
	spHq->Update(spWorld, 0.5f);
	EXPECT_NEAR(spHq->GetMarkerAlpha(), before * std::pow(0.97f, 30.0f), 1e-4f);
}

TEST_F(BaseCampStations, TapCommandAndMarkerPositionFallBackInOrder) {
	Record("headquarter", 1, 2);
	EXPECT_EQ(Station("barracks")->GetTapCommand(), String("ui_show_station barracks"));
	EXPECT_EQ(Station("recruitment")->GetTapCommand(), String("rig_mark recruitment tapped"));

	TSmartPtr<CBaseCampStation> spHq = Station("headquarter");
	EXPECT_FLOAT_EQ(spHq->GetMarkerPosition().z, 2.0f); // the tap handle
	Def("headquarter").SetString("tap_handle_name", "nowhere");
	spHq = Station("headquarter");
	EXPECT_FLOAT_EQ(spHq->GetMarkerPosition().z, 4.0f); // the icon handle
	Def("headquarter").SetString("icon_handle_name", "");
	spHq = Station("headquarter");
	EXPECT_FLOAT_EQ(spHq->GetMarkerPosition().x, 2.5f); // level 2's centre
	Record("headquarter", 1, 9);
	EXPECT_EQ(spHq->GetMarkerPosition(), Vec3f(0, 0, 0)); // no such level
}

TEST_F(BaseCampStations, SevenSlotsDrawSixPipsInARowAndOneBelow) {
	CSimStation& record = Record("ui_pips", 1, 1);
	DBRef(&record).SetString("slot0", "op_1");
	DBRef(&record).SetString("slot2", "op_2");
	TSmartPtr<CBaseCampStation> spPips = Station("ui_pips");
	Settle(*spPips);
	ASSERT_EQ(spPips->GetOccupancy(), 2);
	const Vec2f anchor = Anchor(Vec3f(0.5f, 0, 0.5f));
	const std::vector<SRigQuad>& quads = DrawMarker(*spPips);

	// Below the icon only the pips: each a black backing, then its dot.
	std::vector<SRigQuad> back, dots;
	for (const SRigQuad& q : quads)
		if (Centre(q).y > anchor.y + 20.0f)
			(Rgb(q.color) == 0u && back.size() == dots.size() ? back : dots).push_back(q);
	ASSERT_EQ(back.size(), 7u);
	// The label (fully in) starts at the anchor, a pixel up.
	EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [&](const SRigQuad& q) {
		return Rgb(q.color) == 0u && q.x0 == anchor.x && q.y0 == anchor.y - 1.0f;
	}));
	ASSERT_EQ(dots.size(), 7u);
	for (size_t j = 0; j < 7; ++j) {
		SCOPED_TRACE(j);
		const Vec2f expected = j < 6 ? Vec2f(anchor.x - 45.0f + 18.0f * float(j), anchor.y + 32.0f)
									 : Vec2f(anchor.x - 45.0f, anchor.y + 48.0f);
		EXPECT_NEAR(Centre(dots[j]).x, expected.x, 0.01f);
		EXPECT_NEAR(Centre(dots[j]).y, expected.y, 0.01f);
		EXPECT_EQ(Rgb(back[j].color), 0u);
		EXPECT_EQ(Rgb(dots[j].color), j == 0 || j == 1 ? 0xFFFFFFu : 0x2D2D2Du);
	}
}

TEST_F(BaseCampStations, TheHeadquartersBadgeSitsUpRightInRed) {
	Record("headquarter", 1, 1);
	pSim->GetUINode().SetUI32("mail_count_unread", 2);
	pSim->GetUINode().SetUI32("mail_count_claimable", 1);
	TSmartPtr<CBaseCampStation> spHq = Station("headquarter");
	Settle(*spHq);
	const Vec2f anchor = Anchor(Vec3f(3, 0, 4)); // the icon handle
	bool bBadge = false, bButton = false;
	for (const SRigQuad& q : DrawMarker(*spHq)) {
		if (Rgb(q.color) == 229u) {
			bBadge = true;
			EXPECT_NEAR(Centre(q).x, anchor.x + 26.0f, 0.01f);
			EXPECT_NEAR(Centre(q).y, anchor.y - 14.0f, 0.01f);
		}
		if (Rgb(q.color) == 0xFFFFFFu && std::fabs(Centre(q).x - anchor.x) < 0.01f &&
			std::fabs(Centre(q).y - anchor.y) < 0.01f)
			bButton = true;
	}
	EXPECT_TRUE(bBadge);
	EXPECT_TRUE(bButton);
}

TEST_F(BaseCampStations, MarkersThatMustNotShowDrawNothing) {
	const size_t blank = DrawMarker(*MakeRef<CBaseCampStation>()).size();
	Record("ui_pips", 0, 1); // a capacity station at record level 0
	Record("empty", 1, 1);   // no objects at all
	Record("recruitment", 1, 1);
	TSmartPtr<CBaseCampStation> spZero = Station("ui_pips");
	TSmartPtr<CBaseCampStation> spEmpty = Station("empty");
	TSmartPtr<CBaseCampStation> spFresh = Station("recruitment"); // marker alpha 0
	spZero->SetAttention(true, 5.0f);
	Settle(*spEmpty);
	for (int i = 0; i < 60; ++i)
		spZero->Update(spWorld, 1.0f / 60.0f);
	for (CBaseCampStation* pStation : {spZero.Get(), spEmpty.Get(), spFresh.Get()})
		EXPECT_EQ(DrawMarker(*pStation).size(), blank);
	// Behind the camera.
	Record("recruitment", 1, 1);
	TSmartPtr<CBaseCampStation> spRc = Station("recruitment");
	Settle(*spRc);
	EXPECT_GT(DrawMarker(*spRc).size(), blank);
	rig.Gameplay().GetCamera()->LookAt(Vec3f(-10, 75, -10), Vec3f(-20, 150, -20), Vec3f(0, 1, 0));
	EXPECT_EQ(DrawMarker(*spRc).size(), blank);
}

// The camp's own view draws the markers under whatever covers the camp: a
// station screen lets the camp show through its background, so the view
// fades them by the share the interface says is covered, and draws none
// under an open screen.
TEST_F(BaseCampStations, TheCampViewFadesTheMarkersByTheCoverOverThem) {
	const size_t blank = DrawMarker(*MakeRef<CBaseCampStation>()).size();
	spProbe->m_pStation = nullptr;
	Record("recruitment", 1, 1);
	TSmartPtr<CBaseCampStation> spRc = Station("recruitment");
	Settle(*spRc);
	UIBaseCampView* pView =
		static_cast<UIBaseCampView*>(rig.Root().AddChild(new UIBaseCampView, "main_view", rig.Root().GetFrame()));
	TArray<TSmartPtr<CBaseCampStation>> stations;
	stations.Add(spRc);
	pView->SetStations(stations);
	// The quads beyond the probe's blank frame, and the most opaque of them.
	const auto drawn = [&](float cover, UI32& alpha) {
		pView->SetCover(cover);
		rig.RunFrame();
		alpha = 0;
		for (const SRigQuad& q : rig.Quads())
			alpha = std::max(alpha, q.color >> 24);
		return rig.Quads().size() - blank;
	};
	UI32 alpha = 0;
	const size_t shown = drawn(0.0f, alpha);
	EXPECT_GT(shown, 0u);
	EXPECT_EQ(alpha, 255u);
	EXPECT_EQ(drawn(0.5f, alpha), shown) << "the same marker, fainter";
	EXPECT_NEAR(double(alpha), 128.0, 2.0);
	EXPECT_EQ(drawn(1.0f, alpha), 0u);
	const struct {
		float cover, expected;
	} clamps[] = {{-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}};
	for (const auto& c : clamps) {
		pView->SetCover(c.cover);
		EXPECT_EQ(pView->GetCover(), c.expected) << c.cover;
	}
}

// At 512 x 384 the interface is drawn at half the size it is laid out for:
// the headquarter's marker (button, name and mail badge) is half as large,
// and near an edge it moves in as far as it must to stay whole on the
// screen, its name going left of the button where it would run past the
// right edge; the name never lies under the button.
TEST_F(BaseCampStationsSmall, AMarkerIsDrawnAtTheInterfacesScaleAndStaysWholeOnTheScreen) {
	Record("headquarter", 1, 1);
	pSim->GetUINode().SetUI32("mail_count_unread", 2);
	TSmartPtr<CBaseCampStation> spHq = Station("headquarter");
	Settle(*spHq);
	const SGenbox* pButtonBox = GetUIAppHost()->GetUIGenboxes()->Find("ICON_STRUCTURE_BUTTON_CLEAN");
	ASSERT_NE(pButtonBox, nullptr);
	const float button = float(pButtonBox->GetWidth()) * 0.5f * (0.6f + 0.4f * spHq->GetMarkerAlpha());
	const float w = float(rig.GetWidth()), h = float(rig.GetHeight());
	// The camera slides over the yard; the icon handle lands on the screen
	// point in the middle column.
	const struct {
		const char* where;
		float x, z;
		Vec2f near;
	} kViews[] = {
		{"in the middle", 3.0f, 4.0f, Vec2f(256, 224)},
		{"at the right edge", -6.3f, 4.0f, Vec2f(506, 224)},
		{"at the left edge", 12.3f, 4.0f, Vec2f(6, 224)},
		{"at the bottom edge", 3.0f, -1.5f, Vec2f(256, 378)},
	};
	for (const auto& view : kViews) {
		SCOPED_TRACE(view.where);
		rig.Gameplay().GetCamera()->LookAt(Vec3f(view.x, 14, 9 + view.z), Vec3f(view.x, 0, view.z - 1.5f),
			Vec3f(0, 1, 0));
		rig.Gameplay().GetCamera()->UpdateDirtyTransforms();
		const Vec2f anchor = Anchor(Vec3f(3, 0, 4));
		ASSERT_NEAR(anchor.x, view.near.x, 3.0f);
		ASSERT_NEAR(anchor.y, view.near.y, 3.0f);
		const std::vector<SRigQuad>& quads = DrawMarker(*spHq);
		const SRigQuad* pButton = nullptr;
		const SRigQuad* pName = nullptr;
		const SRigQuad* pBadge = nullptr;
		for (const SRigQuad& q : quads) {
			EXPECT_TRUE(q.x0 >= 0.0f && q.y0 >= 0.0f && q.x1 <= w && q.y1 <= h)
				<< "a quad off the screen: " << q.x0 << "," << q.y0 << " to " << q.x1 << "," << q.y1;
			if (Rgb(q.color) == 0xFFFFFFu && q.x1 - q.x0 > button - 1.0f && !pButton)
				pButton = &q;
			if (Rgb(q.color) == 0u && !pName)
				pName = &q;
			if (Rgb(q.color) == 229u)
				pBadge = &q;
		}
		ASSERT_TRUE(pButton && pName && pBadge);
		EXPECT_NEAR(pButton->x1 - pButton->x0, button, 0.01f);
		const bool bLeft = pName->x0 < pButton->x0;
		EXPECT_EQ(bLeft, view.near.x > w - 100.0f);
		for (const SRigQuad& q : quads) {
			const bool bLetter = Rgb(q.color) == 0xFFFFFFu && &q != pButton && q.y0 >= pName->y0 && q.y1 <= pName->y1 + 1.0f;
			if (bLetter && !(q.x0 >= pBadge->x0 && q.x1 <= pBadge->x1)) {
				EXPECT_TRUE(bLeft ? q.x1 <= pButton->x0 + 1.5f : q.x0 >= pButton->x1 - 1.5f)
					<< "a letter under the button: " << q.x0 << " to " << q.x1;
			}
		}
	}
}
