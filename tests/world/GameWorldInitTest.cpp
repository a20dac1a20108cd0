// A game world's set-up from a level (collision material, edit brush, tile
// map on the culler, render layers, animations, backdrop copy) and its two
// console commands played as a transcript against a host that keeps the
// profile's settings, with what they change in the render environment, the
// particle manager and the platform; then a level without an environment,
// and the commands leaving with the world.
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "engine/scene/cull/SGCuller.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/particles/ParticleManager.h"
#include "game/world/scene/GameCuller.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/objects/SceneClone.h"
#include "tests/platform/TempRoots.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// Sets up worlds and types command lines at them, then compares the reply text and the state left
// behind. The fixture builds a database with a level and an empty environment but leaves Init to
// each test, so that a host, a brush or a scene can be in place first. The settings host installs
// itself as the global app host for its lifetime: with it the detail level starts at 0 and changes
// are stored, without it the level falls back to 1. The scene, backdrop and mesh tests hang
// resources on database nodes and check that the trees handed out are copies.
class CGameWorldSettingsHost : public IGameWorldAppHost {
public:
	explicit CGameWorldSettingsHost(const DBRef& settings) : m_Settings(settings) { SetGameWorldAppHost(this); }
	~CGameWorldSettingsHost() override { SetGameWorldAppHost(nullptr); }
	DBRef GetProfileSettings() override { return m_Settings; }
	I32 GetGfxDetailLevel() override { return m_iLevel; }
	void SetGfxDetailLevel(I32 level) override { m_iLevel = level; }
	DBRef m_Settings;
	// Init reads this through GetGfxDetailLevel, so a world set up under this host starts at 0.
	I32 m_iLevel = 0;
};

// Joins the pieces of text the console puts out into one string, so a reply sent in parts compares
// as a whole. The subscription holds this object's address, so the object must stay where it was
// built.
struct SInitConsoleCapture {
	explicit SInitConsoleCapture(CDBConsole& console) { m_Listener.Subscribe(console.m_output, this, &SInitConsoleCapture::OnText); }
	void OnText(String& text) { m_Text.append(text.GetText()); }
	std::string m_Text;
	TEventListener<String> m_Listener;
};

// A missing name comes back from the registry as NO_INDEX. This shows whether a command is
// registered without running it, which matters because some lines give no reply at all.
bool HasWorldCommand(CDatabase& db, const char* name) {
	return db.GetCommands().Find(String(name)) != CCommandRegistry::NO_INDEX;
}

struct GameWorldInit : ::testing::Test {
	GameWorldInit() : platform(roots.Bundle().c_str(), roots.Documents().c_str()) {
		spDb = test::MakeWorldDatabase();
		settings = spDb->GetRoot().GetOrCreateChild("settings");
		level = spDb->GetRoot().GetOrCreateChild("level");
		environment = level.GetOrCreateChild("environment");
		spWorld = MakeRef<CGameWorld>();
		// Must come before Init, which already applies the detail level to this particle manager.
		spWorld->SetEventManagers(nullptr, &particles);
	}
	// The capture lives for one line only, so the returned text is the reply to that command
	// alone.
	std::string Run(CDBConsole& on, const char* line) {
		SInitConsoleCapture capture(on);
		on.Execute(line);
		return capture.m_Text;
	}

	// Declared before platform, whose constructor takes its paths from here.
	CTempRoots roots;
	CPlatform platform;
	// Declared before spWorld and so destroyed after it, because the world is given this object's
	// address.
	CParticleManager particles;
	TSmartPtr<CDatabase> spDb;
	DBRef settings;
	DBRef level;
	DBRef environment;
	TSmartPtr<CGameWorld> spWorld;
};

