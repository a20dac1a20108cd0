// The level texts the game and the tests read: the base camp's stage and
// the level fixtures load without a report, and the stage's environment
// holds its look as the node classes that the world reads; the world map's
// stage names the terrain the content build made over its tile map.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/RenderMaterial.h"
#include "engine/render/TextureManager.h"
#include "engine/render/image/Image.h"
#include "engine/render/image/ImageCodecPNG.h"
#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/flow/FlowInstructions.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/objects/GameLights.h"
#include "game/world/objects/GameObjectDef.h"
#include "game/world/level/GameLocator.h"
#include "game/world/scene/Decor.h"
#include "game/world/scene/GameFog.h"
#include "game/world/tilemap/TileMap.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

using namespace vorn;

namespace {

// The stage's units are kinds of the mission layer, above the world; to the
// world they are persistent entities, which this stand-in makes of them.
constinit TObjectCreator<db::CDBGamePersistentEntity> s_LevelContentUnitCreator(FourCC("sNPC"), 0, 0, "scenario_npc");

TSmartPtr<CDatabase> MakeLevelDatabase() {
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	spDb->GetRoot().Rename("SG");
	RegisterGameWorldNodeTypes(*spDb);
	RegisterGameLocatorKinds(*spDb);
	spDb->RegisterCreator(&s_LevelContentUnitCreator);
	RegisterDBNodeTypeName(s_LevelContentUnitCreator.GetTypeName());
	RegisterGameObjectDef(*spDb);
	RegisterGameLightKinds(*spDb);
	// The stage's flow script is made of instruction nodes.
	RegisterFlowNodeTypes(*spDb);
	// The camp's decor and its fog bank.
	RegisterDecorNodeKinds(*spDb);
	RegisterDecorDefKind(*spDb);
	RegisterGameFogDefKind(*spDb);
	return spDb;
}

const String s_strNone;

template <class T> T* As(const DBRef& node) {
	return node.GetNode() && IsKindOf(node.GetNode(), &T::s_ClassDesc) ? static_cast<T*>(node.GetNode()) : nullptr;
}

} // namespace

TEST(LevelContent, TheLevelFixturesReadWithoutAReport) {
	CPlatform platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world"));
	for (const char* name : {"bare", "signals", "locators", "border_one", "border_two", "wind", "patrol"}) {
		SCOPED_TRACE(name);
		TSmartPtr<CDatabase> spDb = MakeLevelDatabase();
		I32 reports = -1;
		const std::string path = std::string("levels/") + name + ".hxx";
		ASSERT_EQ(spDb->LoadTextInto(path.c_str(), spDb->GetRoot(), &reports), 1);
		EXPECT_EQ(reports, 0);
		EXPECT_TRUE(spDb->GetRoot().FindChild("level").IsValid());
	}
	CDBConsole::FreeLexicons();
}

