// A game world as its constructor leaves it (the member values, cameras,
// containers and environment record), the faction and surface tables, the
// signals and the flow blocks their crossings start, the empty culler that
// stands in for a missing scene, and a destruction that takes the objects
// out while every member still stands.
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/world/scene/GameCuller.h"
#include "game/world/GameWorld.h"
#include "tests/platform/TempRoots.h"
#include "tests/world/WorldProbe.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// Builds worlds from almost nothing and checks them from construction through Init to destruction.
// The first test looks at a bare world that never sees a level, while the signal, culler and
// destruction tests give Init a level node holding little more than an environment. Signal changes
// are followed through the flow machine's list of started blocks. The last test reports through
// static members of its probe class, because by then both the world and its objects are gone.
TEST(GameWorld, AFreshWorldHasTheConstructionValues) {
	CTempRoots roots;
	CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
	// The screen size is set before the world is made, since the camera takes its aspect at
	// construction: 1500 / 1000 = 1.5.
	platform.SetScreenWidth(1500);
	platform.SetScreenHeight(1000);
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();

	const CSGCamera* pCamera = spWorld->GetCurrentCamera();
	EXPECT_FLOAT_EQ(pCamera->GetAspect(), 1.5f);
	EXPECT_FLOAT_EQ(pCamera->GetFieldOfView(), 60.0f);
	EXPECT_FLOAT_EQ(pCamera->GetNear(), 1.0f);
	EXPECT_FLOAT_EQ(pCamera->GetFar(), 200.0f);

	const TArray<CRefObject*>& containers = spWorld->GetContainers();
	ASSERT_EQ(containers.GetCount(), 6u);
	// The order is part of the contract: a search by name pattern walks the containers in this
	// sequence, so locators are found before paths.
	const CRefObject* const order[6] = {&spWorld->GetLights(), &spWorld->GetLocators(), &spWorld->GetPaths(),
		&spWorld->GetTriggers(), &spWorld->GetEffects(), &spWorld->GetDecors()};
	for (UI32 i = 0; i < 6; ++i)
		EXPECT_EQ(containers[i], order[i]) << i;

	const STimeOfDayValues& env = spWorld->GetEnvValues();
	EXPECT_FLOAT_EQ(env.m_fDistance, 25.0f);
	EXPECT_FLOAT_EQ(env.m_fShadowMin, -30.0f);
	EXPECT_FLOAT_EQ(env.m_fShadowMax, 60.0f);
	EXPECT_FLOAT_EQ(env.m_fHeading, 35.0f);
	EXPECT_FLOAT_EQ(env.m_fElevation, 130.0f);
	EXPECT_FLOAT_EQ(env.m_fExposure, 1.5f);
	ASSERT_NE(spWorld->GetInstanceEnv(), nullptr);
	// The instance environment refers to the world's own record, not to a second one.
	EXPECT_EQ(spWorld->GetInstanceEnv()->m_WorldEnv.Get(), spWorld->GetEnv());

	// Signal 0 is on, every other off; every team hostile to the others.
	EXPECT_EQ(spWorld->GetSignal(0), 1.0f);
	EXPECT_EQ(spWorld->GetSignal(1), 0.0f);
	EXPECT_EQ(spWorld->GetSignal(255), 0.0f);
	for (I32 a = 0; a < WORLD_TEAM_COUNT; ++a)
		for (I32 b = 0; b < WORLD_TEAM_COUNT; ++b)
			EXPECT_EQ(spWorld->GetFactionRelation(a, b), a == b ? TEAM_ALLIED : TEAM_HOSTILE) << a << "," << b;
	EXPECT_EQ(spWorld->GetLevelBounds().m_fMinX, -10000.0f);
	EXPECT_EQ(spWorld->GetLevelBounds().m_fMaxZ, 10000.0f);
	EXPECT_FALSE(spWorld->IsPaused());
	EXPECT_FALSE(spWorld->FixAllErrors());
	EXPECT_TRUE(spWorld->GetErrorsNode().IsNull());
	EXPECT_EQ(spWorld->GetSwingTrails(), nullptr);
	EXPECT_EQ(spWorld->GetBackdrop(), nullptr);
}

// Faction names match whole and without regard to case. "Play" and "Mutants" show that neither a
// shorter nor a longer name will do, and whatever is unknown becomes faction 10.
TEST(GameWorld, FactionNamesAndSurfaceTypesReadTheirTables) {
	const struct {
		const char* name;
		I32 faction;
	} factions[] = {{"Player", 0}, {"player", 0}, {"PLAYER", 0}, {"Mutant", 1}, {"mUTANT", 1}, {"Mutants", 10}, {"", 10},
		{"Play", 10}};
	for (const auto& c : factions)
		EXPECT_EQ(ParseWorldFaction(String(c.name)), c.faction) << c.name;

	const struct {
		UI32 type;
		const char* name;
	} surfaces[] = {{0, "dirt"}, {1, "wood"}, {7, "deep_water"}, {9, "swamp_water2"}, {10, "mud"}, {11, "dirt"},
		{66, "fall_death"}, {67, "insta_death"}, {77, "flesh"}, {88, "alienflesh"}, {99, "mechanical"}, {100, "dirt"}};
	// Types 11 and 100 lie in no named range and fall back to "dirt", the name of type 0.
	for (const auto& c : surfaces)
		EXPECT_STREQ(GetSurfaceName(c.type), c.name) << c.type;
	// Only 4 and 7 count as water here. Type 9 does not, although its name contains "water".
	for (UI32 type = 0; type < 12; ++type)
		EXPECT_EQ(IsWaterSurface(type), type == 4 || type == 7) << type;
}

