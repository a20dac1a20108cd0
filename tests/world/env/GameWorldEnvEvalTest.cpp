// The frame's look of a game world: copying and blending time-of-day
// entries, the indoor crossing with its pulses, the neutral default light,
// a lightning flash, the light direction, the floor bands and the shader
// values handed to the render environment, the audio preset and the
// environment map asked for once per missing name.
#include "engine/audio/AudioPreset.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/EngineModules.h"
#include "engine/platform/Platform.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureManagerVORN.h"
#include "engine/scene/ResourceManager.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/GameWorld.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/TestRender.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Opens the evaluation's inputs to the test.
class CEnvEvalWorld : public CGameWorld {
public:
	using CGameWorld::m_bDefaultLight;
	using CGameWorld::m_bDefaultLightBright;
	using CGameWorld::m_fEnterIndoorPulse;
	using CGameWorld::m_fIndoorBlend;
	using CGameWorld::m_fLeaveIndoorPulse;
	using CGameWorld::m_fLightningIntensity;
	using CGameWorld::m_fSunHeadingOffset;
	using CGameWorld::m_fTimeOfDayTime;
	using CGameWorld::m_iIndoor;
	using CGameWorld::m_iIndoorPrev;
	using CGameWorld::m_iLightningPreset;
	using CGameWorld::m_iTimeOfDay;
	using CGameWorld::m_vViewFocus;
	void SetEnvMapDirty() { m_bEnvMapDirty = 1; }
};

STimeOfDayValues& ValuesOf(const DBRef& node) { return static_cast<CDBTimeOfDay*>(node.Get())->Values(); }

struct GameWorldEnvEval : ::testing::Test {
	GameWorldEnvEval() {
		spDb = test::MakeWorldDatabase();
		RegisterGameWorldNodeTypes(*spDb);
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		spWorld = MakeRef<CEnvEvalWorld>();
		EXPECT_TRUE(spWorld->Init(level));
		root = spDb->GetRoot().GetOrCreateChild("tod");
		list = root.GetOrCreateChild("ground_floor");
	}
	// An entry whose numbers all follow v, so that blends show in each.
	DBRef Entry(const DBRef& parent, const char* name, Real v, Real duration) {
		const DBRef entry = parent.CreateChild("time_of_day", name);
		STimeOfDayValues& values = ValuesOf(entry);
		values.m_fDuration = duration;
		values.m_fDistance = v;
		values.m_fShadowMin = -v;
		values.m_fShadowMax = 2 * v;
		values.m_fHeading = v;
		values.m_fElevation = v;
		values.m_fBrightness = 1.0f;
		values.m_fExposure = v;
		values.m_colLight = Color4(v, v, v, v);
		values.m_colShadow = Color4(v / 2, v / 2, v / 2, v / 2);
		values.m_strEnvMap = String(name);
		return entry;
	}
	// An entry with an outdoors and an indoors half.
	DBRef Pair(const char* name, Real outdoors, Real indoors, Real duration) {
		const DBRef pair = list.GetOrCreateChild(name);
		Entry(pair, "outdoors", outdoors, duration);
		Entry(pair, "indoors", indoors, duration);
		return pair;
	}
	void SetIndoorCell(Real x, Real z, bool bIndoor) {
		STileCell& cell = spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(x, z));
		cell.m_uiFlags = bIndoor ? (cell.m_uiFlags | tilemap::FLAG_INDOOR) : (cell.m_uiFlags & ~tilemap::FLAG_INDOOR);
	}
	const STimeOfDayValues& Env() const { return spWorld->GetEnvValues(); }

	TSmartPtr<CDatabase> spDb;
	DBRef root;
	DBRef list;
	TSmartPtr<CEnvEvalWorld> spWorld;
};

