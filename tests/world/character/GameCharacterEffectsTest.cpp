// The character's per-tick effects on a scripted unit, a puppet of the
// test's own and a few hand-made ground cells (fixture
// levels/character_effects.hxx): swamp sinking, footsteps by the ground
// under the foot, loops and status cues, entity-list cues, muzzle flashes
// and what fog of war silences. Every slot of the fixture is an effect:
// steps land in the world's effects, sustained slots keep an instance.
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"
#include "tests/world/character/ScriptedCharacterUnit.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace vorn;

namespace {

Matrix43 EffectsAt(const Vec3f& position) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, position);
	return m;
}

// A body with two feet, two weapons with their toggles and a muzzle
// ("attack"), which has no place of its own when the definition asks for a
// "plain_attack". The turn value is the test's.
class CEffectsPuppet : public CFXPuppet {
public:
	bool ReadDefinition(const DBRef& definition, CGameWorld* pWorld) override {
		(void)pWorld;
		TSmartPtr<CSGAnimation> spRoot = MakeRef<CSGAnimation>("body");
		auto add = [&](const char* name, const Vec3f& at) {
			TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>(name);
			spNode->SetTransform(EffectsAt(at));
			spRoot->AddChild(spNode);
			return spNode.Get();
		};
		m_pLeftFoot = add("leg_l", Vec3f(-0.2f, 0.0f, 0.0f));
		m_pRightFoot = add("leg_r", Vec3f(0.2f, 0.0f, 0.0f));
		add("weapon_1", Vec3f(0.3f, 1.0f, 0.2f));
		add("weapon_2", Vec3f(-0.3f, 1.0f, 0.2f));
		add("muzzle", Vec3f(0.3f, 1.1f, 0.5f));
		add("muzzle2", Vec3f(-0.3f, 1.1f, 0.5f));
		if (definition.GetBool("plain_attack", false))
			spRoot->AddChild(MakeRef<CSGObject>("attack"));
		else
			add("attack", Vec3f(0.3f, 1.2f, 0.6f));
		m_spModel = spRoot;
		// Not turning until the test says so.
		m_fTurnRate = 0.0f;
		return true;
	}
	void SetTurn(Real rate) { m_fTurnRate = rate; }
	void SetFootsteps(UI32 bits) {
		m_uiFootsteps = bits;
		m_uiPrevFootsteps = 0;
	}
	// The feet and turn the test sets stay: only the model advances.
	void Update(Real dt) override {
		if (m_spModel)
			m_spModel->Update(dt);
	}
};

TSmartPtr<CFXPuppet> MakeEffectsPuppet(const String& type) {
	(void)type;
	return TSmartPtr<CFXPuppet>(new CEffectsPuppet());
}

// The shared scripted unit as these tests start it: 40 hit points, none
// left once dead, and actions that last a second.
class CEffectsUnit : public test::CScriptedCharacterUnit {
public:
	CEffectsUnit() {
		uiMaxHitPoints = 40;
		fHealth = 40.0f;
		fActionDuration = 1.0f;
	}
	Real GetEffectiveHealth() const override { return bDead ? 0.0f : fHealth; }
};

void SetStatuses(TArray<UI32>& list, const std::set<UI32>& statuses) {
	list.RemoveAll();
	for (UI32 status : statuses)
		list.Add(status);
}