// A signal starts its "On" block when it rises above 0 and its "Off" block
// when it falls back; 255 is a signal like the others.
TEST(GameWorld, SignalsStartTheirBlocksWhenTheyCrossZero) {
	TSmartPtr<CDatabase> spDb = test::MakeProbeDatabase();
	const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
	level.GetOrCreateChild("environment");
	const DBRef mission = level.GetOrCreateChild("script").GetOrCreateChild("mission");
	// Block names carry the signal number padded to three digits. Signal 255 gets no "Off" block.
	for (const char* block : {"OnSignal_007_On", "OnSignal_007_Off", "OnSignal_255_On"})
		mission.GetOrCreateChild(block);
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	ASSERT_TRUE(spWorld->Init(level));
	CFlowMachine& flow = spWorld->GetFlowMachine();
	// Forget whatever Init started, so that the list below holds only what the signals cause.
	flow.ClearStarted();

	spWorld->SetSignal(7, 1.0f);
	// Going from 1 to 1 and then to 0.5 stays above 0 and starts nothing; only the fall to 0
	// starts the "Off" block.
	spWorld->SetSignal(7, 1.0f);
	spWorld->SetSignal(7, 0.5f);
	spWorld->SetSignal(7, 0.0f);
	spWorld->SetSignal(255, 2.0f);
	// 256 and -1 lie outside the signals: setting them is ignored and reading them gives 0.
	spWorld->SetSignal(256, 1.0f);
	spWorld->SetSignal(-1, 1.0f);
	ASSERT_EQ(flow.GetStarted().GetCount(), 3u);
	EXPECT_EQ(flow.GetStarted()[0], String("OnSignal_007_On"));
	EXPECT_EQ(flow.GetStarted()[1], String("OnSignal_007_Off"));
	EXPECT_EQ(flow.GetStarted()[2], String("OnSignal_255_On"));
	EXPECT_EQ(spWorld->GetSignal(255), 2.0f);
	EXPECT_EQ(spWorld->GetSignal(256), 0.0f);
	EXPECT_EQ(spWorld->GetSignal(-1), 0.0f);
}

TEST(GameWorld, ALevelWithoutASceneGetsAnEmptyCuller) {
	TSmartPtr<CDatabase> spDb = test::MakeProbeDatabase();
	const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
	level.GetOrCreateChild("environment");
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	ASSERT_TRUE(spWorld->Init(level));
	CSGGroup* pRoot = spWorld->GetSceneRoot();
	// The kind is asserted first because the cast to CGameCuller further down is unchecked.
	ASSERT_TRUE(IsKindOf(pRoot, &CGameCuller::s_ClassDesc));
	EXPECT_EQ(spWorld->GetObjectGroup(), pRoot);
	EXPECT_EQ(static_cast<CGameCuller*>(pRoot)->GetClipWorld(), spWorld.Get());
	// The tile map uses the culler itself as its node.
	EXPECT_EQ(spWorld->GetTileMap().GetSceneNode(), pRoot);
	EXPECT_EQ(pRoot->GetChildCount(), 0u);
}

// An object that, while the world lets go of it, looks at the member the
// world destroys first.
class CMemberCheckObject : public test::CProbeObject {
public:
	void ReleaseModel() override {
		if (s_pWorld)
			s_Seen.push_back(s_pWorld->GetEditSettings().IsValid() ? "members" : "no members");
		test::CProbeObject::ReleaseModel();
	}
	// A plain pointer, because a counted reference would keep the world alive and its destructor
	// would not run. While it is null, releases are not recorded.
	static inline CGameWorld* s_pWorld = nullptr;
	static inline std::vector<std::string> s_Seen;
};

constinit TObjectCreator<CMemberCheckObject> s_MemberCheckCreator(0, 0, 0, "member_check");

TEST(GameWorld, DestructionDetachesEveryObjectBeforeItsMembersGo) {
	TSmartPtr<CDatabase> spDb = test::MakeProbeDatabase();
	spDb->GetFactory("worldobject")->Register(&s_MemberCheckCreator);
	const DBRef def = test::MakeProbeDef(spDb, "checker", "member_check");
	const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
	level.GetOrCreateChild("environment");
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	ASSERT_TRUE(spWorld->Init(level));
	CWorldLocator place;
	CWorldObject* pActive = spWorld->CreateObject(def, &place, CWorld::LOCAL_ID);
	CWorldObject* pInactive = spWorld->CreateObject(def, &place, CWorld::LOCAL_ID);
	ASSERT_NE(pActive, nullptr);
	ASSERT_NE(pInactive, nullptr);
	// One object is active and the other inactive, so the destructor has to reach both sorts.
	spWorld->Activate(pActive);
	spWorld->Deactivate(pInactive);
	CMemberCheckObject::s_pWorld = spWorld.Get();
	CMemberCheckObject::s_Seen.clear();
	// Dropping the test's reference destroys the world, which calls ReleaseModel on both objects
	// while s_pWorld still points at it.
	spWorld.Release();
	CMemberCheckObject::s_pWorld = nullptr;
	// Two entries mean that each object was released exactly once, with the edit settings still
	// valid.
	EXPECT_EQ(CMemberCheckObject::s_Seen, (std::vector<std::string> {"members", "members"}));
}

} // namespace