TEST_F(GameWorldEnvEval, ASingleEntryIsCopiedWholeEveryFrame) {
	const DBRef entry = Entry(list, "noon", 40.0f, 10.0f);
	ValuesOf(entry).m_strAudioPreset = String("cave");
	ValuesOf(entry).m_strPlaylist = String("calm");
	spWorld->ApplyEnvironment(root, true);
	for (int frame = 0; frame < 2; ++frame) {
		spWorld->m_fTimeOfDayTime = 5.0f + Real(frame);
		spWorld->EvaluateEnvironment(false);
		EXPECT_EQ(Env().m_fDistance, 40.0f);
		EXPECT_EQ(Env().m_strEnvMap, String("noon"));
		EXPECT_EQ(Env().m_strAudioPreset, String("cave"));
		EXPECT_EQ(Env().m_strPlaylist, String("calm"));
	}
	EXPECT_EQ(spWorld->GetShadowMin(), -40.0f);
	EXPECT_EQ(spWorld->GetShadowMax(), 80.0f);
	EXPECT_FLOAT_EQ(spWorld->GetEnv()->m_colLight.r, 40.0f);
	EXPECT_FLOAT_EQ(spWorld->GetEnv()->m_colShadow.g, 20.0f);
}

TEST_F(GameWorldEnvEval, ALoopingListBlendsTowardsTheNextEntryByTime) {
	Entry(list, "dawn", 10.0f, 10.0f);
	Entry(list, "dusk", 30.0f, 20.0f);
	spWorld->ApplyEnvironment(root, true);
	spWorld->m_fTimeOfDayTime = 5.0f;
	spWorld->EvaluateEnvironment(false);
	EXPECT_FLOAT_EQ(Env().m_fDistance, 20.0f);
	EXPECT_FLOAT_EQ(Env().m_fShadowMax, 40.0f);
	EXPECT_FLOAT_EQ(Env().m_colLight.b, 20.0f);
	// The duration stays the current entry's; the map is the next one's from
	// half way.
	EXPECT_EQ(Env().m_fDuration, 10.0f);
	EXPECT_EQ(Env().m_strEnvMap, String("dusk"));

	// The last entry blends back into the first while looping.
	spWorld->m_iTimeOfDay = 1;
	spWorld->m_fTimeOfDayTime = 5.0f;
	spWorld->EvaluateEnvironment(false);
	EXPECT_FLOAT_EQ(Env().m_fDistance, 25.0f);
	EXPECT_EQ(Env().m_strEnvMap, String("dusk"));

	// A position past the list changes nothing.
	spWorld->m_iTimeOfDay = 2;
	spWorld->m_fTimeOfDayTime = 0.0f;
	spWorld->EvaluateEnvironment(false);
	EXPECT_FLOAT_EQ(Env().m_fDistance, 25.0f);
}

TEST_F(GameWorldEnvEval, AnEntryWithoutDurationShowsItselfWithoutLooping) {
	Entry(list, "dawn", 10.0f, 0.0f);
	Entry(list, "dusk", 30.0f, 20.0f);
	root.SetBool("loop", false);
	spWorld->ApplyEnvironment(root, true);
	spWorld->m_fTimeOfDayTime = 5.0f;
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(Env().m_fDistance, 10.0f);
	// Without "loop" the last entry holds itself.
	spWorld->m_iTimeOfDay = 1;
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(Env().m_fDistance, 30.0f);
}