struct GameCharacterEffects : ::testing::Test {
	GameCharacterEffects()
		: platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		GetMathDevice()->Seed(11);
		CFXPuppet::SetCreateHook(&MakeEffectsPuppet);
		spDb = test::MakeWorldDatabase();
		// Definitions are found by absolute paths, which need a named root.
		spDb->GetRoot().Rename("SG");
		CGameCharacter::Register(spDb);
		RegisterGameLocatorKinds(*spDb);
		EXPECT_EQ(spDb->LoadTextInto("levels/character_effects.hxx", spDb->GetRoot()), 1);
		level = spDb->GetRoot().FindChild("level");
		spWorld = MakeRef<CGameWorld>();
		EXPECT_TRUE(spWorld->Init(level));
	}
	~GameCharacterEffects() override { CFXPuppet::SetCreateHook(nullptr); }

	// A unit of the definition at the position, not yet spawned.
	CEffectsUnit* Place(const char* name, const Vec3f& position, const char* def = "/defs.walker") {
		TSmartPtr<CEffectsUnit> spUnit(new CEffectsUnit());
		EXPECT_TRUE(test::PlaceCharacterUnit(
			level.FindChild("locators"), spUnit, name, spDb->GetRoot().ResolvePath(def), position));
		return spUnit;
	}
	// The same, and its spawned character.
	CGameCharacter* Spawn(CEffectsUnit*& pUnit, const char* name, const Vec3f& position,
		const char* def = "/defs.walker") {
		pUnit = Place(name, position, def);
		return SpawnLocator(pUnit);
	}
	CGameCharacter* SpawnLocator(db::CDBGameLocator* pLocator) {
		return test::SpawnCharacter(spWorld, pLocator);
	}
	STileCell& Cell(float x, float z) { return spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(x, z)); }
	CEffectsPuppet* Puppet(CGameCharacter* pCharacter) {
		return static_cast<CEffectsPuppet*>(pCharacter->GetPuppet());
	}
	static void PlaceNode(CSGObject* pNode, const Vec3f& at, const Vec3f& forward = Vec3f(0.0f, 0.0f, 1.0f)) {
		Matrix43 m = EffectsAt(at);
		m.SetRow(2, forward);
		pNode->GetSpatial()->SetTransform(m);
	}
	// The tinted effects (footsteps) placed since the world held `before`.
	TArray<const CDBGameFX*> StepsSince(UI32 before) const {
		TArray<const CDBGameFX*> steps;
		const TArray<TSmartPtr<CDBGameFX>>& effects = spWorld->GetEffects().GetRunning();
		for (UI32 i = before; i < effects.GetCount(); ++i)
			if (effects[i]->m_bFireAndForget && !effects[i]->GetFollowObject() && !effects[i]->GetBound())
				steps.Add(effects[i]);
		return steps;
	}

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	DBRef level;
	TSmartPtr<CGameWorld> spWorld;
};

TEST_F(GameCharacterEffects, SwampWaterSinksTheBodyAndDryGroundLiftsIt) {
	Cell(2.5f, 3.5f).m_uiFloorSurface = 9;
	Cell(6.5f, 3.5f).m_uiFloorSurface = 8;
	struct Case {
		const char* name;
		Vec3f at;
		bool bMobile;
		Real expected[3];
	};
	const Case cases[] = {
		{"deep_mobile", Vec3f(2.5f, 0.0f, 3.5f), true, {-0.1f, -0.19f, -0.271f}},
		{"deep_still", Vec3f(2.3f, 0.0f, 3.3f), false, {-0.25f, -0.25f, -0.25f}},
		{"shallow_mobile", Vec3f(6.5f, 0.0f, 3.5f), true, {-0.05f, -0.095f, -0.1355f}},
		{"shallow_still", Vec3f(6.2f, 0.0f, 3.7f), false, {-0.15f, -0.15f, -0.15f}},
		{"dry", Vec3f(10.5f, 0.0f, 3.5f), true, {0.0f, 0.0f, 0.0f}},
	};
	CGameCharacter* pDeep = nullptr;
	for (const Case& c : cases) {
		CEffectsUnit* pUnit = nullptr;
		CGameCharacter* pCharacter = Spawn(pUnit, c.name, c.at);
		ASSERT_NE(pCharacter, nullptr) << c.name;
		pUnit->bMobile = c.bMobile;
		for (int tick = 0; tick < 3; ++tick) {
			pCharacter->UpdateEffects(0.1f);
			EXPECT_NEAR(pCharacter->GetSink(), c.expected[tick], 1e-5f) << c.name << " tick " << tick;
		}
		if (!pDeep)
			pDeep = pCharacter;
	}

	// Back on dry ground the body rises by three tenths of its depth a tick.
	pDeep->SetTransform(EffectsAt(Vec3f(10.5f, 0.0f, 5.5f)));
	Real sink = pDeep->GetSink();
	for (int tick = 0; tick < 3; ++tick) {
		pDeep->UpdateEffects(0.1f);
		sink *= 0.7f;
		EXPECT_NEAR(pDeep->GetSink(), sink, 1e-5f) << tick;
	}
}

