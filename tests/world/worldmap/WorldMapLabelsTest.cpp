// The world map's labels on a recording device: a zone label's skulls in
// the shadow and the upper copy, a free label's size from its scale, and
// labels that are skipped; the markers of the campaign respawned with the
// level's locators; the camera's limits from the level's locators.
#include "engine/db/Database.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/MathDevice.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/world/GameWorldMap.h"
#include "game/world/level/GameLocator.h"
#include "tests/draw/DrawRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace vorn;

namespace {

struct SLabelSource : IWorldMapSource {
	UI32 m_uiStrength = 2;
	I32 m_iSpawns = 0;
	bool FindDestination(const String&, SWorldMapPlace&) override { return false; }
	bool FindZone(const String& name, SWorldMapZone& out) override {
		if (name != String("ashlands"))
			return false;
		out.m_strTitle = "%s%n%s%n";
		out.m_uiSeverity = 3;
		return true;
	}
	UI32 GetSquadStrength() const override { return m_uiStrength; }
	void SpawnMapMarkers() override { ++m_iSpawns; }
};

class WorldMapLabels : public test::TDrawFixture<CDraw3D> {
protected:
	WorldMapLabels() : m_spCamera(new CSGCamera()) {
		m_spCamera->SetPerspective(320.0f / 240.0f, 53.13f, 1.0f, 3000.0f);
		m_spCamera->LookAtPoint(Vec3f(0, 30, -10), Vec3f(0, 0, 0));
		RegisterGameLocatorKinds(m_Db);
		m_Level = m_Db.GetRoot().CreateChild("node", "worldmap");
		m_Level.CreateChild("node", "environment");
		m_spMap = MakeRef<CGameWorldMap>();
		// A 40-pixel skull and a glow, as the interface's atlas names them.
		m_spBoxes->Add("ICON_SKULL_LARGE", Box("box40"));
		m_spBoxes->Add("LIGHTBLOB_ADD", Box("box40"));
	}
	db::CDBGameLocator* AddLabel(const char* name) {
		DBRef label = m_Level.GetOrCreateChild("locators").CreateChild("gloc", name);
		label.SetString("nulltype", "map_label");
		CDBNode* pNode = label.GetNode();
		return pNode && IsKindOf(pNode, &db::CDBGameLocator::s_ClassDesc) ? static_cast<db::CDBGameLocator*>(pNode)
																			: nullptr;
	}
	std::vector<test::SRecordedVertex> Draw() {
		m_spDraw->Begin3D(m_spCamera);
		m_spMap->DrawMapLabels(*m_spDraw);
		m_spDraw->End3D();
		return m_Render.Last();
	}

	CDatabase m_Db;
	DBRef m_Level;
	TSmartPtr<CGameWorldMap> m_spMap;
	TSmartPtr<CSGCamera> m_spCamera;
	SLabelSource m_Source;
};

UI8 Alpha(UI32 c) { return UI8(c >> 24); }
UI8 Red(UI32 c) { return UI8(c); }
UI8 Green(UI32 c) { return UI8(c >> 8); }

TEST_F(WorldMapLabels, AZoneLabelsSkullsAreStillAndDarkBelowAndShakeRedAboveWhenTheSquadIsWeaker) {
	ASSERT_TRUE(m_bLoaded);
	ASSERT_TRUE(m_spMap->Init(m_Level));
	EXPECT_TRUE(Draw().empty()) << "a level without labels";
	db::CDBGameLocator* pZone = AddLabel("zone_label");
	ASSERT_NE(pZone, nullptr);
	DBRef(pZone).SetString("zone", "ashlands");
	pZone->SetPosition(Vec3f(2.0f, 0.0f, 3.0f));
	EXPECT_TRUE(Draw().empty()) << "without a source no zone is known";
	m_spMap->SetSource(&m_Source);

	// Severity 3 against strength 2: three skulls in each copy; the upper
	// copy's are red with a glow behind each.
	std::vector<test::SRecordedVertex> v = Draw();
	ASSERT_EQ(v.size() % 4, 0u);
	std::vector<UI32> colours;
	for (size_t i = 0; i < v.size(); i += 4)
		colours.push_back(v[i].color);
	ASSERT_EQ(colours.size(), 9u) << "three shadow skulls, then three glows and three skulls";
	for (size_t i = 0; i < 3; ++i) {
		EXPECT_EQ(Red(colours[i]), 0);
		EXPECT_EQ(Alpha(colours[i]), Alpha(PackColor(Color4(0.35f, 0.0f, 0.0f, 0.0f))));
	}
	for (size_t i = 3; i < 9; i += 2) {
		EXPECT_EQ(Green(colours[i]), 0) << "the glow is red";
		EXPECT_EQ(Red(colours[i + 1]), 255);
		EXPECT_LT(Green(colours[i + 1]), 255) << "the skull leans to red";
	}
	// The shadow lies 0.1 above the ground, the upper copy 0.2 above, so
	// the name reads once with its shadow under the letters (no pulse yet:
	// the red skulls stand still).
	EXPECT_NEAR(v[16].y - v[0].y, 0.1f, 1e-4f);
	EXPECT_NEAR(v[16].x, v[0].x, 1e-4f);
	EXPECT_NEAR(v[16].z, v[0].z, 1e-4f);

	// The shake draws random numbers, yet what the campaign draws next does
	// not depend on how many frames were drawn.
	CMathDevice* pMath = GetMathDevice();
	const CMathDevice::SState before = pMath->GetState();
	Draw();
	Draw();
	const CMathDevice::SState after = pMath->GetState();
	EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);