TEST_F(GameWorldEnvEval, EnteringAnIndoorCellBlendsToTheIndoorHalfWithADip) {
	Pair("day", 10.0f, 30.0f, 0.0f);
	spWorld->ApplyEnvironment(root, true);
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(Env().m_fDistance, 10.0f);

	SetIndoorCell(0.5f, 0.5f, true);
	spWorld->m_vViewFocus = Vec3f(0.5f, 0.0f, 0.5f);
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(spWorld->m_fEnterIndoorPulse, 1.0f);
	EXPECT_EQ(spWorld->m_iIndoor, 1);
	EXPECT_EQ(spWorld->m_iIndoorPrev, 0);
	EXPECT_EQ(spWorld->m_fIndoorBlend, 0.0f);
	// A pulse of 1 leaves the colours as they are.
	EXPECT_FLOAT_EQ(Env().m_colLight.r, 10.0f);

	// Half a second on, as the update leaves it: half way, deepest dip.
	spWorld->m_fIndoorBlend = 0.5f;
	spWorld->m_fEnterIndoorPulse = 0.5f;
	spWorld->EvaluateEnvironment(false);
	EXPECT_FLOAT_EQ(Env().m_fDistance, 20.0f);
	EXPECT_FLOAT_EQ(Env().m_colLight.r, 20.0f * (1.0f - 1.95f * 0.25f));
	EXPECT_FLOAT_EQ(Env().m_colShadow.r, 10.0f * (1.0f - 1.95f * 0.25f));

	// Turning back: the leave pulse starts, the state waits for the blend.
	SetIndoorCell(0.5f, 0.5f, false);
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(spWorld->m_fLeaveIndoorPulse, 1.0f);
	EXPECT_EQ(spWorld->m_iIndoor, 1);
	EXPECT_EQ(spWorld->m_fIndoorBlend, 0.5f);

	// Once the blend is through, the crossing is taken and its pulse
	// restarts.
	spWorld->m_fIndoorBlend = 1.0f;
	spWorld->m_fLeaveIndoorPulse = 0.5f;
	spWorld->m_fEnterIndoorPulse = 0.0f;
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(spWorld->m_iIndoorPrev, 1);
	EXPECT_EQ(spWorld->m_iIndoor, 0);
	EXPECT_EQ(spWorld->m_fIndoorBlend, 0.0f);
	EXPECT_EQ(spWorld->m_fLeaveIndoorPulse, 1.0f);
	EXPECT_FLOAT_EQ(Env().m_fDistance, 30.0f);

	// Half way out, the leave pulse brightens.
	spWorld->m_fIndoorBlend = 0.5f;
	spWorld->m_fLeaveIndoorPulse = 0.5f;
	spWorld->EvaluateEnvironment(false);
	EXPECT_FLOAT_EQ(Env().m_fDistance, 20.0f);
	EXPECT_FLOAT_EQ(Env().m_colLight.r, 20.0f * (1.0f + 1.95f * 0.25f));
}

TEST_F(GameWorldEnvEval, ANewWorldOutdoorsBlendsInFromTheIndoorHalf) {
	Pair("day", 10.0f, 30.0f, 0.0f);
	spWorld->ApplyEnvironment(root, false);
	spWorld->m_iTimeOfDay = 0;
	spWorld->m_fIndoorBlend = 0.25f;
	spWorld->EvaluateEnvironment(false);
	EXPECT_FLOAT_EQ(Env().m_fDistance, 25.0f);
}

TEST_F(GameWorldEnvEval, TheLightDirectionFollowsHeadingElevationAndTheSunOffset) {
	const DBRef entry = Entry(list, "noon", 0.0f, 0.0f);
	spWorld->ApplyEnvironment(root, true);
	const struct {
		Real heading, elevation, offset;
		Vec3f direction;
	} cases[] = {
		{90.0f, 0.0f, 0.0f, Vec3f(1.0f, 0.0f, 0.0f)},
		{180.0f, 0.0f, 0.0f, Vec3f(0.0f, 0.0f, 1.0f)},
		{0.0f, 0.0f, 90.0f, Vec3f(1.0f, 0.0f, 0.0f)},
		{90.0f, 90.0f, 0.0f, Vec3f(0.0f, 1.0f, 0.0f)},
		{90.0f, 30.0f, 0.0f, Vec3f(std::sqrt(3.0f) / 2, 0.5f, 0.0f)},
	};
	for (const auto& c : cases) {
		ValuesOf(entry).m_fHeading = c.heading;
		ValuesOf(entry).m_fElevation = c.elevation;
		spWorld->m_fSunHeadingOffset = c.offset;
		spWorld->EvaluateEnvironment(false);
		const Vec3f& d = spWorld->GetEnv()->m_vLightDirection;
		EXPECT_NEAR(d.x, c.direction.x, 1e-3f) << c.heading << " " << c.elevation;
		EXPECT_NEAR(d.y, c.direction.y, 1e-3f) << c.heading << " " << c.elevation;
		EXPECT_NEAR(d.z, c.direction.z, 1e-3f) << c.heading << " " << c.elevation;
	}
}