TEST_F(GameCharacterEffects, AFootSoundsTheGroundUnderIt) {
	CEffectsUnit* pUnit = nullptr;
	CGameCharacter* pWalker = Spawn(pUnit, "walker", Vec3f(2.5f, 0.0f, 3.5f));
	ASSERT_NE(pWalker, nullptr);
	CEffectsPuppet* pPuppet = Puppet(pWalker);
	STileCell& cell = Cell(2.5f, 3.5f);

	// Heights in 1/256 units; feet in the model, which stands at height 0.
	struct Case {
		const char* what;
		I16 floor;
		I16 block;
		UI8 floorSurface;
		UI8 blockSurface;
		Real leftY;
		Real rightY;
		UI32 bits;
		Real speed;
		const char* effect; // null: no step
		Real atY;
		Real alpha;
	};
	const Case cases[] = {
		{"on grass", 0, 0, 5, 0, 0.05f, 0.05f, 1, 1.0f, "grass", 0.05f, 1.0f},
		{"above the floor: dirt", 0, 0, 5, 0, 0.5f, 0.5f, 1, 1.0f, "dirt", 0.5f, 1.0f},
		{"on a stone block", 0, 256, 5, 3, 1.05f, 1.05f, 2, 0.5f, "stone", 1.05f, 0.25f},
		{"above the block: dirt", 0, 256, 5, 3, 1.5f, 1.5f, 2, 0.5f, "dirt", 1.5f, 0.25f},
		{"block 255 takes the floor", 0, 256, 5, 255, 0.05f, 0.05f, 2, 2.0f, "grass", 0.05f, 1.0f},
		{"block 255 high above the floor", 0, 256, 5, 255, 1.05f, 1.05f, 2, 2.0f, "dirt", 1.05f, 1.0f},
		{"both feet: the right one", 0, 0, 5, 0, 0.5f, 0.05f, 3, 1.0f, "grass", 0.05f, 1.0f},
		{"surface beyond the steps", 0, 0, 12, 0, 0.05f, 0.05f, 1, 1.0f, "dirt", 0.05f, 1.0f},
		{"below the floor, raised to it", 128, 0, 5, 0, 0.2f, 0.2f, 1, 1.0f, "grass", 0.5f, 1.0f},
		{"standing still: silent", 0, 0, 5, 0, 0.05f, 0.05f, 1, 0.0f, "grass", 0.05f, 0.0f},
		{"no foot down", 0, 0, 5, 0, 0.05f, 0.05f, 0, 1.0f, nullptr, 0.0f, 0.0f},
	};
	for (const Case& c : cases) {
		cell.m_iFloorHeight = c.floor;
		cell.m_iBlockHeight = c.block;
		cell.m_uiFloorSurface = c.floorSurface;
		cell.m_uiBlockSurface = c.blockSurface;
		PlaceNode(pPuppet->GetLeftFoot(), Vec3f(-0.2f, c.leftY, 0.0f));
		PlaceNode(pPuppet->GetRightFoot(), Vec3f(0.2f, c.rightY, 0.0f), Vec3f(0.0f, 0.0f, 2.0f));
		pPuppet->SetFootsteps(c.bits);
		pPuppet->m_fMoveSpeed = c.speed;
		const UI32 before = spWorld->GetEffects().GetRunning().GetCount();
		pWalker->UpdateEffects(0.1f);
		const TArray<const CDBGameFX*> steps = StepsSince(before);
		if (!c.effect) {
			EXPECT_EQ(steps.GetCount(), 0u) << c.what;
			continue;
		}
		ASSERT_EQ(steps.GetCount(), 1u) << c.what;
		const CDBGameFX& step = *steps[0];
		EXPECT_STREQ(step.GetDef().GetName().GetText(), c.effect) << c.what;
		EXPECT_FLOAT_EQ(step.GetPosition().x, (c.bits & 2) ? 2.7f : 2.3f) << c.what;
		EXPECT_FLOAT_EQ(step.GetPosition().y, c.atY) << c.what;
		EXPECT_FLOAT_EQ(step.m_cTint.a, c.alpha) << c.what;
		EXPECT_FLOAT_EQ(step.m_cTint.r, 1.0f) << c.what;
		EXPECT_EQ(step.GetOwner(), static_cast<CSGObject*>(pWalker)) << c.what;
		EXPECT_EQ(step.GetFollowObject(), nullptr) << c.what;
		// The right foot's forward row, normalised; the left one's is unit.
		EXPECT_FLOAT_EQ(step.GetDirection().z, 1.0f) << c.what;
	}

	// A foot without a direction of its own steps along the model's forward row.
	Matrix43 turned = EffectsAt(Vec3f(2.5f, 0.0f, 3.5f));
	turned.SetRow(0, Vec3f(0.0f, 0.0f, -1.0f));
	turned.SetRow(2, Vec3f(1.0f, 0.0f, 0.0f));
	pWalker->SetTransform(turned);
	PlaceNode(pPuppet->GetLeftFoot(), Vec3f(0.0f, 0.05f, 0.0f), Vec3f(0.0f, 0.0f, 0.0f));
	pPuppet->SetFootsteps(1);
	const UI32 before = spWorld->GetEffects().GetRunning().GetCount();
	pWalker->UpdateEffects(0.1f);
	const TArray<const CDBGameFX*> steps = StepsSince(before);
	ASSERT_EQ(steps.GetCount(), 1u);
	EXPECT_FLOAT_EQ(steps[0]->GetDirection().x, 1.0f);
	EXPECT_FLOAT_EQ(steps[0]->GetDirection().z, 0.0f);
}