TEST(LevelContent, TheBaseCampStageHoldsItsLookAsEnvironmentNodes) {
	CPlatform platform(test::SourcePath("/data/bar/missions"), test::SourcePath("/data/bar/missions"));
	TSmartPtr<CDatabase> spDb = MakeLevelDatabase();
	I32 reports = -1;
	ASSERT_EQ(spDb->LoadTextInto("data/exported/Basecamp/basecamp.hxx", spDb->GetRoot(), &reports), 1);
	EXPECT_EQ(reports, 0);
	const DBRef environment = spDb->GetRoot().ResolvePath("/game.mission.environment");
	ASSERT_TRUE(environment.IsValid());

	// Two entries of the ground floor, each an outdoors and an indoors time of day.
	const DBRef floor = environment.ResolvePath("timeofday.ground_floor");
	ASSERT_EQ(floor.GetChildCount(), 2);
	for (I32 i = 0; i < 2; ++i) {
		const CDBTimeOfDay* pOutdoors = As<CDBTimeOfDay>(floor.GetChild(i).FindChild("outdoors"));
		const CDBTimeOfDay* pIndoors = As<CDBTimeOfDay>(floor.GetChild(i).FindChild("indoors"));
		ASSERT_TRUE(pOutdoors && pIndoors) << i;
		EXPECT_GT(pOutdoors->GetValues().m_fDuration, 0.0f);
		EXPECT_EQ(pOutdoors->GetValues().m_fDuration, pIndoors->GetValues().m_fDuration);
	}
	// The dusk entry names the storm, whose flashes are time-of-day records.
	const DBRef lightning = floor.GetChild(1).FollowLink("lightning", DBRef());
	ASSERT_TRUE(lightning.IsValid());
	EXPECT_EQ(lightning.GetReal("sound_delay", 0), 2.0f);
	EXPECT_EQ(lightning.GetVec2("time", Vec2f(0, 0)), Vec2f(5, 15));
	EXPECT_TRUE(lightning.FollowLink("sound", DBRef()).IsValid());
	ASSERT_EQ(lightning.GetChildCount(), 2);
	for (I32 i = 0; i < 2; ++i)
		EXPECT_NE(As<CDBTimeOfDay>(lightning.GetChild(i)), nullptr) << i;

	EXPECT_NE(As<CDBFoliage>(environment.FindChild("foliage")), nullptr);
	EXPECT_NE(As<CDBVerticalGradient>(environment.FindChild("verticalgradient")), nullptr);
	const CDBSplatParams* pSplat = As<CDBSplatParams>(environment.FindChild("splatmapparams"));
	ASSERT_NE(pSplat, nullptr);
	EXPECT_EQ(pSplat->GetWuv(), 0.25f);
	// The camp's sky is its scene's own, lit by the hour: a backdrop would
	// be drawn in the neutral light behind it.
	EXPECT_FALSE(environment.FindChild("backdrop").IsValid());
	EXPECT_STREQ(environment.GetString("default_audio_preset", s_strNone).GetText(), "outdoor");
	EXPECT_TRUE(spDb->GetRoot().ResolvePath("/edit.brush").IsValid());

	// The start point's definition marks a place only.
	const DBRef start = spDb->GetRoot().ResolvePath("/game.mission.locators.startpoint");
	ASSERT_TRUE(start.IsValid());
	EXPECT_STREQ(AsGameLocator(start)->GetDef().GetString("type", s_strNone).GetText(), "StartPoint");
	// The guard is a unit of the yard shown as a character.
	const DBRef guard = spDb->GetRoot().ResolvePath("/game.mission.locators.Guard");
	ASSERT_NE(As<db::CDBGamePersistentEntity>(guard), nullptr);
	EXPECT_STREQ(guard.GetString("def", s_strNone).GetText(), "/game.actor.guard");

	// The stations' objects: those of the first level spawn with the level,
	// the others wait for their station; the markers' handles are places.
	const struct {
		const char* name;
		bool bNoAuto;
		const char* def;
	} objects[] = {
		{"hq_1_crate", false, "station_crate"},
		{"hq_3_mast", true, "station_hut"},
		{"bk_123_hut", false, "station_hut"},
		{"bk_23_hut", true, "station_hut"},
		{"rc_tent", false, "station_hut"},
		{"hs_tent", false, "station_hut"},
		{"tr_crate", false, "station_crate"},
		{"handle_bk_icon", false, nullptr},
		{"handle_hs_icon", false, nullptr},
		{"handle_tr_icon", false, nullptr},
	};
	for (const auto& o : objects) {
		const db::CDBGameLocator* pObject =
			AsGameLocator(spDb->GetRoot().ResolvePath("/game.mission.locators").FindChild(o.name));
		ASSERT_NE(pObject, nullptr) << o.name;
		EXPECT_EQ(pObject->IsNoAuto(), o.bNoAuto) << o.name;
		if (o.def)
			EXPECT_STREQ(pObject->GetDef().GetName().GetText(), o.def) << o.name;
		else
			EXPECT_FALSE(pObject->GetDef().IsValid()) << o.name;
	}
	// A hut's definition links the stations' idle effect; a crate's none.
	auto* pHut = As<CDBGameObjectDef>(spDb->GetRoot().ResolvePath("/game.object.basecamp.station_hut"));
	auto* pCrate = As<CDBGameObjectDef>(spDb->GetRoot().ResolvePath("/game.object.basecamp.station_crate"));
	ASSERT_TRUE(pHut && pCrate);
	EXPECT_EQ(pHut->GetLinkedNode().GetNode(),
		spDb->GetRoot().ResolvePath("/game.object.basecamp.fx_station_idle").GetNode());
	EXPECT_FALSE(pCrate->GetLinkedNode().IsValid());
	// The sentry's round: four nodes, the third walked at half speed.
	const DBRef sentry = spDb->GetRoot().ResolvePath("/game.mission.paths.PATROL_sentry");
	ASSERT_EQ(sentry.GetChildCount(), 4);
	EXPECT_EQ(sentry.GetChild(2).GetReal("speed_mod", 0), 0.5f);
	EXPECT_EQ(sentry.GetChild(0).GetReal("speed_mod", 0), 1.0f);
	CDBConsole::FreeLexicons();
}

