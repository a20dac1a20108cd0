// Game lights drawn into a recording light-map batcher: the default blob's
// rectangle and colour, signal channels, radius limits, spot kites, the
// indoor fade's cells, keyframes with their sounds, rotations that must end
// for any angle; and the light set's lists: frame lights drawn once,
// not-listed lights not at all, beams replaced by owner key.
#include "engine/audio/AudioManager.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/Database.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameLights.h"
#include "tests/audio/AudioTestRig.h"
#include "tests/draw/DrawRecorder.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct GameLights : test::TDrawFixture<> {
	GameLights() {
		spDb = test::MakeWorldDatabase();
		RegisterGameLightKinds(*spDb);
		// Definitions are named by absolute paths, which need a named root.
		spDb->GetRoot().SetName("SG", false);
		spWorld = MakeRef<CGameWorld>();
		spWorld->SetSignal(0, 1.0f);
		lights = spDb->GetRoot().GetOrCreateChild("level").GetOrCreateChild("lights");
		spWorld->GetLights().SetLightsNode(lights);
		m_pSavedBlob = LIGHTBLOB_ADD;
		m_pSavedBlob2 = LIGHTBLOB2_ADD;
		LIGHTBLOB_ADD = Box("box40");
		LIGHTBLOB2_ADD = Box("box40");
	}
	~GameLights() override {
		LIGHTBLOB_ADD = m_pSavedBlob;
		LIGHTBLOB2_ADD = m_pSavedBlob2;
	}
	db::CDBGameLight* Place(const char* name) { return AddLight(lights, name); }
	static db::CDBGameLight* AddLight(const DBRef& parent, const char* name) {
		db::CDBGameLight* pLight = new db::CDBGameLight();
		CDBNodePtr spNode(pLight);
		spNode->SetName(name);
		EXPECT_TRUE(parent.GetNode()->AddChild(spNode));
		return pLight;
	}
	// One light-map frame of the set: scale (2, 2), offset (10, 20).
	const std::vector<test::SRecordedVertex>& Frame(Real dt = 0.0f) {
		Begin();
		spWorld->GetLights().Update(dt);
		spWorld->GetLights().RenderLightSprites(*m_spDraw, Vec2f(2, 2), Vec2f(10, 20));
		return End();
	}

	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGameWorld> spWorld;
	DBRef lights;
	SGenbox* m_pSavedBlob;
	SGenbox* m_pSavedBlob2;
};

// An audio manager over the mixer with two one-shot samples below "snd" of
// the database, counting the sounds each sample has started.
struct LightSoundRig {
	explicit LightSoundRig(CDatabase& db) : m_Db(db) {
		m_Platform.Get().SetAudioDevice(&m_Rig.Device());
		SetDBSampleLoader(&m_Rig.Device());
		CDBConsole console(&db, 0);
		console.Execute("node snd {\n"
						"  sample crack { string url = \"file:sine1k_22050.wav\"; }\n"
						"  sample hiss { string url = \"file:mono16_1000.wav\"; }\n"
						"}\n");
		CDBConsole::FreeLexicons();
		for (const char* name : {"crack", "hiss"})
			At(name).LoadResources(nullptr, 0);
		m_Manager.Init();
	}
	~LightSoundRig() {
		m_Manager.Shutdown();
		SetDBSampleLoader(nullptr);
		m_Platform.Get().SetAudioDevice(nullptr);
	}
	DBRef At(const char* name) const { return m_Db.GetRoot().FindChild("snd").FindChild(name); }
	// Every sound of the sample on the manager's lists (nothing updates the
	// manager, so a started one-shot stays listed).
	size_t Started(const char* name) const {
		const CSample* pSample = static_cast<CSample*>(At(name).GetResource());
		size_t count = 0;
		for (const CAudioManager::CSoundList* pList : {&m_Manager.GetPlaying(), &m_Manager.GetStopping()})
			for (CSound* p = pList->GetFirst(); p; p = p->GetNext())
				count += p->GetSample() == pSample ? 1 : 0;
		return count;
	}

	CDatabase& m_Db;
	audio_test::CFixturePlatform m_Platform;
	audio_test::CRenderRig m_Rig;
	CAudioManager m_Manager;
};