TEST_F(GameWorldEnvEval, TheDefaultLightIsNeutralAndWritesOnlyItsShare) {
	const DBRef entry = Entry(list, "noon", 40.0f, 0.0f);
	ValuesOf(entry).m_fExposure = 3.0f;
	spWorld->ApplyEnvironment(root, true);
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(spWorld->GetEnv()->m_fExposure, 3.0f);

	const struct {
		bool bForce, bDefault, bBright;
		Real shadow;
	} cases[] = {{false, true, false, 1.75f}, {false, false, true, 2.5f}, {true, false, false, 1.75f}};
	for (const auto& c : cases) {
		spWorld->m_bDefaultLight = c.bDefault;
		spWorld->m_bDefaultLightBright = c.bBright;
		spWorld->EvaluateEnvironment(c.bForce);
		const CASWorldEnv& env = *spWorld->GetEnv();
		EXPECT_FLOAT_EQ(env.m_colLight.g, 2.5f);
		EXPECT_FLOAT_EQ(env.m_colShadow.g, c.shadow);
		EXPECT_EQ(env.m_vLightDirection.y, 1.0f);
		EXPECT_EQ(env.m_fBloomThreshold, 1.0f);
		EXPECT_EQ(env.m_fEnvIntensity, 1.0f);
		// The entry's exposure stays: the default path leaves it alone.
		EXPECT_EQ(env.m_fExposure, 3.0f);
		EXPECT_EQ(spWorld->GetShadowMin(), -15.0f);
		EXPECT_EQ(spWorld->GetShadowMax(), 28.0f);
		EXPECT_EQ(Env().m_fElevation, 90.0f);
		// Strings stay the last entry's.
		EXPECT_EQ(Env().m_strEnvMap, String("noon"));
	}
}

TEST_F(GameWorldEnvEval, ShaderValuesAreClampedOnTheWayOut) {
	const DBRef entry = Entry(list, "noon", 1.0f, 0.0f);
	STimeOfDayValues& values = ValuesOf(entry);
	values.m_afBloomIntensity[0] = 150.0f;
	values.m_afBloomIntensity[4] = -300.0f;
	values.m_afBloomIntensity[2] = 7.0f;
	values.m_fExposure = -1.0f;
	values.m_fEnvIntensity = -2.0f;
	values.m_fBloomThreshold = -0.5f;
	values.m_acolBloomTint[3] = Color4(0.1f, 0.2f, 0.3f, 0.4f);
	values.m_fBrightness = 2.0f;
	spWorld->ApplyEnvironment(root, true);
	spWorld->EvaluateEnvironment(false);
	const CASWorldEnv& env = *spWorld->GetEnv();
	EXPECT_EQ(env.m_afBloomIntensity[0], 100.0f);
	EXPECT_EQ(env.m_afBloomIntensity[4], -100.0f);
	EXPECT_EQ(env.m_afBloomIntensity[2], 7.0f);
	EXPECT_EQ(env.m_fExposure, 0.0f);
	EXPECT_EQ(env.m_fEnvIntensity, 0.0f);
	EXPECT_EQ(env.m_fBloomThreshold, 0.0f);
	EXPECT_EQ(env.m_acolBloomTint[3], Color4(0.1f, 0.2f, 0.3f, 0.4f));
	EXPECT_FLOAT_EQ(env.m_colLight.a, 2.0f);
}