struct GameCharacterEffectLoops : GameCharacterEffects {
	// How many instances of the effect the world's effects have made so far.
	UI32 Made(const char* name) const {
		UI32 count = 0;
		const TArray<TSmartPtr<CDBGameFX>>& instances = spWorld->GetEffects().GetRunning();
		for (UI32 i = 0; i < instances.GetCount(); ++i)
			if (instances[i]->GetDef().GetName() == String(name))
				++count;
		return count;
	}
	static bool Playing(const CGameCharacter* pCharacter, UI32 n) {
		return pCharacter->GetMiscFX(n).spInstance.Get() != nullptr;
	}
};

TEST_F(GameCharacterEffectLoops, TheLoopAndStatusCuesLastAQuarterSecondPastTheirLastTick) {
	CEffectsUnit* pUnit = nullptr;
	CGameCharacter* pWalker = Spawn(pUnit, "walker", Vec3f(2.5f, 0.0f, 3.5f));
	ASSERT_NE(pWalker, nullptr);
	pWalker->UpdateEffects(0.125f);
	ASSERT_TRUE(Playing(pWalker, 2));
	EXPECT_FLOAT_EQ(pWalker->GetMiscFX(2).fSustain, 0.25f);
	EXPECT_EQ(pWalker->GetMiscFX(2).spInstance->GetFollowObject(), static_cast<CSGObject*>(pWalker));

	// Shielded without a shielded loop of its own: the plain loop goes on.
	SetStatuses(pUnit->aBuffs, {0x20002});
	for (int tick = 0; tick < 4; ++tick)
		pWalker->UpdateEffects(0.125f);
	EXPECT_TRUE(Playing(pWalker, 2));
	EXPECT_FALSE(Playing(pWalker, 3));
	EXPECT_EQ(Made("idle"), 1u) << "one instance, kept";

	// Status loops: one slot per debuff, the first buff of three.
	const struct {
		std::set<UI32> buffs;
		std::set<UI32> debuffs;
		std::set<UI32> playing;
	} statuses[] = {
		{{}, {0x10001}, {24}},
		{{}, {0x10008}, {23}},
		{{}, {0x10001, 0x10008}, {23, 24}},
		{{0x20010, 0x20011, 0x20012}, {}, {28}},
		{{0x20011, 0x20012}, {}, {29}},
		{{0x20012}, {}, {30}},
		{{0x20002, 0x2000F}, {0x10002}, {}},
	};
	const UI32 loops[] = {23, 24, 28, 29, 30};
	for (const auto& s : statuses) {
		SetStatuses(pUnit->aBuffs, s.buffs);
		SetStatuses(pUnit->aDebuffs, s.debuffs);
		// Long enough for the previous case's loops to run out.
		pWalker->UpdateEffects(1.0f);
		pWalker->UpdateEffects(0.125f);
		for (UI32 n : loops)
			EXPECT_EQ(Playing(pWalker, n), s.playing.count(n) != 0) << "slot " << n;
	}

	// The loop ends a quarter second after the unit dies; a body plays no more.
	pUnit->bDead = true;
	pWalker->UpdateEffects(0.125f);
	EXPECT_TRUE(Playing(pWalker, 2));
	pWalker->UpdateEffects(0.125f);
	EXPECT_FALSE(Playing(pWalker, 2));
	EXPECT_FALSE(pWalker->GetMiscFX(2).spInstance);
	pWalker->UpdateEffects(0.125f);
	EXPECT_FALSE(Playing(pWalker, 2));
}