TEST_F(GameLights, TheKindIsALocatorAndTheKeysComeInTheirOrder) {
	db::CDBGameLight light;
	EXPECT_TRUE(IsKindOf(&light, &IDBGameLocator::s_ClassDesc));
	EXPECT_EQ(db::CDBGameLight::s_Creator.GetClassId(), 0x494C6264u);
	EXPECT_STREQ(light.GetKindName(), "light");
	const char* keys[] = {"usedef", "def", "pos", "radius", "spotdir", "spot", "color", "flare", "lerp", "duration",
		"channel", "texture", "uv_scroll", "sound", "sound_Y"};
	std::vector<std::string> bound;
	for (UI32 i = 0; i < light.GetParamCount(); ++i)
		bound.push_back(light.GetParamName(i).GetText());
	std::vector<std::string> expected(std::begin(keys), std::end(keys));
	// Any key of the bases comes first.
	ASSERT_GE(bound.size(), expected.size());
	EXPECT_EQ(std::vector<std::string>(bound.end() - expected.size(), bound.end()), expected);
	// "dbGL" is still the locator's.
	spDb->RegisterCreator(&db::CDBGameLocator::s_Creator);
	TSmartPtr<CSerializable> spLocator(spDb->GetObjectFactory().FindCreator(FourCC("dbGL"))->Create());
	EXPECT_TRUE(IsKindOf(spLocator.Get(), &db::CDBGameLocator::s_ClassDesc));
	EXPECT_NE(spDb->GetObjectFactory().FindCreator(FourCC("dbLI")), nullptr);
}

TEST_F(GameLights, ADefaultLightDrawsTheBlobCentredWithTheMapsAspectAndChannelsScaleIt) {
	const struct {
		I32 channel;
		float signal0, signal3;
		UI32 grey, alpha;
	} cases[] = {
		{-1, 1.0f, 0.0f, 169, 255},	 // signal 0 scales the default channel
		{-1, 0.5f, 0.0f, 84, 127},
		{0, 0.5f, 0.0f, 84, 127},
		{3, 1.0f, 0.5f, 84, 127},
		{256, 0.0f, 0.0f, 169, 255}, // above 255 no signal
		{300, 0.0f, 0.0f, 169, 255},
	};
	db::CDBGameLight* pLight = Place("lamp");
	pLight->SetPosition(Vec3f(3, 1, 4));
	for (const auto& c : cases) {
		pLight->m_iChannel = c.channel;
		spWorld->SetSignal(0, c.signal0);
		spWorld->SetSignal(3, c.signal3);
		const auto& v = Frame();
		ASSERT_EQ(v.size(), 4u) << c.channel;
		const test::SBounds b = test::Bounds(v);
		EXPECT_FLOAT_EQ((b.x0 + b.x1) * 0.5f, 3 * 2 + 10) << c.channel;
		EXPECT_FLOAT_EQ((b.y0 + b.y1) * 0.5f, 4 * 2 + 20) << c.channel;
		EXPECT_FLOAT_EQ(b.x1 - b.x0, 2 * 5 * 2) << c.channel;
		EXPECT_FLOAT_EQ(b.y1 - b.y0, 20.0f * 240 / 320) << c.channel;
		EXPECT_EQ(v[0].color, PackColor(c.grey, c.grey, c.grey, c.alpha)) << c.channel << " " << c.signal0;
	}
	// A signal of 0 draws nothing at all.
	pLight->m_iChannel = -1;
	spWorld->SetSignal(0, 0.0f);
	EXPECT_TRUE(Frame().empty());
}

TEST_F(GameLights, RadiusLimitsAndAZeroRadiusStillDraws) {
	db::CDBGameLight* pLight = Place("lamp");
	pLight->SetReal("radius", 0.0f);
	const auto& v = Frame();
	ASSERT_EQ(v.size(), 4u);
	EXPECT_FLOAT_EQ(test::Bounds(v).x1 - test::Bounds(v).x0, 0.0f);
	const struct {
		float in, out;
	} radii[] = {{0.0f, 0.5f}, {10000.0f, 5000.0f}, {kNaN, 0.5f}, {7.0f, 7.0f}};
	for (const auto& r : radii) {
		pLight->SetRadius(r.in);
		EXPECT_EQ(pLight->GetRadius(), r.out) << r.in;
	}
}