TEST_F(GameWorldEnvEval, ALightningFlashReplacesTheWholeRecordWhileItShows) {
	const DBRef entry = Entry(list, "noon", 10.0f, 0.0f);
	const DBRef lightning = spDb->GetRoot().GetOrCreateChild("storm");
	const DBRef flash = Entry(lightning, "flash", 90.0f, 0.0f);
	ValuesOf(flash).m_strAudioPreset = String("thunder");
	entry.SetString("lightning", "/storm");
	spWorld->ApplyEnvironment(root, true);
	spWorld->EvaluateEnvironment(false);
	ASSERT_EQ(spWorld->GetLightning(), lightning);
	EXPECT_EQ(Env().m_fDistance, 10.0f);

	spWorld->m_fLightningIntensity = 0.1f;
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(Env().m_fDistance, 90.0f);
	EXPECT_EQ(Env().m_strEnvMap, String("flash"));
	EXPECT_EQ(Env().m_strAudioPreset, String("thunder"));
	EXPECT_EQ(spWorld->GetShadowMax(), 180.0f);

	// A preset index past the children shows no flash.
	spWorld->m_iLightningPreset = 1;
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(Env().m_fDistance, 10.0f);

	// An entry without lightning stops it.
	entry.SetString("lightning", "");
	spWorld->EvaluateEnvironment(false);
	EXPECT_TRUE(spWorld->GetLightning().IsNull());
	EXPECT_EQ(spWorld->GetLightningCountdown(), 0.0f);
}

TEST_F(GameWorldEnvEval, FloorsAreBandsOf1024UnitsAlongZ) {
	const struct {
		Real z;
		I32 floor;
	} cases[] = {{-510.0f, 0}, {513.9f, 0}, {0.0f, 0}, {514.0f, 1}, {-510.5f, -1}, {1537.0f, 1}, {1538.0f, 2},
		{-1534.0f, -1}, {-1534.5f, -2}};
	for (const auto& c : cases)
		EXPECT_EQ(CGameWorld::FloorOfZ(c.z), c.floor) << c.z;

	// The evaluation selects the focus's floor under the root in force.
	Entry(root.GetOrCreateChild("floor1"), "up", 70.0f, 0.0f);
	Entry(list, "ground", 10.0f, 0.0f);
	spWorld->ApplyEnvironment(root, true);
	spWorld->m_vViewFocus = Vec3f(0.0f, 0.0f, 1024.0f);
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(spWorld->GetFloor(), 1);
	EXPECT_EQ(Env().m_fDistance, 70.0f);
}

// Answers the maps whose name starts with "Env_" and writes every request
// down.
class CEnvEvalTextures : public CTextureManager {
public:
	TSmartPtr<CTexture> CreateTexture(const String& name, UI32 uiFlags) override {
		m_Requests.push_back(std::string(name.GetText()) + "/" + std::to_string(uiFlags));
		if (std::string(name.GetText()).rfind("Env_", 0) != 0)
			return nullptr;
		return TSmartPtr<CTexture>(new CTexture(name, uiFlags));
	}
	std::vector<std::string> m_Requests;
};

// Only the resource manager: the evaluation needs nothing else.
class CEnvEvalModules : public IEngineModules {
public:
	// From the bundle: the engine's own texture manager reading through the
	// platform's file device, in place of the recording one.
	explicit CEnvEvalModules(bool bFromBundle = false) : m_bFromBundle(bFromBundle) {}
	void RegisterCommands(CEngineGameApp&) override {}
	bool InstallRenderDevice(I32) override { return true; }
	void EnableMultisample(I32, bool) override {}
	// The resource manager only borrows its texture manager: the modules
	// hold it, as the game's own modules do.
	CResourceManager* CreateResourceManager(IProgressCallback*) override {
		if (m_bFromBundle) {
			m_spBundleTextures = new CTextureManagerVORN(0);
			return new CResourceManager(m_spBundleTextures);
		}
		m_spTextures = new CEnvEvalTextures();
		return new CResourceManager(m_spTextures);
	}
	CNetworkManager* CreateNetworkManager() override { return nullptr; }
	CAudioManager* CreateAudioManager() override { return nullptr; }
	CParticleManager* CreateParticleManager() override { return nullptr; }
	IAdManager* CreateAdManager() override { return nullptr; }
	void AddNetworkDevice(CNetworkManager&, CNetworkDevice*) override {}
	void RegisterChatMailbox(CNetworkManager&) override {}
	void ReleaseFontBuffer() override {}
	void DestroyParticleManager(CParticleManager*) override {}
	void DestroyResourceManager(CResourceManager* pManager) override { delete pManager; }
	void DestroyAudioManager(CAudioManager*) override {}
	void DestroyNetworkManager(CNetworkManager*) override {}
	void DestroyRenderDevice() override {}
	void ReleaseLexicons() override {}
	void ReleaseAdManager(IAdManager*) override {}
	void UnregisterChatMailbox() override {}
	TSmartPtr<CEnvEvalTextures> m_spTextures;
	TSmartPtr<CTextureManager> m_spBundleTextures;
	bool m_bFromBundle;
};