TEST_F(GameCharacterEffectLoops, AShieldedLoopReplacesThePlainOneWhenTheSetHasIt) {
	CEffectsUnit* pUnit = Place("operative", Vec3f(2.5f, 0.0f, 3.5f));
	pUnit->bOperative = true;
	pUnit->strGender = "male";
	CGameCharacter* pOperative = SpawnLocator(pUnit);
	ASSERT_NE(pOperative, nullptr);
	pOperative->UpdateEffects(0.125f);
	EXPECT_TRUE(Playing(pOperative, 2));
	SetStatuses(pUnit->aBuffs, {0x20002});
	pOperative->UpdateEffects(0.125f);
	EXPECT_TRUE(Playing(pOperative, 3));
	EXPECT_TRUE(Playing(pOperative, 2)) << "still within its quarter second";
	pOperative->UpdateEffects(0.125f);
	EXPECT_TRUE(Playing(pOperative, 3));
	EXPECT_FALSE(Playing(pOperative, 2));
}

TEST_F(GameCharacterEffectLoops, APendingAttackKeepsOneAimingEffect) {
	CEffectsUnit* pUnit = nullptr;
	CGameCharacter* pWalker = Spawn(pUnit, "walker", Vec3f(2.5f, 0.0f, 3.5f));
	ASSERT_NE(pWalker, nullptr);
	pUnit->uiActionType = IGameCharacterUnit::ACTION_ATTACK_PENDING;
	pUnit->uiActionId = 1;
	pWalker->Tick(0.125f);
	ASSERT_TRUE(Playing(pWalker, 8));
	const CDBGameFX* pAim = pWalker->GetMiscFX(8).spInstance;
	for (int tick = 0; tick < 4; ++tick) {
		pWalker->Tick(0.125f);
		EXPECT_EQ(pWalker->GetMiscFX(8).spInstance.Get(), pAim) << tick;
	}
	EXPECT_EQ(Made("aim"), 1u);

	// The attack no longer pending: gone 0.25 s after its last tick.
	pUnit->uiActionType = 0;
	pWalker->Tick(0.125f);
	EXPECT_TRUE(Playing(pWalker, 8));
	pWalker->Tick(0.125f);
	EXPECT_FALSE(Playing(pWalker, 8));
}

TEST_F(GameCharacterEffectLoops, TheEntityListCuesItsTurns) {
	CEffectsUnit* pUnit = nullptr;
	CGameCharacter* pWalker = Spawn(pUnit, "walker", Vec3f(2.5f, 0.0f, 3.5f));
	ASSERT_NE(pWalker, nullptr);
	const struct {
		UI32 entities;
		UI32 engage;
		UI32 disengage;
	} steps[] = {{0, 0, 0}, {2, 1, 0}, {3, 1, 0}, {0, 1, 1}, {0, 1, 1}, {1, 2, 1}};
	for (const auto& s : steps) {
		pUnit->uiEntities = s.entities;
		pWalker->UpdateEffects(0.125f);
		EXPECT_EQ(Made("engage"), s.engage) << s.entities;
		EXPECT_EQ(Made("disengage"), s.disengage) << s.entities;
	}
	// A cue is fired and forgotten, facing the model's forward row.
	const TArray<TSmartPtr<CDBGameFX>>& instances = spWorld->GetEffects().GetRunning();
	const CDBGameFX* pCue = instances[instances.GetCount() - 1];
	EXPECT_TRUE(pCue->m_bFireAndForget);
	EXPECT_EQ(pCue->GetFollowObject(), static_cast<CSGObject*>(pWalker));
	EXPECT_FLOAT_EQ(pCue->GetPosition().x, 2.5f);
	EXPECT_FLOAT_EQ(pCue->GetDirection().z, 1.0f);
}

