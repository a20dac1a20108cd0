// The base camp's world: its characters walking their patrol circuits
// (fixture levels/basecamp_patrol.hxx), the camera controller it makes, the
// order of its update and frame, and its view focus ahead of the camera.
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/GameWorldBaseCamp.h"
#include "game/world/level/GamePaths.h"
#include "game/world/render/ShaderConstants.h"
#include "tests/TestPaths.h"
#include "tests/world/character/ScriptedCharacterUnit.h"
#include "tests/world/WorldFixture.h"
#include "tests/world/WorldProbe.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// A scripted unit that counts the velocities the patrols write.
class CBaseCampPatrolUnit : public test::CScriptedCharacterUnit {
public:
	CBaseCampPatrolUnit() { vVelocity = Vec3f(9.0f, 9.0f, 9.0f); }
	void SetVelocity(const Vec3f& velocity) override {
		CScriptedCharacterUnit::SetVelocity(velocity);
		++iVelocityWrites;
	}
	I32 iVelocityWrites = 0;
};

// Writes what the world asks of it, with what it sees at that moment.
class CBaseCampRecordingCamera : public CBaseCampCamera {
public:
	using Probe = std::string (*)(CGameWorld* pWorld);
	CBaseCampRecordingCamera(CGameWorld* pWorld, std::string* pLog, Probe probe)
		: CBaseCampCamera(pWorld), m_pLog(pLog), m_Probe(probe) {}
	void Update(Real dt) override {
		*m_pLog += "camera(" + std::to_string(dt) + ") " + m_Probe(GetWorld());
	}
	void ApplyToCamera(CSGCamera* pCamera) override {
		m_pApplied = pCamera;
		*m_pLog += "apply " + m_Probe(GetWorld());
	}
	CSGCamera* m_pApplied = nullptr;

private:
	std::string* m_pLog;
	Probe m_Probe;
};

class CBaseCampRecordingWorld : public CGameWorldBaseCamp {
public:
	using CGameWorldBaseCamp::m_Env;
	std::string m_Log;
	CBaseCampRecordingCamera::Probe m_Probe = [](CGameWorld*) { return std::string(); };

protected:
	TSmartPtr<CBaseCampCamera> CreateBaseCampCamera() override {
		return TSmartPtr<CBaseCampCamera>(new CBaseCampRecordingCamera(this, &m_Log, m_Probe));
	}
};

void ExpectBaseCampNear(const Vec3f& got, const Vec3f& want, const char* what) {
	EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
	EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
	EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

struct BaseCampPatrols : ::testing::Test {
	BaseCampPatrols() : platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		// The patrols' bodies are the walker's nodes, without a tree.
		CFXPuppet::SetCreateHook(
			[](const String&) { return TSmartPtr<CFXPuppet>(new test::CWalkerNodesPuppet()); });
		spDb = test::MakeWorldDatabase();
		// Definitions are found by absolute paths, which need a named root.
		spDb->GetRoot().Rename("SG");
		CGameCharacter::Register(spDb);
		RegisterGameLocatorKinds(*spDb);
		spDb->GetFactory("worldobject")->Register(&test::s_ProbeCreator);
		EXPECT_EQ(spDb->LoadTextInto("levels/basecamp_patrol.hxx", spDb->GetRoot()), 1);
		level = spDb->GetRoot().FindChild("level");
		const DBRef path = level.FindChild("paths").FindChild("PATROL_guard");
		const Vec3f corners[] = {Vec3f(0.2f, 0, 0.7f), Vec3f(4.5f, 0, 2.5f), Vec3f(4.5f, 0, 6.5f), Vec3f(0.5f, 0, 6.5f)};
		for (UI32 k = 0; k < 4; ++k) {
			const std::string name = "pnode_" + std::to_string(k);
			DBRef node = path.CreateChild("gpnode", name.c_str());
			static_cast<CDBGamePathNode*>(node.GetNode())->SetPosition(corners[k]);
		}
		spWorld = MakeRef<CBaseCampRecordingWorld>();
		EXPECT_TRUE(spWorld->Init(level));
	}
	~BaseCampPatrols() override { CFXPuppet::SetCreateHook(nullptr); }

	// A unit at the position and the character the world spawns for it.
	CGameCharacter* Spawn(const char* name, const Vec3f& position, CBaseCampPatrolUnit** ppUnit = nullptr) {
		TSmartPtr<CBaseCampPatrolUnit> spUnit(new CBaseCampPatrolUnit());
		EXPECT_TRUE(test::PlaceCharacterUnit(
			level.FindChild("locators"), spUnit, name, spDb->GetRoot().ResolvePath("/defs.guard"), position));
		if (ppUnit)
			*ppUnit = spUnit;
		return test::SpawnCharacter(spWorld, spUnit);
	}
	DBRef PathNode(UI32 k) { return level.FindChild("paths").FindChild("PATROL_guard").GetChild(I32(k)); }

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	DBRef level;
	TSmartPtr<CBaseCampRecordingWorld> spWorld;
};

} // namespace