namespace {

// The top of each cell as the world map's terrain shows it: the height of
// the level triangles whose middle lies in the cell and the texture
// coordinates of that middle.
struct SLevelTerrainTop {
	float fHeight;
	float uv[2];
};

std::map<std::pair<I32, I32>, SLevelTerrainTop> LevelTerrainTops(CPolyMesh& mesh) {
	std::map<std::pair<I32, I32>, SLevelTerrainTop> tops;
	// A top is a level triangle: the upright faces between cells never are.
	struct SVertex {
		float p[3];
		float uv[2];
	};
	for (UI32 b = 0; b < mesh.GetVertexBufferCount() && b < mesh.GetIndexBufferCount(); ++b) {
		SVertexBuffer& vb = *mesh.GetVertexBuffer(b);
		SIndexBuffer& ib = *mesh.GetIndexBuffer(b);
		const SVertexAttribute& position = vb.m_aAttributes[VS_POSITION];
		const SVertexAttribute& uv = vb.m_aAttributes[VS_UV0];
		if (position.m_usType != VC_FLOAT || (position.m_ucCount & 0x7F) != 3 || uv.m_usType != VC_FLOAT ||
			ib.m_uiElementSize != 2)
			continue;
		const byte* pBytes = static_cast<const byte*>(vb.MapRead(0, vb.m_uiCount));
		const UI16* pI = static_cast<const UI16*>(ib.MapRead(0, ib.m_uiCount));
		auto vertex = [&](UI16 i) {
			SVertex v;
			std::memcpy(v.p, pBytes + size_t(i) * vb.m_uiVertexSize + position.m_ucOffset, sizeof(v.p));
			std::memcpy(v.uv, pBytes + size_t(i) * vb.m_uiVertexSize + uv.m_ucOffset, sizeof(v.uv));
			return v;
		};
		for (UI32 t = 0; t + 2 < ib.m_uiCount; t += 3) {
			const SVertex v[3] = {vertex(pI[t]), vertex(pI[t + 1]), vertex(pI[t + 2])};
			if (v[0].p[1] != v[1].p[1] || v[0].p[1] != v[2].p[1])
				continue;
			const float cx = (v[0].p[0] + v[1].p[0] + v[2].p[0]) / 3, cz = (v[0].p[2] + v[1].p[2] + v[2].p[2]) / 3;
			tops[{I32(std::floor(cx)), I32(std::floor(cz))}] = {
				v[0].p[1], {(v[0].uv[0] + v[1].uv[0] + v[2].uv[0]) / 3, (v[0].uv[1] + v[1].uv[1] + v[2].uv[1]) / 3}};
		}
		vb.Unmap();
		ib.Unmap();
	}
	return tops;
}

} // namespace