TEST_F(GameWorldInit, TheGraphicsCommandsReplyStoreAndApply) {
	// Has to exist before Init, which takes the starting level from the host.
	CGameWorldSettingsHost host(settings);
	ASSERT_TRUE(spWorld->Init(level));
	CDBConsole on(spDb, 1);
	// Init applied the host's level.
	EXPECT_EQ(spWorld->GetEnv()->m_iDetailLevel, 0);
	// The particle limit grows by 500 a level: 500, 1000 and 1500 for levels 0, 1 and 2.
	EXPECT_EQ(particles.GetMaxParticles(), 500u);
	EXPECT_EQ(particles.m_fRateScale, 0.5f);

	// A word must be in small letters and stand alone, otherwise the usage text and the current
	// level come back. A number outside 0 to 2 is dropped without a reply, even 99999999999, which
	// does not fit in 32 bits.
	const char* const lines[] = {"set_detaillevel medium", "set_detaillevel Medium", "set_detaillevel",
		"set_detaillevel 7", "set_detaillevel 99999999999", "set_detaillevel low high"};
	std::string transcript;
	for (const char* line : lines)
		transcript += std::string("> ") + line + "\r\n" + Run(on, line);
	EXPECT_EQ(transcript,
		"> set_detaillevel medium\r\n"
		"set_detaillevel( 1 )\r\n"
		"> set_detaillevel Medium\r\n"
		"set_detaillevel - ERROR: use low, medium, high OR 0,1,2\r\n"
		"  current detaillevel is 1\r\n"
		"> set_detaillevel\r\n"
		"set_detaillevel - ERROR: use low, medium, high OR 0,1,2\r\n"
		"  current detaillevel is 1\r\n"
		"> set_detaillevel 7\r\n"
		"> set_detaillevel 99999999999\r\n"
		"> set_detaillevel low high\r\n"
		"set_detaillevel - ERROR: use low, medium, high OR 0,1,2\r\n"
		"  current detaillevel is 1\r\n");
	// Settings, host and environment still hold the 1 from the first line, so the five refused
	// lines left nothing behind.
	EXPECT_EQ(settings.GetI32("gfx_detaillevel", -1), 1);
	EXPECT_EQ(host.m_iLevel, 1);
	const CASWorldEnv& env = *spWorld->GetEnv();
	EXPECT_EQ(env.m_iDetailLevel, 1);
	// The environment's values are derived from the level, not equal to it: level 1 gives quality
	// class 2, range 75 and a light map size of 128.
	EXPECT_EQ(env.m_iQualityClass, 2);
	EXPECT_EQ(env.m_fRange, 75.0f);
	EXPECT_EQ(env.m_iLightMapSize, 128);
	EXPECT_EQ(env.m_abQualitySwitches[0], 1);
	EXPECT_EQ(particles.GetMaxParticles(), 1000u);
	EXPECT_EQ(particles.m_fRateScale, 1.0f);

	// A number acts as its word.
	EXPECT_EQ(Run(on, "set_detaillevel 2"), "set_detaillevel( 2 )\r\n");
	EXPECT_EQ(env.m_iSizeValue, 2048);
	EXPECT_EQ(particles.GetMaxParticles(), 1500u);
	// The level in force: the environment keeps what it has, the reply and
	// the stored setting come all the same.
	spWorld->GetEnv()->m_iLightMapSize = 99;
	// Both values are markers. The 99 survives only if the environment is not written again, and
	// the -1 goes only if the command stores its level even when nothing changes.
	settings.SetI32("gfx_detaillevel", -1);
	EXPECT_EQ(Run(on, "set_detaillevel high"), "set_detaillevel( 2 )\r\n");
	EXPECT_EQ(env.m_iLightMapSize, 99);
	EXPECT_EQ(settings.GetI32("gfx_detaillevel", -1), 2);

	// Each axis is clamped on its own: 0 becomes 0.1 and 2 becomes 1.0. The platform and the
	// stored setting both get the clamped pair, and success gives no reply.
	EXPECT_EQ(Run(on, "set_3dres 0 2"), "");
	EXPECT_EQ(platform.Get3DScale(), Vec2f(0.1f, 1.0f));
	EXPECT_EQ(settings.GetVec2("gfx_3dres", Vec2f()), Vec2f(0.1f, 1.0f));
	// With one number missing the command is refused and the scale stays as it was.
	EXPECT_EQ(Run(on, "set_3dres 0.5"), "set_3dres - ERROR: use set_3dres x y. Range [ 0 - 1.0 ]\r\n");
	EXPECT_EQ(platform.Get3DScale(), Vec2f(0.1f, 1.0f));
}