// The test's database served as the application's, with two audio presets;
// started on the modules given.
class CEnvEvalApp : public CEngineGameApp {
public:
	CEnvEvalApp(CDatabase* pDb, IEngineModules* pModules) : m_pDb(pDb) {
		m_pDb->RegisterCreator(&CDBAudioPreset::s_Creator);
		CDBConsole console(m_pDb, 0);
		console.Execute("node game { node audio { node presets {\n"
						"  audio_preset outdoor { uint id = 1; }\n"
						"  audio_preset cave { uint id = 258; }\n"
						"} } }\n");
		CDBConsole::FreeLexicons();
		SetEngineModules(pModules);
		SPlatformSettings settings;
		EXPECT_TRUE(Init(settings));
	}
	~CEnvEvalApp() override { CDBAudioPreset::ReleaseRegistry(); }
	CDatabase* GetDatabase(const char*) override { return m_pDb; }

private:
	CDatabase* m_pDb;
};

struct GameWorldEnvEvalApp : GameWorldEnvEval {
	GameWorldEnvEvalApp() : m_App(spDb, &m_Modules) {}
	std::vector<std::string>& Requests() { return m_Modules.m_spTextures->m_Requests; }

	CEnvEvalModules m_Modules;
	CEnvEvalApp m_App;
};

TEST_F(GameWorldEnvEvalApp, TheEntrysAudioPresetBecomesTheZonesDefault) {
	const DBRef entry = Entry(list, "Env_Noon", 40.0f, 0.0f);
	spWorld->ApplyEnvironment(root, true);
	const struct {
		const char* preset;
		UI32 index;
	} cases[] = {{"cave", 2}, {"", 2}, {"nowhere", 2}, {"outdoor", 1}};
	for (const auto& c : cases) {
		ValuesOf(entry).m_strAudioPreset = String(c.preset);
		spWorld->EvaluateEnvironment(false);
		EXPECT_EQ(spWorld->GetAudioPresetIndex(), c.index) << c.preset;
		EXPECT_EQ(spWorld->GetAudioZones().GetDefaultPreset(), c.index) << c.preset;
	}
}

TEST_F(GameWorldEnvEvalApp, AMissingEnvironmentMapIsAskedForOncePerName) {
	const DBRef entry = Entry(list, "missing", 40.0f, 0.0f);
	spWorld->ApplyEnvironment(root, true);
	for (int frame = 0; frame < 3; ++frame)
		spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(Requests(), std::vector<std::string>({"missing/4"}));
	EXPECT_EQ(spWorld->GetEnv()->m_spEnvMap, nullptr);

	// Another name is asked for; the dirty switch asks again for the same.
	ValuesOf(entry).m_strEnvMap = String("lost");
	spWorld->EvaluateEnvironment(false);
	spWorld->EvaluateEnvironment(false);
	spWorld->SetEnvMapDirty();
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(Requests(), std::vector<std::string>({"missing/4", "lost/4", "lost/4"}));

	// A map that loads stays until the dirty switch, even under a new name.
	ValuesOf(entry).m_strEnvMap = String("Env_Day.pvr");
	spWorld->EvaluateEnvironment(false);
	ASSERT_NE(spWorld->GetEnv()->m_spEnvMap, nullptr);
	ValuesOf(entry).m_strEnvMap = String("Env_Night.pvr");
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(spWorld->GetEnv()->m_spEnvMap->GetName(), String("Env_Day.pvr"));
	spWorld->SetEnvMapDirty();
	spWorld->EvaluateEnvironment(false);
	EXPECT_EQ(spWorld->GetEnv()->m_spEnvMap->GetName(), String("Env_Night.pvr"));
	EXPECT_EQ(Requests().size(), 5u);
}