TEST_F(BaseCampPatrols, AGuardWalksItsCircuitNodeByNodeWhileItsIndexKeepsCounting) {
	CBaseCampPatrolUnit* pUnit = nullptr;
	CGameCharacter* pGuard = Spawn("Guard", Vec3f(0.5f, 0, 0.5f), &pUnit);
	ASSERT_NE(pGuard, nullptr);
	pGuard->SetReal("patrol_t", 0.5f);

	// A step of 0 places the unit halfway between the first two cell
	// centres, gives it no velocity and leaves the progress alone.
	spWorld->Update(0.0f);
	ExpectBaseCampNear(pUnit->GetPosition(), Vec3f(2.5f, 0, 1.5f), "placed at t 0.5");
	ExpectBaseCampNear(pUnit->GetVelocity(), Vec3f(0, 0, 0), "no velocity at dt 0");
	EXPECT_EQ(pGuard->GetInt("patrol_node", -1), 0);
	EXPECT_FLOAT_EQ(pGuard->GetReal("patrol_t", -1.0f), 0.5f);

	// With "speed_mod" 10 every step of 0.1 moves on by one node: the unit
	// is placed halfway along the leg it walks from, with the velocity
	// that took it there.
	for (UI32 k = 0; k < 4; ++k)
		PathNode(k).SetReal("speed_mod", 10.0f);
	const Vec3f halfway[] = {Vec3f(2.5f, 0, 1.5f), Vec3f(4.5f, 0, 4.5f), Vec3f(2.5f, 0, 6.5f), Vec3f(0.5f, 0, 3.5f),
		Vec3f(2.5f, 0, 1.5f)};
	for (I32 step = 0; step < 5; ++step) {
		const Vec3f before = pUnit->GetPosition();
		spWorld->Update(0.1f);
		const std::string what = "step " + std::to_string(step);
		ExpectBaseCampNear(pUnit->GetPosition(), halfway[step], what.c_str());
		const Vec3f want = (halfway[step] - before) * 10.0f;
		ExpectBaseCampNear(pUnit->GetVelocity(), want, what.c_str());
		EXPECT_EQ(pGuard->GetInt("patrol_node", -1), step + 1) << what;
		EXPECT_NEAR(pGuard->GetReal("patrol_t", -1.0f), 0.5f, 1e-4f) << what;
	}
}

TEST_F(BaseCampPatrols, ProgressScalesWithTheNodesSpeedAndALongStepMovesOnByOneNodeOnly) {
	CBaseCampPatrolUnit* pUnit = nullptr;
	CGameCharacter* pGuard = Spawn("guard", Vec3f(0.5f, 0, 0.5f), &pUnit);
	ASSERT_NE(pGuard, nullptr);

	// The path is found by name ignoring case; node 0's "speed_mod" 0.5
	// halves the progress of a step.
	PathNode(0).SetReal("speed_mod", 0.5f);
	spWorld->Update(0.5f);
	EXPECT_FLOAT_EQ(pGuard->GetReal("patrol_t", -1.0f), 0.25f);
	EXPECT_EQ(pGuard->GetInt("patrol_node", -1), 0);

	// A step of t from 0.25 to 2.75 moves the index by one; the remaining
	// 1.75 stays for the next update, which starts beyond node 2 and moves
	// on again.
	PathNode(0).SetReal("speed_mod", 5.0f);
	spWorld->Update(0.5f);
	EXPECT_EQ(pGuard->GetInt("patrol_node", -1), 1);
	EXPECT_FLOAT_EQ(pGuard->GetReal("patrol_t", -1.0f), 1.75f);
	spWorld->Update(0.0f);
	ExpectBaseCampNear(pUnit->GetPosition(), Vec3f(4.5f, 0, 2.5f + 1.75f * 4.0f), "beyond the next node");
	spWorld->Update(0.1f);
	EXPECT_EQ(pGuard->GetInt("patrol_node", -1), 2);
	EXPECT_NEAR(pGuard->GetReal("patrol_t", -1.0f), 0.85f, 1e-5f);

	// An index read modulo the node count, also a negative one read as
	// unsigned (0xFFFFFFFF mod 4 = 3: the leg from node 3 to node 0).
	pGuard->SetInt("patrol_node", -1);
	pGuard->SetReal("patrol_t", 0.5f);
	spWorld->Update(0.0f);
	ExpectBaseCampNear(pUnit->GetPosition(), Vec3f(0.5f, 0, 3.5f), "index -1");
}