TEST(LevelContent, TheWorldMapsTerrainStandsOnItsTileMapWearingItsPaintedLand) {
	// The tile map as the game reads it from the stage the content build wrote.
	CPlatform platform((std::string(VORN_GENERATED_DIR) + "/missions").c_str(),
		(std::string(VORN_GENERATED_DIR) + "/missions").c_str());
	TSmartPtr<CDatabase> spDb = MakeLevelDatabase();
	I32 reports = -1;
	ASSERT_EQ(spDb->LoadTextInto("data/exported/Worldmap/worldmap.hxx", spDb->GetRoot(), &reports), 1)
		<< "build the content target first";
	EXPECT_EQ(reports, 0);
	const DBRef level = spDb->GetRoot().ResolvePath("/game.mission");
	const DBRef scene = level.ResolvePath("environment.scene");
	ASSERT_TRUE(scene.IsValid());
	EXPECT_STREQ(scene.GetString("url", s_strNone).GetText(), "file:models/samples/worldmap.qdc");
	CTileMap map;
	ASSERT_TRUE(map.Load(level));

	// The terrain the stage names and the land it wears, from the content's
	// objects.bar.
	CTempRoots roots;
	ios::CFileDeviceIOS files(VORN_CONTENT_DIR, roots.Documents().c_str());
	ASSERT_TRUE(files.Mount("objects.bar", 0));
	TSmartPtr<CFile> spFile = files.OpenStream("models/samples/worldmap.qdc", 0);
	ASSERT_TRUE(spFile) << "no models/samples/worldmap.qdc in the content's objects.bar";
	TSmartPtr<CFile> spPainted = files.OpenStream("models/samples/worldmap_ground.png", 0);
	ASSERT_TRUE(spPainted) << "no models/samples/worldmap_ground.png in the content's objects.bar";
	TSmartPtr<CImage> spLand = CImageCodec_PNG().Decode(spPainted->GetStream(), String("worldmap_ground.png"));
	ASSERT_TRUE(spLand && spLand->m_eFormat == RGBA_8888 && spLand->GetData(0));
	// Mesh buffers take their storage from the plain device.
	CRender render;
	CRender::Install(&render);
	CResourceManager manager(nullptr);
	TSmartPtr<CSerializable> spScene = manager.ReadStream(spFile->GetStream());
	struct SUninstall {
		~SUninstall() { CRender::Install(nullptr); }
	} uninstall;
	ASSERT_TRUE(spScene && IsKindOf(spScene, &CSGObject::s_ClassDesc));
	CSGObject* pTerrain = SG::Find(static_cast<CSGObject*>(spScene.Get()), "terrain");
	ASSERT_TRUE(pTerrain && IsKindOf(pTerrain, &CSGPolyShape::s_ClassDesc));
	CPolyMesh* pMesh = static_cast<CSGPolyShape*>(pTerrain)->GetMesh();
	ASSERT_TRUE(pMesh && pMesh->GetMaterials());
	// Drawn by the game's lit solids, wearing the painted land.
	for (UI32 i = 0; i < pMesh->GetMaterials()->GetCount(); ++i) {
		const CRenderMaterial& material = pMesh->GetMaterials()->GetMaterial(i);
		EXPECT_EQ(material.m_uiShaderId, FourCC("aMAT"));
		ASSERT_TRUE(material.m_aspTextures[0]);
		EXPECT_STREQ(material.m_aspTextures[0]->GetNameCStr(), "models/samples/worldmap_ground.png");
	}
	const auto tops = LevelTerrainTops(*pMesh);

	// Every open cell of the map has its top at its floor plus block height
	// (markers and labels stand there); rock rises to its block or above.
	map.ComputeBounds();
	const STileExtent extent = map.GetExtent();
	EXPECT_EQ(extent.width, 64);
	EXPECT_EQ(extent.depth, 64);
	UI32 checked = 0;
	for (I32 z = extent.z; z < extent.z + extent.depth; ++z)
		for (I32 x = extent.x; x < extent.x + extent.width; ++x) {
			const STileCell& cell = map.FindCell(tilemap::MakeCellKey(float(x), float(z)));
			const float height = float(cell.m_iFloorHeight + cell.m_iBlockHeight) / 256.0f;
			const auto top = tops.find({x, z});
			if (cell.m_iBlockHeight > 0) {
				if (top != tops.end()) {
					EXPECT_GE(top->second.fHeight, height) << x << " " << z;
				}
				continue;
			}
			ASSERT_NE(top, tops.end()) << x << " " << z;
			EXPECT_EQ(top->second.fHeight, height) << x << " " << z;
			++checked;
		}
	EXPECT_GT(checked, 64u * 64u * 3u / 4u);

	// What the land shows in the middle of a cell, by its strongest channel
	// or as grey rock: each biome where the tile map has it.
	enum EHue { GREEN, BLUE, RED, TAN, GREY };
	auto hueAt = [&](const float (&uv)[2]) {
		const UI32 px = std::min(spLand->m_uiWidth - 1, UI32(uv[0] * float(spLand->m_uiWidth)));
		const UI32 py = std::min(spLand->m_uiHeight - 1, UI32(uv[1] * float(spLand->m_uiHeight)));
		const byte* p = spLand->GetData(0) + (size_t(py) * spLand->m_uiWidth + px) * 4;
		const int r = p[0], g = p[1], b = p[2];
		if (std::max({r, g, b}) - std::min({r, g, b}) < 24)
			return GREY;
		if (b > r && b > g)
			return BLUE;
		if (g > r && g > b)
			return GREEN;
		return r > g + 30 ? RED : TAN;
	};
	const struct {
		I32 x, z;
		EHue hue;
	} aCells[] = {
		{20, -20, GREEN}, // the outskirts' jungle
		{27, 25, GREEN},  // their swamp
		{21, 5, BLUE},    // the lake
		{-4, 2, TAN},     // the ashlands' rock
		{-24, 10, RED},   // the crater
	};
	for (const auto& c : aCells) {
		SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
		const auto top = tops.find({c.x, c.z});
		ASSERT_NE(top, tops.end());
		EXPECT_EQ(hueAt(top->second.uv), c.hue);
	}
	// The ridge, whose top is not level, wears rock where its cells lie.
	const float ridge[2] = {(0.5f - float(extent.x)) / 64.0f, (6.5f - float(extent.z)) / 64.0f};
	EXPECT_EQ(hueAt(ridge), GREY);
	CDBConsole::FreeLexicons();
}