// Texture data and textures that hold the decoded image and nothing else.
class CEnvEvalTextureData : public CTextureData {
public:
	void ReleaseDeviceTexture() override {}
	bool UploadFor(CTextureManager*, CTexture*) override { return true; }
	bool Upload(CTextureManager*, UI32) override { return true; }
};

class CEnvEvalTexture : public CTexture {
public:
	CEnvEvalTexture(CTextureData* pData, UI32 uiFlags) : CTexture(pData->m_strName, uiFlags), m_pData(pData) {
		m_Size.iWidth = pData->m_iWidth;
		m_Size.iHeight = pData->m_iHeight;
	}
	~CEnvEvalTexture() override {
		if (CTextureManager* pManager = GetManager())
			pManager->ReleaseTextureData(m_pData);
	}

private:
	CTextureData* m_pData;
};

// Installed while it lives.
class CEnvEvalDevice : public test::CTestRender {
public:
	CEnvEvalDevice() { CRender::Install(this); }
	~CEnvEvalDevice() override { CRender::Install(nullptr); }
	CTextureData* CreateTextureData() override { return new CEnvEvalTextureData(); }
	CTexture* CreateTexture(CTextureData* pData, UI32 uiFlags, UI32) override { return new CEnvEvalTexture(pData, uiFlags); }
};

// An uncompressed 32-bit picture of the given width, one pixel high.
std::string EnvEvalPicture(std::uint8_t width) {
	std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(width), 0, 1, 0, 32, 0x28};
	bytes.append(size_t(width) * 4, char(0x7F));
	return bytes;
}

// The environment map read by the engine's texture manager from a bundle,
// beside which (and at an absolute path) lie files of another size.
struct GameWorldEnvEvalBundle : GameWorldEnvEval {
	GameWorldEnvEvalBundle()
		: platform(roots.Bundle().c_str(), roots.Documents().c_str()), m_Modules(true), m_App(spDb, &m_Modules) {
		CTempRoots::Write(roots.Bundle() + "/inside.tga", EnvEvalPicture(4));
		CTempRoots::Write(roots.Bundle() + "/sub/outside.tga", EnvEvalPicture(2));
		CTempRoots::Write(roots.Base() + "/outside.tga", EnvEvalPicture(2));
		CTempRoots::Write(roots.Documents() + "/outside.tga", EnvEvalPicture(2));
	}
	~GameWorldEnvEvalBundle() override { spWorld->GetEnv()->m_spEnvMap = nullptr; }

	CTempRoots roots;
	CPlatform platform;
	CEnvEvalDevice m_Device;
	CEnvEvalModules m_Modules;
	CEnvEvalApp m_App;
};

TEST_F(GameWorldEnvEvalBundle, AnEnvironmentMapNameNeverLeadsOutOfTheBundle) {
	const DBRef entry = Entry(list, "outdoors", 40.0f, 0.0f);
	spWorld->ApplyEnvironment(root, true);
	const struct {
		std::string name;
		I32 iWidth; // 0: no map
	} cases[] = {
		{"inside.tga", 4},
		{"sub/../inside.tga", 4},
		{"sub/outside.tga", 2}, // the outside files' bytes load where they may
		{"../outside.tga", 0},
		{"..\\outside.tga", 0},
		{"sub/../../outside.tga", 0},
		{"../documents/outside.tga", 0},
		{roots.Base() + "/outside.tga", 0},
		{roots.Bundle() + "/inside.tga", 0}, // absolute names are refused, even into the bundle
	};
	for (const auto& c : cases) {
		entry.SetString("env_map", c.name.c_str());
		spWorld->SetEnvMapDirty();
		spWorld->EvaluateEnvironment(false);
		ASSERT_EQ(Env().m_strEnvMap, String(c.name.c_str()));
		const CTexture* pMap = spWorld->GetEnv()->m_spEnvMap;
		EXPECT_EQ(pMap ? pMap->GetSize().iWidth : 0, c.iWidth) << c.name;
	}
}

} // namespace