	// As strong as the zone: the same plain skulls in both copies.
	m_Source.m_uiStrength = 3;
	v = Draw();
	ASSERT_EQ(v.size(), 6u * 4u);
	EXPECT_EQ(Red(v[12].color), 255);
	EXPECT_EQ(Green(v[12].color), 255);
	EXPECT_EQ(Alpha(v[12].color), Alpha(PackColor(Color4(0.65f, 1.0f, 1.0f, 1.0f))));
	m_spMap->SetSource(nullptr);
}

TEST_F(WorldMapLabels, AFreeScaleWidensTheLabelAndUnknownOrEmptyLabelsAreSkipped) {
	ASSERT_TRUE(m_spMap->Init(m_Level));
	m_spMap->SetSource(&m_Source);
	m_Source.m_uiStrength = 5;
	db::CDBGameLocator* pZone = AddLabel("zone_label");
	DBRef(pZone).SetString("zone", "ashlands");
	// An unknown zone and an empty text draw nothing.
	DBRef(AddLabel("lost")).SetString("zone", "nowhere");
	AddLabel("blank");
	std::vector<test::SRecordedVertex> plain = Draw();
	EXPECT_EQ(m_spMap->GetMapLabels().GetCount(), 3u);
	ASSERT_EQ(plain.size(), 6u * 4u);
	const float plainWidth = std::fabs(plain[1].x - plain[0].x) + std::fabs(plain[1].z - plain[0].z);
	DBRef(pZone).SetBool("free_scale", true);
	pZone->SetScale(Vec3f(2.0f, 1.0f, 3.0f));
	std::vector<test::SRecordedVertex> wide = Draw();
	ASSERT_EQ(wide.size(), plain.size());
	const float wideWidth = std::fabs(wide[1].x - wide[0].x) + std::fabs(wide[1].z - wide[0].z);
	EXPECT_NEAR(wideWidth, plainWidth * 3.0f, 1e-3f) << "the first axis by scale z";
	m_spMap->SetSource(nullptr);
}

TEST_F(WorldMapLabels, RespawningTheLevelsLocatorsSpawnsTheCampaignsMarkersAgain) {
	ASSERT_TRUE(m_spMap->Init(m_Level));
	m_spMap->RespawnLocatorsOfDef(DBRef());
	EXPECT_EQ(m_Source.m_iSpawns, 0);
	m_spMap->SetSource(&m_Source);
	m_spMap->RespawnLocatorsOfDef(DBRef());
	EXPECT_EQ(m_Source.m_iSpawns, 1);
	m_spMap->SetSource(nullptr);
}

// The level's "camera_limit" locators bound the camera from Init on.
TEST_F(WorldMapLabels, TheLevelsCameraLimitsAreTheLocatorsItems) {
	const Vec3f corners[] = {Vec3f(10, 0, 10), Vec3f(-10, 0, 10), Vec3f(-10, 0, -10), Vec3f(10, 0, -10)};
	I32 i = 0;
	for (const Vec3f& p : corners) {
		DBRef limit = m_Level.GetOrCreateChild("locators").CreateChild("gloc", ("limit_" + std::to_string(i++)).c_str());
		limit.SetString("nulltype", "camera_limit");
		static_cast<db::CDBGameLocator*>(limit.GetNode())->SetPosition(p);
	}
	ASSERT_TRUE(m_spMap->Init(m_Level));
	EXPECT_EQ(m_spMap->GetCamera()->GetLimits().GetCount(), 4u);
}

} // namespace