TEST_F(BaseCampPatrols, CharactersWithoutANodedPathAndOtherObjectsAreLeftAlone) {
	CBaseCampPatrolUnit* pCookUnit = nullptr;
	CBaseCampPatrolUnit* pSentryUnit = nullptr;
	CGameCharacter* pCook = Spawn("cook", Vec3f(1.5f, 0, 1.5f), &pCookUnit);
	CGameCharacter* pSentry = Spawn("sentry", Vec3f(2.5f, 0, 2.5f), &pSentryUnit);
	ASSERT_NE(pCook, nullptr);
	ASSERT_NE(pSentry, nullptr);
	// An active object that is no character, carrying patrol progress.
	db::CDBGameLocator* pProbeLocator = AsGameLocator(level.FindChild("locators").FindChild("probe"));
	ASSERT_NE(pProbeLocator, nullptr);
	CWorldObject* pProbe = pProbeLocator->GetWorldObject();
	ASSERT_NE(pProbe, nullptr);
	spWorld->Activate(pProbe);
	pProbe->SetReal("patrol_t", 0.5f);
	pProbe->SetName("guard");

	spWorld->Update(0.1f);
	const struct {
		CGameCharacter* pCharacter;
		CBaseCampPatrolUnit* pUnit;
		Vec3f position;
		const char* what;
	} cases[] = {
		{pCook, pCookUnit, Vec3f(1.5f, 0, 1.5f), "no path"},
		{pSentry, pSentryUnit, Vec3f(2.5f, 0, 2.5f), "a path without nodes"},
	};
	for (const auto& c : cases) {
		ExpectBaseCampNear(c.pUnit->GetPosition(), c.position, c.what);
		EXPECT_EQ(c.pUnit->iVelocityWrites, 0) << c.what;
		EXPECT_EQ(c.pCharacter->Find("patrol_node"), nullptr) << c.what;
		EXPECT_EQ(c.pCharacter->Find("patrol_t"), nullptr) << c.what;
	}
	EXPECT_FLOAT_EQ(pProbe->GetReal("patrol_t", -1.0f), 0.5f);
	EXPECT_EQ(pProbe->Find("patrol_node"), nullptr);
}

TEST_F(BaseCampPatrols, AnUpdateStepsTheCameraThenThePatrolsThenTheGameWorld) {
	// The camera's probe and the probe object's tick (run by the game
	// world's update) both note where the guard's unit stands.
	static CBaseCampPatrolUnit* s_pProbeUnit = nullptr;
	spWorld = MakeRef<CBaseCampRecordingWorld>();
	spWorld->m_Probe = [](CGameWorld*) {
		return "x=" + std::to_string(s_pProbeUnit ? s_pProbeUnit->GetPosition().x : -1.0f) + "; ";
	};
	ASSERT_TRUE(spWorld->Init(level));
	CGameCharacter* pGuard = Spawn("guard", Vec3f(0.5f, 0, 0.5f), &s_pProbeUnit);
	ASSERT_NE(pGuard, nullptr);
	pGuard->SetReal("patrol_t", 0.5f);
	db::CDBGameLocator* pProbeLocator = AsGameLocator(level.FindChild("locators").FindChild("probe"));
	ASSERT_NE(pProbeLocator, nullptr);
	pProbeLocator->SetWorldObject(nullptr);
	spWorld->SpawnLocator(pProbeLocator, false);
	auto* pProbe = static_cast<test::CProbeObject*>(pProbeLocator->GetWorldObject());
	ASSERT_NE(pProbe, nullptr);
	spWorld->Activate(pProbe);
	std::string* pLog = &spWorld->m_Log;
	pProbe->m_onTick = [pLog](test::CProbeObject*, Real) {
		*pLog += "tick x=" + std::to_string(s_pProbeUnit->GetPosition().x) + "; ";
	};

	spWorld->Update(0.25f);
	EXPECT_EQ(spWorld->m_Log, "camera(0.250000) x=0.500000; tick x=2.500000; ");
	s_pProbeUnit = nullptr;
}

