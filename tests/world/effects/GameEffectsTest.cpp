// The world's effect set and its effect instances without a world: what is
// listed, kept, dropped and found, where effects stand and face, and how far
// nested effects go.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"
#include "game/world/GameWorld.h"
#include "game/world/effects/GameFXKeyframe.h"
#include "game/world/effects/GameFXSequence.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/objects/GameEffects.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"
#include "tests/world/effects/EffectFixture.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

struct GameEffectsTest : ::testing::Test {
	GameEffectsTest() : spDb(test::MakeWorldDatabase()), spEffects(MakeRef<CGameEffects>()) {
		// Definitions are found again by their paths, which start below a
		// named root.
		spDb->GetRoot().SetName("SG", false);
		fx = spDb->GetRoot().GetOrCreateChild("fx");
	}

	DBRef Def(const char* name, CDBGameFX_Simple** ppInstance = nullptr) {
		return test::MakeEffectDefinition(fx, name, ppInstance);
	}
	// A scene node whose world pose is the matrix, in view when asked.
	TSmartPtr<CSGSpatial> Node(const Matrix43& world, bool bInView) {
		TSmartPtr<CSGSpatial> spNode(new CSGSpatial());
		spNode->m_World.m_mMatrix = world;
		spNode->SetFlags(bInView ? SG_FLAG_IN_VIEW : 0);
		return spNode;
	}
	UI32 Running() const { return spEffects->GetRunning().GetCount(); }

	TSmartPtr<CDatabase> spDb;
	DBRef fx;
	TSmartPtr<CGameEffects> spEffects;
};

TEST_F(GameEffectsTest, DirectionsFallBackWhenThereIsNoneToTake) {
	TSmartPtr<CDBGameFX> spEffect = spEffects->CreateFX(Def("spark"));
	ASSERT_NE(spEffect.Get(), nullptr);
	spEffect->SetPosition(Vec3f(2, 0, 3));
	spEffect->LookAt(Vec3f(2, 0, 3));
	EXPECT_EQ(spEffect->GetDirection(), Vec3f(1, 0, 0));
	spEffect->LookAt(Vec3f(2, 0, 7));
	EXPECT_EQ(spEffect->GetDirection(), Vec3f(0, 0, 1));

	TSmartPtr<CSGSpatial> spNode = Node(Matrix43::Identity(), true);
	spEffect->AttachTo(spNode, Vec3f(1, 1, 1), Vec3f(0, 0, 0));
	EXPECT_EQ(spEffect->GetDirection(), Vec3f(0, 1, 0));

	Matrix43 flat = Matrix43::Identity();
	flat.SetRow(2, Vec3f(0, 0, 0));
	flat.SetRow(3, Vec3f(5, 0, 6));
	TSmartPtr<CSGSpatial> spFlat = Node(flat, true);
	spEffect->BindTo(spFlat);
	EXPECT_EQ(spEffect->GetPosition(), Vec3f(5, 0, 6));
	EXPECT_EQ(spEffect->GetDirection(), Vec3f(0, 1, 0));
}

TEST_F(GameEffectsTest, AnAttachedEffectKeepsItsOffsetInTheObjectsFrame) {
	TSmartPtr<CDBGameFX> spEffect = spEffects->CreateFX(Def("spark"));
	Matrix43 world = Matrix43::Identity();
	world.SetRow(3, Vec3f(10, 0, 0));
	TSmartPtr<CSGSpatial> spNode = Node(world, true);
	spEffect->AttachTo(spNode, Vec3f(10, 2, 1), Vec3f(0, 0, 2));
	// The object turns a quarter round the vertical and moves.
	Matrix43 turned = Matrix43::Identity();
	turned.SetRow(0, Vec3f(0, 0, -1));
	turned.SetRow(2, Vec3f(1, 0, 0));
	turned.SetRow(3, Vec3f(0, 0, 5));
	spNode->m_World.m_mMatrix = turned;
	spEffects->Update(0.1f);
	EXPECT_EQ(spEffect->GetPosition(), Vec3f(1, 2, 5));
	EXPECT_EQ(spEffect->GetDirection(), Vec3f(1, 0, 0));
}