TEST_F(GameWorldInit, WithoutAHostTheLevelIsMediumAndNothingIsStored) {
	ASSERT_TRUE(spWorld->Init(level));
	CDBConsole on(spDb, 1);
	EXPECT_EQ(spWorld->GetEnv()->m_iDetailLevel, 1);
	EXPECT_EQ(Run(on, "set_detaillevel low"), "set_detaillevel( 0 )\r\n");
	EXPECT_EQ(spWorld->GetEnv()->m_iDetailLevel, 0);
	// The level in the reply is not read from the environment: without a host it is 1, although
	// the environment was just set to 0.
	EXPECT_EQ(Run(on, "set_detaillevel"),
		"set_detaillevel - ERROR: use low, medium, high OR 0,1,2\r\n  current detaillevel is 1\r\n");
}

TEST_F(GameWorldInit, TwoWorldsAnswerACommandOnceAndBothApplyIt) {
	ASSERT_TRUE(spWorld->Init(level));
	TSmartPtr<CGameWorld> spOther = MakeRef<CGameWorld>();
	ASSERT_TRUE(spOther->Init(level));
	CDBConsole on(spDb, 1);
	// Both worlds take the command, but a second reply would double the text compared here.
	EXPECT_EQ(Run(on, "set_detaillevel high"), "set_detaillevel( 2 )\r\n");
	EXPECT_EQ(Run(on, "set_detaillevel Low"),
		"set_detaillevel - ERROR: use low, medium, high OR 0,1,2\r\n  current detaillevel is 1\r\n");
	EXPECT_EQ(spWorld->GetEnv()->m_iDetailLevel, 2);
	EXPECT_EQ(spOther->GetEnv()->m_iDetailLevel, 2);
}

TEST_F(GameWorldInit, InitPreparesTheSceneTheTileMapAndTheBackdrop) {
	// Made before Init, which hands the node at /edit.brush to the tile map.
	spDb->GetRoot().GetOrCreateChild("edit").GetOrCreateChild("brush");
	// A scene with a culler holding a layered and an unlayered node, a
	// plain node beside it and an animation inside.
	TSmartPtr<CSGGroup> scene = MakeRef<CSGGroup>("scene");
	TSmartPtr<CSGCuller> culler = MakeRef<CSGCuller>();
	// A culler takes only spatial children.
	TSmartPtr<CSGNode> inner = MakeRef<CSGNode>("inner");
	TSmartPtr<CSGNode> layered = MakeRef<CSGNode>("layered");
	// One child with a mask and one without show that Init fills in only what is missing.
	layered->SetLayerMask(3);
	culler->AddChild(inner);
	culler->AddChild(layered);
	scene->AddChild(culler);
	TSmartPtr<CSGGroup> plain = MakeRef<CSGGroup>("plain");
	// Placed two levels below the scene's root, so it is found only if the search for animations
	// goes down the tree.
	plain->AddChild(MakeRef<CSGAnimation>("gate"));
	scene->AddChild(plain);
	TSmartPtr<CDBResource> spScene(new CDBResource());
	spScene->SetName("scene");
	spScene->SetObject(scene);
	// Init finds the scene and the backdrop as children of the environment with these names.
	environment.AddChild(DBRef(spScene.Get()), false);
	TSmartPtr<CSGGroup> dome = MakeRef<CSGGroup>("dome");
	// The child lets the last check tell a deep copy from one that shares its children.
	dome->AddChild(MakeRef<CSGGroup>("sky"));
	TSmartPtr<CDBResource> spBackdrop(new CDBResource());
	spBackdrop->SetName("backdrop");
	spBackdrop->SetObject(dome);
	environment.AddChild(DBRef(spBackdrop.Get()), false);

	ASSERT_TRUE(spWorld->Init(level));
	EXPECT_FLOAT_EQ(spWorld->GetCollision()->GetMaterial(0), 0.9f);
	EXPECT_FLOAT_EQ(spWorld->GetCollision()->GetMaterial(1), 0.5f);
	EXPECT_EQ(spWorld->GetTileMap().GetEditBrush(), spDb->GetRoot().ResolvePath("/edit.brush"));
	ASSERT_NE(spWorld->GetSwingTrails(), nullptr);
	EXPECT_EQ(spWorld->GetSwingTrails()->GetCapacity(), 64u);
	ASSERT_EQ(spWorld->GetAnimations().GetCount(), 1u);
	EXPECT_EQ(spWorld->GetAnimations()[0].Get()->GetName(), String("gate"));

	// The world's copy of the scene: the culler's children take layer 7
	// unless they have one, the culler keeps its own, a plain node takes 7.
	CSGGroup* pCuller = spWorld->GetObjectGroup();
	// The object group is the scene's culler itself, so its two children are the nodes added
	// above, in the same order.
	ASSERT_TRUE(IsKindOf(pCuller, &CSGCuller::s_ClassDesc));
	ASSERT_EQ(pCuller->GetChildCount(), 2u);
	EXPECT_EQ(pCuller->GetLayerMask(), 0u);
	EXPECT_EQ(pCuller->GetChild(0)->GetLayerMask(), 7u);
	EXPECT_EQ(pCuller->GetChild(1)->GetLayerMask(), 3u);
	// A culler that is no game culler: the tile map hangs below the root.
	EXPECT_EQ(spWorld->GetTileMap().GetSceneParent(), spWorld->GetSceneRoot());

	CSGObject* pBackdrop = spWorld->GetBackdrop();
	ASSERT_NE(pBackdrop, nullptr);
	EXPECT_NE(pBackdrop, dome.Get());
	ASSERT_TRUE(IsKindOf(pBackdrop, &CSGGroup::s_ClassDesc));
	EXPECT_EQ(static_cast<CSGGroup*>(pBackdrop)->GetChildCount(), 1u);
	EXPECT_NE(static_cast<CSGGroup*>(pBackdrop)->GetChild(0), dome->GetChild(0));
}

