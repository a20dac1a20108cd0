// The content's guard (data/db/actors.hxx) on the content's walker: every
// node the definition and its effect set name is found on the model the
// model tool builds, and every link of the set leads to a sound or an effect.
#include "engine/db/DBResource.h"
#include "engine/db/DBKinds.h"
#include "engine/db/Database.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "game/world/puppet/PuppetInputs.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameObjectDef.h"
#include "game/world/GameWorld.h"
#include "tests/platform/TempRoots.h"
#include "tests/TestPaths.h"
#include "tests/world/character/CharacterFixture.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace vorn;

TEST(GuardContent, TheGuardFindsItsNodesOnTheWalkerAndItsSetsLinksResolve) {
	CTempRoots roots;
	CPlatform platform(test::SourcePath("/data/db"), roots.Documents().c_str());
	GetMathDevice()->Seed(7);
	static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterSceneNodeKinds};
	SetDBKindRegistrations(s_apfn, 1);
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	spDb->GetRoot().Rename("SG");
	CGameCharacter::Register(spDb);
	RegisterPuppetInputType(*spDb);
	RegisterGameLocatorKinds(*spDb);
	// The file also holds the mission beacons' definitions.
	RegisterGameObjectDef(*spDb);
	RegisterScenarioNodeKinds(*spDb);
	I32 reports = -1;
	ASSERT_EQ(spDb->LoadTextInto("actors.hxx", spDb->GetRoot(), &reports), 1);
	EXPECT_EQ(reports, 0);
	// The set's shot is one of the game's own sounds (whose mixer kinds this
	// database does not know: only the samples matter here).
	ASSERT_EQ(spDb->LoadTextInto("ios/audio.hxx", spDb->GetRoot()), 1);
	// The trail looks the set names.
	ASSERT_EQ(spDb->LoadTextInto("ios/fx.hxx", spDb->GetRoot()), 1);

	// The walker of the content's objects.bar stands in for the loaded mesh.
	ios::CFileDeviceIOS files(VORN_CONTENT_DIR, roots.Documents().c_str());
	TSmartPtr<CFile> spFile = files.Mount("objects.bar", 0) ? files.OpenStream("models/samples/walker.qdc", 0) : nullptr;
	ASSERT_TRUE(spFile) << "no models/samples/walker.qdc in the content's objects.bar: build the content target";
	CRender render;
	CRender::Install(&render);
	struct SUninstall {
		~SUninstall() { CRender::Install(nullptr); }
	} uninstall;
	CResourceManager manager(nullptr);
	TSmartPtr<CSerializable> spWalker = manager.ReadStream(spFile->GetStream());
	ASSERT_TRUE(spWalker && IsKindOf(spWalker, &CSGObject::s_ClassDesc));
	const DBRef guard = spDb->GetRoot().ResolvePath("/game.actor.guard");
	CDBNode* pMesh = guard.FindChild("scene").GetNode();
	ASSERT_TRUE(pMesh && IsKindOf(pMesh, &CDBResource::s_ClassDesc));
	static_cast<CDBResource*>(pMesh)->SetObject(spWalker);

	const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
	level.GetOrCreateChild("environment");
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	ASSERT_TRUE(spWorld->Init(level));
	TSmartPtr<test::CScriptedCharacterUnit> spUnit(new test::CScriptedCharacterUnit());
	DBRef unit(spUnit.Get());
	unit.SetName("Guard", false);
	ASSERT_TRUE(level.GetOrCreateChild("locators").AddChild(unit, false));
	spUnit->SetDef(guard);
	spWorld->SpawnLocator(spUnit.Get(), false);
	CWorldObject* pObject = spUnit->GetWorldObject();
	ASSERT_TRUE(pObject && IsKindOf(pObject, &CGameCharacter::s_ClassDesc));
	CGameCharacter& character = *static_cast<CGameCharacter*>(pObject);
	CSGObject* pModel = character.GetModel();
	ASSERT_TRUE(pModel);
	ASSERT_NE(pModel, spWalker.Get()) << "each character has its own copy of the mesh";
	EXPECT_FALSE(character.GetPuppet()->IsTank());
	EXPECT_GE(character.GetPuppet()->m_fScale, 0.95f);
	EXPECT_LT(character.GetPuppet()->m_fScale, 1.05f);

	// The rifle shows, its flash waits hidden for a shot, the shot leaves
	// from the muzzle, and the feet are the soles at the legs' ends.
	EXPECT_EQ(character.GetWeaponNode(0), SG::Find(pModel, "weapon_1"));
	ASSERT_TRUE(character.GetWeaponNode(0));
	EXPECT_FALSE(character.GetWeaponNode(0)->IsHidden());
	const SAutoAttackFX& attack = character.GetAutoAttack(0);
	ASSERT_TRUE(attack.pToggle);
	EXPECT_STREQ(attack.pToggle->GetName().GetText(), "muzzle");
	EXPECT_TRUE(attack.pToggle->IsHidden());
	EXPECT_FLOAT_EQ(attack.fDuration, 0.1f);
	EXPECT_EQ(attack.fElapsed, FLT_MAX);
	EXPECT_TRUE(attack.spLight);
	ASSERT_TRUE(character.GetAttackNode(0));
	EXPECT_EQ(SG::Find(attack.pToggle, "attack"), character.GetAttackNode(0));
	EXPECT_EQ(character.GetAttackNode(1), character.GetAttackNode(0));
	EXPECT_EQ(character.GetPuppet()->GetLeftFoot(), SG::Find(pModel, "L_foot"));
	EXPECT_EQ(character.GetPuppet()->GetRightFoot(), SG::Find(pModel, "R_foot"));
	ASSERT_TRUE(character.GetPuppet()->GetLeftFoot() && character.GetPuppet()->GetRightFoot());

	// The head lamp, a spot.
	ASSERT_EQ(character.GetLamps().GetCount(), 1u);
	EXPECT_EQ(character.GetLamps()[0].pNode, SG::Find(pModel, "head"));
	EXPECT_EQ(character.GetLamps()[0].bSpot, 1);

	// The set: every surface steps (grass and water their own sounds), the
	// death anchors on the spine, misc 22 is the one effect.
	for (UI32 s = 0; s < CGameCharacter::STEP_FX_COUNT; ++s) {
		EXPECT_EQ(character.GetStepFX(s).bActive, 1) << s;
		EXPECT_TRUE(character.GetStepFX(s).emitter.IsBound()) << s;
	}
	EXPECT_EQ(character.GetDeathFX(0).bActive, 1);
	EXPECT_EQ(character.GetDeathFX(0).pAttachNode.Get(), SG::Find(pModel, "slimeEmitter"));
	ASSERT_TRUE(character.GetDeathFX(0).pAttachNode.Get());
	for (UI32 n = 0; n < CGameCharacter::MISC_FX_COUNT; ++n) {
		const SCharacterFX& slot = character.GetMiscFX(n);
		const bool bSet = n == 2 || n == 6 || n == 8 || n == 22 || n == 25;
		EXPECT_EQ(slot.bActive != 0, bSet) << n;
		EXPECT_EQ(slot.def.IsValid(), n == 22) << n;
		EXPECT_EQ(slot.emitter.IsBound(), bSet && n != 22) << n;
	}
	CSwingTrailManager* pTrails = spWorld->GetSwingTrails();
	ASSERT_TRUE(pTrails);
	EXPECT_EQ(character.GetLeftTrail(), -1);
	const SSwingTrail* pBlade = pTrails->FindTrail(character.GetRightTrail());
	ASSERT_NE(pBlade, nullptr);
	EXPECT_EQ(pBlade->m_iAnchors, 2) << "the walker's hand_r and blade_tip";
}