TEST_F(GameCharacterEffectLoops, AMuzzleFlashesForItsDurationAfterEachShot) {
	CEffectsUnit* pUnit = nullptr;
	CGameCharacter* pWalker = Spawn(pUnit, "walker", Vec3f(2.5f, 0.0f, 3.5f));
	ASSERT_NE(pWalker, nullptr);
	CEffectsPuppet* pPuppet = Puppet(pWalker);
	CSGObject* pToggle = pWalker->GetAutoAttack(0).pToggle;
	CSGObject* pOther = pWalker->GetAutoAttack(1).pToggle;
	db::CDBGameLight* pLight = pWalker->GetAutoAttack(0).spLight;
	db::CDBGameLight* pOtherLight = pWalker->GetAutoAttack(1).spLight;
	ASSERT_TRUE(pToggle && pOther && pLight && pOtherLight);

	// The other slot's toggle and light are put out every tick; the current
	// one stays dark until a shot.
	SG::Show(pOther);
	pOtherLight->SetOn(true);
	pWalker->UpdateEffects(0.1f);
	EXPECT_TRUE(pOther->IsHidden());
	EXPECT_FALSE(pOtherLight->IsOn());
	EXPECT_TRUE(pToggle->IsHidden());
	EXPECT_FALSE(pLight->IsOn());

	// A new pending attack flashes; the flash lasts its 0.25 s.
	const Real turns[] = {0.0f, 0.031415f, 0.04f};
	for (Real turn : turns) {
		pPuppet->SetTurn(turn);
		pUnit->uiActionType = IGameCharacterUnit::ACTION_ATTACK_PENDING;
		++pUnit->uiActionId;
		pWalker->Tick(0.0f);
		pUnit->uiActionType = 0;
		const bool bShown = turn <= 0.031415f;
		for (int tick = 1; tick <= 3; ++tick) {
			pWalker->UpdateEffects(0.1f);
			const bool bLit = bShown && tick < 3;
			EXPECT_EQ(!pToggle->IsHidden(), bLit) << turn << " tick " << tick;
			EXPECT_EQ(pLight->IsOn(), bLit) << turn << " tick " << tick;
		}
	}
	// Lit, the light is a spot on the muzzle pointing along it.
	pPuppet->SetTurn(0.0f);
	pUnit->uiActionType = IGameCharacterUnit::ACTION_ATTACK_PENDING;
	++pUnit->uiActionId;
	pWalker->Tick(0.0f);
	pWalker->UpdateEffects(0.1f);
	EXPECT_EQ(pLight->m_bSpot, 1);
	EXPECT_FLOAT_EQ(pLight->m_vPosition.x, 2.8f);
	EXPECT_FLOAT_EQ(pLight->m_vPosition.y, 1.2f);
	EXPECT_FLOAT_EQ(pLight->m_vPosition.z, 4.1f);
	EXPECT_FLOAT_EQ(pLight->GetDirection().z, 4.0f);

	// A special attack of the second weapon makes slot 1 current: slot 0 goes dark.
	pUnit->uiActionType = IGameCharacterUnit::ACTION_ABILITY;
	pUnit->strActionAnim = "special_attack2";
	++pUnit->uiActionId;
	pWalker->Tick(0.0f);
	ASSERT_EQ(pWalker->GetWeapon(), 1);
	pWalker->UpdateEffects(0.01f);
	EXPECT_TRUE(pToggle->IsHidden());
	EXPECT_FALSE(pLight->IsOn());

	// Back on slot 0, a dead unit's muzzles are all dark.
	pUnit->uiActionType = 0;
	pUnit->strActionAnim = "";
	pWalker->Tick(0.0f);
	ASSERT_EQ(pWalker->GetWeapon(), 0);
	pUnit->uiActionType = IGameCharacterUnit::ACTION_ATTACK_PENDING;
	++pUnit->uiActionId;
	pWalker->Tick(0.0f);
	pWalker->UpdateEffects(0.01f);
	ASSERT_TRUE(pLight->IsOn());
	pUnit->bDead = true;
	pWalker->UpdateEffects(0.01f);
	EXPECT_TRUE(pToggle->IsHidden());
	EXPECT_FALSE(pLight->IsOn());
}