TEST_F(GameLights, SpotsDrawKitesAndASpotWithoutDirectionIsAPointLight) {
	db::CDBGameLight* pLight = Place("gate");
	pLight->m_bSpot = true;
	// No direction: a plain blob, not turned.
	m_spDraw->m_fDrawAngle = 0.0f;
	auto v = Frame();
	ASSERT_EQ(v.size(), 4u);
	EXPECT_FLOAT_EQ(v[0].y, v[1].y);
	// Straight down: every corner at the light.
	pLight->Place(Vec3f(1, 2, 1), Vec3f(0, -1, 0));
	v = Frame();
	ASSERT_EQ(v.size(), 4u);
	for (const auto& c : v) {
		EXPECT_FLOAT_EQ(c.x, 12.0f);
		EXPECT_FLOAT_EQ(c.y, 22.0f);
	}
	// Level along +x, radius 5: the kite's corners by their formulas, lit
	// at the back and the tip, dark at the sides.
	pLight->Place(Vec3f(0, 0, 0), Vec3f(1, 0, 0));
	v = Frame();
	ASSERT_EQ(v.size(), 4u);
	const float expected[4][2] = {{-2.0f, 0.0f}, {1.8f, -4.5f}, {3.3f, 0.0f}, {1.8f, 4.5f}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_NEAR(v[i].x, expected[i][0] * 2 + 10, 1e-4f) << i;
		EXPECT_NEAR(v[i].y, expected[i][1] * 2 + 20, 1e-4f) << i;
	}
	EXPECT_EQ(v[0].color >> 24, 255u);
	EXPECT_EQ(v[1].color, 0u);
	EXPECT_EQ(v[2].color >> 24, 255u);
	EXPECT_EQ(v[3].color, 0u);
}

TEST_F(GameLights, ALightOnAFlaggedCellOutdoorsTakesTheIndoorFade) {
	db::CDBGameLight* pLight = Place("porch");
	pLight->SetPosition(Vec3f(5.5f, 0, 6.5f));
	EXPECT_EQ(pLight->GetCellState(), 0);
	EXPECT_EQ(Frame().size(), 4u);
	EXPECT_EQ(pLight->GetCellState(), 2);
	spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(5.0f, 6.0f)).m_uiFlags |= 1;
	// Outdoors the fade is 0: the indoor light is out.
	ASSERT_FALSE(spWorld->IsIndoors());
	ASSERT_EQ(spWorld->GetIndoorFade(), 0.0f);
	EXPECT_TRUE(Frame().empty());
	EXPECT_EQ(pLight->GetCellState(), 1);
}

TEST_F(GameLights, KeyframesHoldBlendWrapAndStartTheirSoundsOnce) {
	DBRef def = spDb->GetRoot().GetOrCreateChild("defs").GetOrCreateChild("flicker");
	db::CDBGameLight* pKey0 = AddLight(def, "k0");
	db::CDBGameLight* pKey1 = AddLight(def, "k1");
	pKey0->SetVector2("duration", Vec2f(1, 1));
	pKey0->SetBool("lerp", true);
	pKey0->SetColor("color", Color4(1, 0, 0, 0));
	pKey1->SetVector2("duration", Vec2f(2, 2));
	pKey1->SetColor("color", Color4(1, 1, 1, 1));
	LightSoundRig audio(*spDb);
	ASSERT_NE(audio.At("crack").GetResource(), nullptr);
	pKey0->SetString("sound", "/snd.crack");
	pKey1->SetString("sound", "/snd.hiss");
	db::CDBGameLight* pLight = Place("fire");
	pLight->SetDef(def);
	pLight->SetBool("usedef", true);
	// The first frame enters keyframe 1: its time left started at 0.
	Frame(0.25f);
	EXPECT_EQ(pLight->GetKeyframeIndex(), 1u);
	EXPECT_FLOAT_EQ(pLight->GetDuration().x, 1.75f);
	EXPECT_EQ(audio.Started("hiss"), 1u);
	EXPECT_EQ(audio.Started("crack"), 0u);
	Frame(1.5f);
	EXPECT_EQ(pLight->GetKeyframeIndex(), 1u);
	EXPECT_FLOAT_EQ(pLight->m_colColor.r, 1.0f);
	// Past keyframe 1 it wraps to 0 and blends towards 1 over 1 s.
	const float blend[] = {0.25f, 0.5f, 0.75f};
	Frame(0.5f);
	EXPECT_EQ(pLight->GetKeyframeIndex(), 0u);
	EXPECT_NEAR(pLight->m_colColor.r, 0.25f, 1e-5f);
	for (float t : {blend[1], blend[2]}) {
		Frame(0.25f);
		EXPECT_NEAR(pLight->m_colColor.r, t, 1e-5f);
	}
	EXPECT_EQ(audio.Started("crack"), 1u);
	// One long step crosses keyframes 1, 0 and 1 again: each entry starts
	// its keyframe's sound once.
	Frame(0.25f + 2.0f + 1.0f + 0.5f);
	EXPECT_EQ(pLight->GetKeyframeIndex(), 1u);
	EXPECT_FLOAT_EQ(pLight->GetDuration().x, 1.5f);
	EXPECT_EQ(audio.Started("hiss"), 1u + 2u);
	EXPECT_EQ(audio.Started("crack"), 1u + 1u);
	// Off then on: the next frame moves on at once.
	pLight->SetOn(false);
	EXPECT_TRUE(Frame(0.1f).empty());
	EXPECT_FLOAT_EQ(pLight->GetDuration().x, 1.5f);
	pLight->SetOn(true);
	pLight->SetOn(true);
	Frame(0.01f);
	EXPECT_EQ(pLight->GetKeyframeIndex(), 0u);
	EXPECT_EQ(audio.Started("crack"), 3u);
	// A single keyframe is current every frame, never advances and never
	// starts its sound.
	def.GetChild(1).RemoveFromParent();
	for (int i = 0; i < 3; ++i)
		Frame(5.0f);
	EXPECT_EQ(pLight->GetKeyframeIndex(), 0u);
	EXPECT_EQ(audio.Started("crack"), 3u);
	EXPECT_EQ(audio.Started("hiss"), 3u);
}