TEST(GameWorldBaseCamp, InitMakesTheCameraAndFixesTheLightMapScale) {
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	// Without an "environment" the game world's Init fails, and so does the
	// camp's, without a camera.
	TSmartPtr<CGameWorldBaseCamp> spBare = MakeRef<CGameWorldBaseCamp>();
	EXPECT_FALSE(spBare->Init(spDb->GetRoot().GetOrCreateChild("bare")));
	EXPECT_EQ(spBare->GetCamera(), nullptr);
	spBare->SetCameraPath(2);

	TSmartPtr<CGameWorldBaseCamp> spCamp = MakeRef<CGameWorldBaseCamp>();
	EXPECT_EQ(spCamp->GetCamera(), nullptr);
	EXPECT_FLOAT_EQ(spCamp->GetLightMapScale(), 0.0f);
	const DBRef level = spDb->GetRoot().GetOrCreateChild("camp");
	level.GetOrCreateChild("environment");
	ASSERT_TRUE(spCamp->Init(level));
	TSmartPtr<CBaseCampCamera> spCamera = spCamp->GetCamera();
	ASSERT_NE(spCamera, nullptr);
	EXPECT_EQ(spCamera->GetWorld(), spCamp.Get());
	EXPECT_FLOAT_EQ(spCamp->GetLightMapScale(), 0.006f);
	EXPECT_EQ(spCamera->GetCameraIndex(), CBaseCampCamera::PATH_FOLLOW_CAMP);
	spCamp->SetCameraPath(2);
	EXPECT_EQ(spCamera->GetCameraIndex(), 2u);
	// The controller lives while someone holds it, but no longer follows a
	// world that is gone.
	spCamp = nullptr;
	EXPECT_EQ(spCamera->GetWorld(), nullptr);
}

TEST(GameWorldBaseCamp, AFrameNeutralisesConstantsTenToNineteenBeforeTheCameraIsPlacedAndTheWorldDraws) {
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	TSmartPtr<CBaseCampRecordingWorld> spCamp = MakeRef<CBaseCampRecordingWorld>();
	// The probe reads constants 9, 10, 19 and 20 and the focus the world
	// last handed its render environment.
	spCamp->m_Probe = [](CGameWorld* pWorld) {
		std::string s;
		for (UI32 n : {9u, 10u, 19u, 20u})
			s += std::to_string(I32(GetGlobalShaderConstant(n).m_afValue[3])) + " ";
		return s + "focus.z=" + std::to_string(I32(pWorld->GetEnv()->m_vViewFocus.z)) + "; ";
	};
	const DBRef level = spDb->GetRoot().GetOrCreateChild("camp");
	level.GetOrCreateChild("environment");
	ASSERT_TRUE(spCamp->Init(level));
	for (UI32 n = 1; n < GLOBAL_SHADER_CONSTANT_COUNT; ++n)
		SetGlobalShaderConstant(n, 7.0f, 7.0f, 7.0f, 7.0f);
	CSGCamera* pCamera = spCamp->GetCurrentCamera();
	pCamera->LookAtPoint(Vec3f(0, 10, 0), Vec3f(0, 10, 1));
	spCamp->UpdateViewFocus(pCamera);

	spCamp->Render(pCamera, false);
	EXPECT_EQ(spCamp->m_Log, "apply 7 1 1 7 focus.z=0; ");
	EXPECT_EQ(static_cast<CBaseCampRecordingCamera*>(spCamp->GetCamera().Get())->m_pApplied, pCamera);
	EXPECT_EQ(I32(spCamp->GetEnv()->m_vViewFocus.z), 16);
	const SGlobalShaderConstant& c = GetGlobalShaderConstant(14);
	EXPECT_EQ(c.m_afValue[0] + c.m_afValue[1] + c.m_afValue[2] + c.m_afValue[3], 4.0f);
	ResetGlobalShaderConstants();
}

TEST(GameWorldBaseCamp, TheViewFocusLiesOnTheGroundAheadOfTheCameraByTheEnvironmentsDistance) {
	TSmartPtr<CBaseCampRecordingWorld> spCamp = MakeRef<CBaseCampRecordingWorld>();
	CSGCamera* pCamera = spCamp->GetCurrentCamera();
	const struct {
		Vec3f eye, target;
		Real r;
		Vec3f focus;
		const char* what;
	} cases[] = {
		{Vec3f(2, 10, 3), Vec3f(2, 10, 4), 25.0f, Vec3f(2, 0, 19.25f), "level along +z, r 25: 16.25 ahead"},
		{Vec3f(0, 6, 0), Vec3f(0, 0, 8), 25.0f, Vec3f(0, 0, 13), "looking down: only the ground part counts"},
		{Vec3f(1, 5, 1), Vec3f(0, 5, 1), 40.0f, Vec3f(-25, 0, 1), "along -x, r 40"},
	};
	for (const auto& c : cases) {
		spCamp->m_Env.m_fDistance = c.r;
		pCamera->LookAtPoint(c.eye, c.target);
		pCamera->UpdateFrustum();
		ASSERT_TRUE(pCamera->IsViewChanged()) << c.what;
		spCamp->UpdateViewFocus(pCamera);
		ExpectBaseCampNear(spCamp->GetViewFocus(), c.focus, c.what);
		EXPECT_FALSE(pCamera->IsViewChanged()) << c.what;
	}
	// No camera: the focus stays.
	spCamp->UpdateViewFocus(static_cast<CSGCamera*>(nullptr));
	ExpectBaseCampNear(spCamp->GetViewFocus(), Vec3f(-25, 0, 1), "no camera");
}