TEST_F(GameCharacterEffectLoops, AMuzzleWithoutAPlaceLightsAtItsToggle) {
	CEffectsUnit* pUnit = nullptr;
	CGameCharacter* pSentry = Spawn(pUnit, "sentry", Vec3f(2.5f, 0.0f, 3.5f), "/defs.sentry");
	ASSERT_NE(pSentry, nullptr);
	db::CDBGameLight* pLight = pSentry->GetAutoAttack(0).spLight;
	ASSERT_TRUE(pLight);
	pUnit->uiActionType = IGameCharacterUnit::ACTION_ATTACK_PENDING;
	pUnit->uiActionId = 1;
	pSentry->Tick(0.0f);
	pSentry->UpdateEffects(0.1f);
	EXPECT_TRUE(pLight->IsOn());
	EXPECT_EQ(pLight->m_bSpot, 0);
	EXPECT_FLOAT_EQ(pLight->m_vPosition.x, 2.8f);
	EXPECT_FLOAT_EQ(pLight->m_vPosition.y, 1.1f);
	EXPECT_FLOAT_EQ(pLight->m_vPosition.z, 4.0f);
}

TEST_F(GameCharacterEffectLoops, FogSilencesStepsAndStatusesButNotHitsOrDeaths) {
	Cell(2.5f, 3.5f).m_uiFloorSurface = 9;
	CEffectsUnit* pUnit = nullptr;
	CGameCharacter* pEnemy = Spawn(pUnit, "enemy", Vec3f(2.5f, 0.0f, 3.5f));
	ASSERT_NE(pEnemy, nullptr);
	spWorld->SetupFogOfWar(0, 0, 16, 16);
	pUnit->uiEntityFlags = 0;
	pUnit->uiEntities = 1;
	SetStatuses(pUnit->aDebuffs, {0x10001});
	CEffectsPuppet* pPuppet = Puppet(pEnemy);
	PlaceNode(pPuppet->GetLeftFoot(), Vec3f(-0.2f, 0.0f, 0.0f));
	pPuppet->SetFootsteps(1);
	pPuppet->m_fMoveSpeed = 1.0f;
	ASSERT_TRUE(pEnemy->IsHiddenByFog());

	const UI32 before = spWorld->GetEffects().GetRunning().GetCount();
	pEnemy->UpdateEffects(0.125f);
	EXPECT_EQ(StepsSince(before).GetCount(), 0u);
	EXPECT_FALSE(Playing(pEnemy, 24));
	EXPECT_EQ(pEnemy->GetSink(), 0.0f);
	// What comes before the fog test still plays.
	EXPECT_TRUE(Playing(pEnemy, 2));
	EXPECT_EQ(Made("engage"), 1u);

	// Hits and deaths are the messages', not the tick's.
	Notify_Damage hit;
	hit.m_Hit.m_vPosition = Vec3f(2.5f, 1.0f, 3.5f);
	hit.m_bImmune = true;
	pEnemy->OnWorldMessage(hit);
	EXPECT_EQ(Made("shrug"), 1u);
	Notify_Death death;
	pEnemy->OnWorldMessage(death);
	EXPECT_EQ(Made("fall"), 1u);

	// Spotted, it steps, sinks and shows its statuses.
	pUnit->uiEntityFlags = IGameCharacterUnit::ENTITY_SPOTTED;
	pEnemy->UpdateEffects(0.125f);
	EXPECT_EQ(StepsSince(before).GetCount(), 1u);
	EXPECT_TRUE(Playing(pEnemy, 24));
	EXPECT_NEAR(pEnemy->GetSink(), -0.1f, 1e-6f);
}

} // namespace