TEST_F(GameWorldInit, MeshInstancesAreDeepCopiesAndOnlySceneObjectsAreCloned) {
	TSmartPtr<CSGGroup> mesh = MakeRef<CSGGroup>("mesh");
	mesh->AddChild(MakeRef<CSGGroup>("part"));
	TSmartPtr<CDBResource> spMesh(new CDBResource());
	spMesh->SetName("mesh");
	spMesh->SetObject(mesh);
	const DBRef def = spDb->GetRoot().GetOrCreateChild("def");
	def.AddChild(DBRef(spMesh.Get()), false);
	TSmartPtr<CSGObject> first = LoadMeshInstance(def, "mesh");
	TSmartPtr<CSGObject> second = LoadMeshInstance(def, "mesh");
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_NE(first.Get(), second.Get());
	EXPECT_NE(first.Get(), mesh.Get());
	// The unchecked casts rely on a copy keeping the class of its source, a CSGGroup here.
	const CSGGroup* pFirst = static_cast<const CSGGroup*>(first.Get());
	const CSGGroup* pSecond = static_cast<const CSGGroup*>(second.Get());
	ASSERT_EQ(pFirst->GetChildCount(), 1u);
	EXPECT_NE(pFirst->GetChild(0), pSecond->GetChild(0));
	EXPECT_EQ(LoadMeshInstance(def, "none"), nullptr);
	// A database node is no scene object, so it gives null just as a null pointer does.
	EXPECT_EQ(CloneSceneObject(def.Get(), true), nullptr);
	EXPECT_EQ(CloneSceneObject(nullptr, true), nullptr);
}

TEST_F(GameWorldInit, ALevelWithoutAnEnvironmentFailsWithTheCommandsRegistered) {
	const DBRef bare = spDb->GetRoot().GetOrCreateChild("bare");
	EXPECT_FALSE(spWorld->Init(bare));
	// A failed Init still leaves its mark: the level is taken and the commands are registered
	// before it returns false.
	EXPECT_EQ(spWorld->GetLevel(), bare);
	EXPECT_TRUE(HasWorldCommand(*spDb, "set_detaillevel"));
	EXPECT_TRUE(HasWorldCommand(*spDb, "set_3dres"));
	// The database outlives the world here, so a command that stayed registered would still be
	// found.
	spWorld.Release();
	EXPECT_FALSE(HasWorldCommand(*spDb, "set_detaillevel"));
	EXPECT_FALSE(HasWorldCommand(*spDb, "set_3dres"));
}

} // namespace