TEST_F(GameLights, AThousandZeroLengthKeyframesAndStepsOfNoNumberEnd) {
	DBRef def = spDb->GetRoot().GetOrCreateChild("defs").GetOrCreateChild("blink");
	for (int i = 0; i < 1000; ++i)
		AddLight(def, ("k" + std::to_string(i)).c_str());
	db::CDBGameLight* pLight = Place("blink");
	pLight->SetDef(def);
	pLight->SetBool("usedef", true);
	for (float dt : {0.5f, 1e30f, kNaN, -1.0f, std::numeric_limits<float>::infinity()})
		Frame(dt);
	EXPECT_LT(pLight->GetKeyframeIndex(), 1000u);
}

TEST_F(GameLights, RotationsTurnSpotsAndEveryAngleEnds) {
	db::CDBGameLight light;
	light.SetRotation(Vec3f(30, 40, 0));
	EXPECT_EQ(light.GetDirection().x, 0.0f); // no direction, no rotation
	EXPECT_EQ(light.GetRotation().y, 0.0f);
	light.Place(Vec3f(0, 0, 0), Vec3f(0, 0, 2));
	light.SetRotation(Vec3f(0, 90, 0));
	EXPECT_NEAR(light.GetDirection().x, -2.0f, 1e-3f);
	EXPECT_NEAR(light.GetDirection().Length(), 2.0f, 1e-4f);
	EXPECT_NEAR(light.GetRotation().y, 90.0f, 0.05f);
	// Huge angles wrap at once; angles of no number keep the direction.
	light.SetRotation(Vec3f(1e30f, -1e30f, 0));
	EXPECT_TRUE(std::isfinite(light.GetDirection().x));
	const Vec3f before = light.GetDirection();
	for (const Vec3f& a : {Vec3f(kNaN, 0, 0), Vec3f(0, std::numeric_limits<float>::infinity(), 0)}) {
		light.SetRotation(a);
		EXPECT_EQ(light.GetDirection().x, before.x);
		EXPECT_EQ(light.GetDirection().z, before.z);
	}
}