TEST_F(GameEffectsTest, ABoundEffectKeepsItsPoseWhileItsObjectIsOutOfView) {
	TSmartPtr<CDBGameFX> spEffect = spEffects->CreateFX(Def("spark"));
	Matrix43 world = Matrix43::Identity();
	world.SetRow(3, Vec3f(1, 2, 3));
	TSmartPtr<CSGSpatial> spNode = Node(world, false);
	spEffect->SetPosition(Vec3f(7, 7, 7));
	spEffect->BindTo(spNode);
	EXPECT_EQ(spEffect->GetPosition(), Vec3f(7, 7, 7));
	spEffects->Update(0.1f);
	EXPECT_EQ(spEffect->GetPosition(), Vec3f(7, 7, 7));
	spNode->SetFlags(SG_FLAG_IN_VIEW);
	spEffects->Update(0.1f);
	EXPECT_EQ(spEffect->GetPosition(), Vec3f(1, 2, 3));
}

TEST_F(GameEffectsTest, AHeldEffectRunsAndALetGoOneIsDroppedAtTheNextUpdate) {
	TSmartPtr<CDBGameFX> spHeld = spEffects->CreateFX(Def("spark"));
	TSmartPtr<CDBGameFX> spLetGo = spEffects->CreateFX(Def("spark"));
	ASSERT_EQ(Running(), 2u);
	EXPECT_FALSE(spHeld->m_bFireAndForget);
	EXPECT_EQ(spHeld->GetDef(), Def("spark"));
	CDBGameFX* pLetGo = spLetGo;
	spLetGo.Release();
	// dt 0 neither updates nor drops.
	spEffects->Update(0.0f);
	ASSERT_EQ(Running(), 2u);
	EXPECT_FALSE(pLetGo->IsPositioned());
	spEffects->Update(0.1f);
	ASSERT_EQ(Running(), 1u);
	EXPECT_EQ(spEffects->GetRunning()[0].Get(), spHeld.Get());
	EXPECT_TRUE(spHeld->IsPositioned());
	EXPECT_FALSE(spHeld->IsRestartPending());

	// Fire and forget: a simple effect stays until it is removed.
	spEffects->PlayFX(Def("spark"), Vec3f(1, 0, 0), Vec3f(0, 0, 2), nullptr, nullptr, nullptr);
	spEffects->Update(0.1f);
	ASSERT_EQ(Running(), 2u);
	CDBGameFX* pPlayed = spEffects->GetRunning()[1];
	EXPECT_EQ(pPlayed->GetDirection(), Vec3f(0, 0, 2));
	spEffects->Remove(pPlayed);
	EXPECT_EQ(Running(), 1u);
	// Removing what is not listed only lets go of the container.
	spEffects->Remove(nullptr);
	EXPECT_EQ(Running(), 1u);

	// A definition without an effect template plays nothing.
	spEffects->PlayFX(fx.GetOrCreateChild("bare"), Vec3f(), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	EXPECT_EQ(spEffects->CreateFX(DBRef()).Get(), nullptr);
	EXPECT_EQ(Running(), 1u);
}

TEST_F(GameEffectsTest, FindNearestTakesTheEarlierOfEqualsAndMissesOneAtTheRadius) {
	const DBRef spark = Def("spark");
	spEffects->PlayFX(Def("smoke"), Vec3f(0, 0, 0), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	spEffects->PlayFX(spark, Vec3f(1, 0, 0), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	spEffects->PlayFX(spark, Vec3f(-1, 0, 0), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	const TArray<TSmartPtr<CDBGameFX>>& running = spEffects->GetRunning();
	EXPECT_EQ(spEffects->FindNearest(spark, Vec3f(0, 0, 0), 2.0f), running[1].Get());
	EXPECT_EQ(spEffects->FindNearest(spark, Vec3f(0, 0, 0), 1.0f), nullptr);
	EXPECT_EQ(spEffects->FindNearest(spark, Vec3f(-0.9f, 0, 0), 1.0f), running[2].Get());
}

TEST_F(GameEffectsTest, FindBoundTellsObjectsApartAndNullFindsTheUnbound) {
	const DBRef spark = Def("spark");
	TSmartPtr<CSGSpatial> spA = Node(Matrix43::Identity(), true);
	TSmartPtr<CSGSpatial> spB = Node(Matrix43::Identity(), true);
	spEffects->PlayOnObject(spark, spA);
	spEffects->PlayFX(spark, Vec3f(), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	// Nothing without an object with a place.
	spEffects->PlayOnObject(spark, nullptr);
	ASSERT_EQ(Running(), 2u);
	const TArray<TSmartPtr<CDBGameFX>>& running = spEffects->GetRunning();
	EXPECT_EQ(spEffects->FindBound(spark, spA), running[0].Get());
	EXPECT_EQ(spEffects->FindBound(spark, spB), nullptr);
	EXPECT_EQ(spEffects->FindBound(spark, nullptr), running[1].Get());
	EXPECT_EQ(spEffects->FindBound(Def("smoke"), spA), nullptr);
	// An effect whose object died counts as unbound.
	spA.Release();
	EXPECT_EQ(spEffects->FindBound(spark, nullptr), running[0].Get());
}

TEST_F(GameEffectsTest, ResetRestartsThePlacedEffectsAndLetsTheRunningGo) {
	const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
	spEffects->SetEffectsNode(level.GetOrCreateChild("effects"));
	Def("spark");
	SInstanceDesc desc;
	desc.def = "/fx.spark";
	desc.pos = Vec3f(4, 0, 2);
	TSmartPtr<IDBGameInstance> spPlaced = spEffects->CreateItem(desc);
	ASSERT_NE(spPlaced.Get(), nullptr);
	auto* pPlaced = static_cast<CDBGameFX*>(spPlaced.Get());
	EXPECT_EQ(DBRef(pPlaced).GetName(), String("spark"));
	EXPECT_EQ(pPlaced->GetPosition(), Vec3f(4, 0, 2));
	EXPECT_EQ(pPlaced->GetDef(), Def("spark"));
	spEffects->PlayFX(Def("spark"), Vec3f(), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	TSmartPtr<CDBGameFX> spHeld = spEffects->CreateFX(Def("spark"));
	spEffects->Update(0.1f);
	EXPECT_TRUE(pPlaced->IsPositioned());
	EXPECT_FALSE(pPlaced->IsRestartPending());

	// Paused, it reads as suspended; switched on again it restarts.
	pPlaced->m_bPaused = true;
	EXPECT_TRUE(pPlaced->IsSuspended());
	spEffects->Reset();
	EXPECT_FALSE(pPlaced->IsSuspended());
	EXPECT_EQ(Running(), 0u);
	EXPECT_EQ(spHeld->GetContainer(), nullptr);
	EXPECT_EQ(spEffects->GetEffectsNode().GetChildCount(), 1);
}

TEST_F(GameEffectsTest, TheSignalGateSuspendsByChannel) {
	CDBGameFX_Simple* pInstance = nullptr;
	Def("spark", &pInstance);
	struct SCase {
		const char* what;
		I32 channel;
		bool bPaused;
		bool bSuspended;
	} const cases[] = {
		{"no channel", -1, false, false},
		{"paused", -1, true, true},
		{"channel 0 without a world", 0, false, true},
		{"channel 3 without a world", 3, false, true},
	};
	for (const SCase& c : cases) {
		TSmartPtr<CDBGameFX> spEffect = spEffects->CreateFX(Def("spark"));
		spEffect->m_iChannel = c.channel;
		spEffect->m_bPaused = c.bPaused;
		EXPECT_EQ(spEffect->IsSuspended(), c.bSuspended) << c.what;
	}
	// Without a channel and without a world the base update still places
	// the effect; its sound plays at volume 0 and it has no light.
	TSmartPtr<CSGSpatial> spNode = Node(Matrix43::Identity(), true);
	TSmartPtr<CDBGameFX> spEffect = spEffects->CreateFX(Def("spark"));
	spEffect->BindTo(spNode);
	spNode->m_World.m_mMatrix.SetRow(3, Vec3f(3, 0, 3));
	spEffects->Update(0.1f);
	EXPECT_EQ(spEffect->GetPosition(), Vec3f(3, 0, 3));
	EXPECT_EQ(static_cast<CDBGameFX_Simple*>(spEffect.Get())->GetLight(), nullptr);
	// With a channel but no world the gate holds the effect where it was.
	spEffect->m_iChannel = 2;
	spNode->m_World.m_mMatrix.SetRow(3, Vec3f(8, 0, 8));
	spEffects->Update(0.1f);
	EXPECT_EQ(spEffect->GetPosition(), Vec3f(3, 0, 3));
}

TEST_F(GameEffectsTest, EmptyAndRootNamesSpawnNothing) {
	for (const char* path : {"", "/"}) {
		CDBGameFX_Simple* pInstance = nullptr;
		Def("spark", &pInstance);
		pInstance->m_strEmit = path;
		pInstance->m_strEmit2 = path;
		TSmartPtr<CDBGameFX> spEffect = spEffects->CreateFX(Def("spark"));
		spEffects->Update(0.1f);
		EXPECT_EQ(spEffect->GetAttachment(0), nullptr) << path;
		EXPECT_EQ(spEffect->GetAttachment(1), nullptr) << path;
		EXPECT_EQ(Running(), 1u) << path;
	}
}

TEST_F(GameEffectsTest, NestedEffectsStartAtTheParentAndSelfNestingEnds) {
	CDBGameFX_Simple* pOuter = nullptr;
	const DBRef outer = Def("outer", &pOuter);
	const DBRef inner = Def("inner");
	inner.SetString("type", "fx");
	pOuter->m_strEmit = "/fx.inner";
	pOuter->m_fAttachmentY[0] = 2.0f;
	spEffects->PlayFX(outer, Vec3f(1, 0, 1), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	spEffects->Update(0.1f);
	ASSERT_EQ(Running(), 2u);
	const CDBGameFX* pParent = spEffects->GetRunning()[0];
	const CDBGameFX* pChild = spEffects->GetRunning()[1];
	// The child never takes a slot and stands where the parent does.
	EXPECT_EQ(pParent->GetAttachment(0), nullptr);
	EXPECT_EQ(pChild->GetDef(), inner);
	EXPECT_EQ(pChild->GetPosition(), Vec3f(1, 0, 1));
	EXPECT_TRUE(pChild->m_bFireAndForget);
	EXPECT_EQ(pChild->GetSpawnDepth(), 1u);
	spEffects->Reset();

	// A definition whose attachments name itself: the chain stops at depth
	// 8 within the first update, and one that names itself twice at its
	// family's places (a tree of 510 below it otherwise); neither grows
	// after it.
	CDBGameFX_Simple* pLoop = nullptr;
	const DBRef loop = Def("loop", &pLoop);
	loop.SetString("type", "fx");
	pLoop->m_strEmit = "/fx.loop";
	spEffects->PlayFX(loop, Vec3f(), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	spEffects->Update(0.1f);
	EXPECT_EQ(Running(), 9u);
	EXPECT_EQ(spEffects->GetRunning()[8]->GetSpawnDepth(), 8u);
	spEffects->Update(0.1f);
	EXPECT_EQ(Running(), 9u);
	spEffects->Reset();
	pLoop->m_strEmit2 = "/fx.loop";
	spEffects->PlayFX(loop, Vec3f(), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	spEffects->Update(0.1f);
	EXPECT_EQ(Running(), 1 + CDBGameFX::MAX_NESTED_ALIVE);
	spEffects->Update(0.1f);
	EXPECT_EQ(Running(), 1 + CDBGameFX::MAX_NESTED_ALIVE);
}

// Emitters on an effect in a world: placed every frame, held back over
// indoor cells, stopped while the bound object is out of view and re-armed
// the frame it is back; a frame of no time keeps their velocity.
TEST_F(GameEffectsTest, EmittersFollowTheirEffectInAWorld) {
	spDb->RegisterCreator(&CDBParticleEmitter::s_Creator);
	fx.CreateChild("emitter", "puff").SetReal("duration", 0.5f);
	CDBGameFX_Simple* pInstance = nullptr;
	const DBRef fire = Def("fire", &pInstance);
	pInstance->m_strEmit = "/fx.puff";
	CParticleManager particles;
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	spWorld->SetEventManagers(nullptr, &particles);
	const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
	level.GetOrCreateChild("environment");
	ASSERT_TRUE(spWorld->Init(level));
	spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(3.0f, 3.0f)).m_uiFlags |= 1u;

	CGameEffects& effects = spWorld->GetEffects();
	TSmartPtr<CDBGameFX> spEffect = effects.CreateFX(fire);
	ASSERT_NE(spEffect.Get(), nullptr);
	Matrix43 pose = Matrix43::Identity();
	pose.SetRow(3, Vec3f(1.5f, 0, 1.5f));
	TSmartPtr<CSGSpatial> spNode = Node(pose, true);
	spEffect->BindTo(spNode);
	effects.Update(0.1f);
	auto* pEmitter = dynamic_cast<CParticleEmitter*>(spEffect->GetAttachment(0));
	ASSERT_NE(pEmitter, nullptr);
	EXPECT_EQ(pEmitter->GetEmissionPoint(), Vec3f(1.5f, 0, 1.5f));
	EXPECT_EQ(pEmitter->GetSpawnScale(), 1.0f);
	EXPECT_GT(pEmitter->m_fDurationTimer, 0.0f);

	// Over the indoor cell, 1.5 to the side in 0.1 s.
	spNode->m_World.m_mMatrix.SetRow(3, Vec3f(3.5f, 0, 3.5f));
	effects.Update(0.1f);
	EXPECT_EQ(pEmitter->GetSpawnScale(), 0.0f);
	EXPECT_NEAR(pEmitter->m_vParentVelocity.x, 20.0f, 1e-3f);
	spEffect->Update(0.0f);
	EXPECT_NEAR(pEmitter->m_vParentVelocity.x, 20.0f, 1e-3f);

	spNode->SetFlags(0);
	effects.Update(0.1f);
	EXPECT_EQ(pEmitter->m_fDurationTimer, 0.0f);
	EXPECT_EQ(pEmitter->GetEmissionPoint(), Vec3f(3.5f, 0, 3.5f));
	spNode->SetFlags(SG_FLAG_IN_VIEW);
	spNode->m_World.m_mMatrix.SetRow(3, Vec3f(5.5f, 0, 5.5f));
	effects.Update(0.1f);
	EXPECT_GT(pEmitter->m_fDurationTimer, 0.0f);
	EXPECT_EQ(pEmitter->GetSpawnScale(), 1.0f);
}

// Every effect the game ships has a template, and what it names is there:
// attachments are emitters or nested effects, lights have their own
// template, sounds are sounds; a sequence's keyframes name the same kinds.
TEST(GameEffectsContent, TheShippedEffectsNameWhatExists) {
	CPlatform platform(test::SourcePath("/data/db/ios"), test::SourcePath("/data/db/ios"));
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	RegisterGameLightKinds(*spDb);
	spDb->RegisterCreator(&CDBParticleEmitter::s_Creator);
	spDb->GetRoot().SetName("SG", false);
	// The particles' plate and materials are other kinds, not known here.
	for (const char* file : {"particles.hxx", "lights.hxx", "audio.hxx"})
		ASSERT_EQ(spDb->LoadTextInto(file, spDb->GetRoot()), 1) << file;
	I32 reports = -1;
	ASSERT_EQ(spDb->LoadTextInto("fx.hxx", spDb->GetRoot(), &reports), 1);
	EXPECT_EQ(reports, 0);
	const DBRef root = spDb->GetRoot();
	static const String s_strNoType;
	auto expectAttachment = [&](const String& path) {
		if (path.IsEmpty())
			return;
		const DBRef node = root.ResolvePath(path);
		const bool bEmitter = IsKindOf(node.GetNode(), &CDBParticleEmitter::s_ClassDesc);
		const bool bNested = node.GetString("type", s_strNoType) == "fx" && node.FindChild("instance").IsValid();
		EXPECT_TRUE(bEmitter || bNested) << path.GetText();
	};
	auto expectLight = [&](const String& path) {
		if (!path.IsEmpty()) {
			EXPECT_TRUE(root.ResolvePath(path).FindChild("instance").IsValid()) << path.GetText();
		}
	};
	auto expectSound = [&](const String& path) {
		if (!path.IsEmpty() && !(path == "*")) {
			EXPECT_TRUE(root.ResolvePath(path).IsValid()) << path.GetText();
		}
	};
	const DBRef fx = root.ResolvePath("/game.fx");
	ASSERT_GE(fx.GetChildCount(), 4);
	for (I32 i = 0; i < fx.GetChildCount(); ++i) {
		const DBRef definition = fx.GetChild(i);
		SCOPED_TRACE(definition.GetName().GetText());
		CDBGameFX* pTemplate = AsGameFX(definition.FindChild("instance").GetNode());
		ASSERT_NE(pTemplate, nullptr);
		if (auto* pSimple = dynamic_cast<CDBGameFX_Simple*>(pTemplate)) {
			expectAttachment(pSimple->m_strEmit);
			expectAttachment(pSimple->m_strEmit2);
			expectLight(pSimple->m_strLight);
			expectSound(pSimple->m_strSound);
			continue;
		}
		ASSERT_NE(dynamic_cast<CDBGameFX_Sequence*>(pTemplate), nullptr);
		I32 keys = 0;
		while (CDBGameFX_Keyframe* pKey = AsGameFXKeyframe(definition.GetChild(keys).GetNode())) {
			expectAttachment(pKey->m_strEmit);
			expectAttachment(pKey->m_strEmit2);
			expectLight(pKey->m_strLight);
			expectSound(pKey->m_strSound);
			++keys;
		}
		EXPECT_GT(keys, 0);
	}
	// The trail look the soldiers' sets name, and its material.
	const DBRef blade = root.ResolvePath("/swingtrails.swingeffects.blade");
	ASSERT_TRUE(blade.IsValid());
	EXPECT_TRUE(root.ResolvePath("/swingtrails.swingmaterials.swingweapon").IsValid());
	CDBConsole::FreeLexicons();
}

} // namespace
} // namespace vorn