TEST_F(GameLights, TheSetDrawsFrameLightsOnceAndNotListedLightsOnlyWhenHandedIn) {
	CGameLights& set = spWorld->GetLights();
	TSmartPtr<db::CDBGameLight> spListed = set.CreateLight(DBRef(), false);
	TSmartPtr<db::CDBGameLight> spLoose = set.CreateLight(DBRef(), true);
	EXPECT_EQ(spListed->m_iChannel, 256);
	EXPECT_EQ(set.GetRegisteredCount(), 1);
	EXPECT_EQ(Frame().size(), 4u); // the listed one only
	set.AddFrameLight(spLoose);
	set.AddFrameLight(spLoose);
	EXPECT_EQ(Frame().size(), 8u);
	EXPECT_EQ(set.GetFrameLightCount(), 0);
	// A light that dies leaves the set's lists.
	spListed.Release();
	EXPECT_EQ(set.GetRegisteredCount(), 0);
	EXPECT_TRUE(Frame().empty());
	// Found by name, ASCII case ignored.
	Place("Lamp_Post");
	EXPECT_NE(set.FindLight(String("lamp_post")), nullptr);
	EXPECT_EQ(set.FindLight(String("lamp")), nullptr);
}

TEST_F(GameLights, CreateLightCopiesTheDefinitionsInstance) {
	DBRef def = spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("lights").GetOrCreateChild("torch");
	AddLight(def, "instance")->SetReal("radius", 9.0f);
	TSmartPtr<db::CDBGameLight> spLight = spWorld->GetLights().CreateLight(def, false);
	EXPECT_EQ(spLight->GetRadius(), 9.0f);
	EXPECT_EQ(spLight->GetOwner(), &spWorld->GetLights());
	EXPECT_EQ(spLight->GetDef().GetNode(), def.GetNode());
	EXPECT_EQ(spLight->m_iChannel, 256);
}

TEST_F(GameLights, TheSetPlacesLightsAsItsItemsAndIsNoRegisteredKind) {
	CGameLights& set = spWorld->GetLights();
	EXPECT_TRUE(IsKindOf(&set, &CDBGameInstanceContainer::s_ClassDesc));
	EXPECT_STREQ(set.GetItemKindName(), "light");
	EXPECT_EQ(set.GetItemsNode().GetNode(), lights.GetNode());
	DBRef def = spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("lights").GetOrCreateChild("torch");
	AddLight(def, "instance")->SetReal("radius", 9.0f);
	SInstanceDesc desc;
	desc.def = "/game.lights.torch";
	desc.pos = Vec3f(3, 1, 4);
	TSmartPtr<IDBGameInstance> spItem = set.CreateItem(desc);
	ASSERT_TRUE(spItem);
	db::CDBGameLight* pLight = set.GetLight(0);
	ASSERT_EQ(pLight, spItem.Get());
	EXPECT_EQ(pLight->GetRadius(), 9.0f);
	EXPECT_EQ(pLight->GetDef().GetNode(), def.GetNode());
	EXPECT_EQ(pLight->GetPosition().x, 3.0f);
	EXPECT_EQ(set.FindLight(String("torch")), pLight);
	// Drawn as a placed light from then on; an unknown definition gives a
	// default light.
	EXPECT_EQ(Frame().size(), 4u);
	desc.def = "/game.lights.none";
	ASSERT_TRUE(set.CreateItem(desc));
	EXPECT_EQ(set.GetLight(1)->GetRadius(), 5.0f);
	EXPECT_EQ(Frame().size(), 8u);
	// "dbGL" stays the locator's: the set is made by its world only.
	EXPECT_EQ(spDb->GetObjectFactory().FindCreator(FourCC("dbGL")), nullptr);
}

TEST_F(GameLights, BeamsOfOneOwnerKeyReplaceEachOtherAndNullKeysAdd) {
	CGameLights& set = spWorld->GetLights();
	int key = 0;
	SDynamicLight beam;
	beam.m_pOwnerKey = &key;
	beam.m_vEnd = Vec3f(1, 0, 0);
	set.SetDynamicLight(beam);
	beam.m_vEnd = Vec3f(2, 0, 0);
	set.SetDynamicLight(beam);
	ASSERT_EQ(set.GetDynamicLights().GetCount(), 1u);
	EXPECT_EQ(set.GetDynamicLights()[0].m_vEnd.x, 2.0f);
	beam.m_pOwnerKey = nullptr;
	set.SetDynamicLight(beam);
	set.SetDynamicLight(beam);
	EXPECT_EQ(set.GetDynamicLights().GetCount(), 3u);
	set.Render3D(nullptr, nullptr);
	EXPECT_EQ(set.GetDynamicLights().GetCount(), 0u);
}

} // namespace
