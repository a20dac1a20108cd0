// A character's answers to its unit: damage and death messages, the slot
// effects they play, fog of war, and the tick that mirrors the unit's
// movement, aim, actions and death on the puppet.
#include "tests/world/character/CharacterFixture.h"

#include "engine/world/WorldMessage.h"

#include <cstdio>
#include <set>

using namespace vorn;
using vorn::test::CScriptedCharacterUnit;

namespace {

// The puppet's log lines that start with the word.
std::vector<std::string> PuppetCalls(const CFXPuppet* pPuppet, const char* word) {
	std::vector<std::string> calls;
	const std::string prefix = std::string(word) + " ";
	for (UI32 i = 0; i < pPuppet->GetLog().GetCount(); ++i) {
		const std::string line = pPuppet->GetLog()[i].GetText();
		if (line == word || line.compare(0, prefix.size(), prefix) == 0)
			calls.push_back(line);
	}
	return calls;
}

struct BehaviourDamage : vorn::test::CharacterWorldFixture {
	void Damage(CGameCharacter* pCharacter, UI8 kind, UI8 immune, I32 h, I32 s) {
		Notify_Damage msg;
		msg.m_vHitPosition = kHit;
		msg.m_vHitDirection = kHitDirection;
		msg.m_uiKind = kind;
		msg.m_uiImmune = immune;
		msg.m_iHealthChange = h;
		msg.m_iSecondChange = s;
		pCharacter->OnWorldMessage(msg);
	}

	const Vec3f kHit {3.0f, 1.25f, 4.0f};
	const Vec3f kHitDirection {0.0f, 0.0f, -1.0f};
};

TEST_F(BehaviourDamage, EachHitHealAndImmunityPlaysItsMiscSlot) {
	const struct {
		UI8 kind;
		UI8 immune;
		I32 h;
		I32 s;
		UI32 maxHealth;
		UI32 action;
		const char* effects;
		float hitWeight; // below 0: no hit reaction
	} cases[] = {
		{1, 1, -12, 0, 40, 0, "m22", -1.0f},
		{0, 0, 51, 0, 40, 0, "m18", -1.0f},
		{0, 0, 50, 0, 40, 0, "m17", -1.0f},
		{0, 0, 11, 0, 40, 0, "m17", -1.0f},
		{0, 0, 10, 0, 40, 0, "m16", -1.0f},
		{0, 0, 1, 0, 40, 0, "m16", -1.0f},
		{0, 0, 0, 12, 40, 0, "m20", -1.0f},
		{0, 0, 0, 51, 40, 0, "m21", -1.0f},
		{0, 0, 0, 10, 40, 0, "m19", -1.0f},
		{0, 0, 0, 0, 40, 0, "", -1.0f},
		{0, 0, 0, -7, 40, 0, "", -1.0f},
		{2, 0, -1, 0, 40, 0, "m13", -1.0f},
		{2, 0, -5, 0, 40, 0, "m13", -1.0f},
		{2, 0, -6, 0, 40, 0, "m14", -1.0f},
		{2, 0, -15, 0, 40, 0, "m14", -1.0f},
		{2, 0, -16, 0, 40, 0, "m15", -1.0f},
		{4, 0, -3, 0, 40, 0, "m27", -1.0f},
		{5, 0, -3, 0, 40, 0, "m26", -1.0f},
		{1, 0, -12, 0, 40, 0, "m11", 1.0f},
		{3, 0, -10, 0, 100, 0, "m10", 0.4f},
		{0, 0, -11, 0, 100, 0, "m11", 0.44f},
		{1, 0, -50, 0, 100, 0, "m11", 1.0f},
		{1, 0, -51, 0, 400, 0, "m12", 0.51f},
		{1, 0, -12, 0, 40, 4096, "m11", -1.0f},
		{1, 0, -12, 0, 40, 8192 + 7, "m11", -1.0f},
		{1, 0, -12, 0, 40, 12288, "m11", -1.0f},
		{1, 0, -12, 0, 40, 768, "m11", 1.0f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " immune " << int(c.immune) << " h " << c.h
										  << " s " << c.s << " action " << c.action);
		CScriptedCharacterUnit* pUnit = nullptr;
		CGameCharacter* pCharacter = Spawn(&pUnit);
		ASSERT_NE(pCharacter, nullptr);
		pUnit->uiMaxHitPoints = c.maxHealth;
		pUnit->uiActionType = c.action;
		pCharacter->GetPuppet()->ClearLog();
		Damage(pCharacter, c.kind, c.immune, c.h, c.s);
		EXPECT_EQ(Effects(), c.effects);

		const std::vector<std::string> hits = PuppetCalls(pCharacter->GetPuppet(), "PlayHit");
		if (c.hitWeight < 0.0f) {
			EXPECT_TRUE(hits.empty());
		} else {
			ASSERT_EQ(hits.size(), 1u);
			float x, y, z, dx, dy, dz, weight;
			ASSERT_EQ(std::sscanf(hits[0].c_str(), "PlayHit %g %g %g %g %g %g %g", &x, &y, &z, &dx, &dy, &dz, &weight),
				7);
			EXPECT_FLOAT_EQ(x, kHit.x);
			EXPECT_FLOAT_EQ(y, kHit.y);
			EXPECT_FLOAT_EQ(dz, -1.0f);
			EXPECT_NEAR(weight, c.hitWeight, 1e-5f);
		}
		FlushEffects();
		spWorld->DespawnLocator(pUnit);
		spWorld->Update(0.0f);
	}
}

TEST_F(BehaviourDamage, OnceEffectsAreFiredAndForgottenSustainedOnesKeptByTheSlot) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Spawn(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	const Vec3f centre = pCharacter->GetCenter();
	EXPECT_FLOAT_EQ(centre.x, 2.5f);

	// At the hit, facing the hit direction, attached to the character.
	Damage(pCharacter, 4, 0, -3, 0);
	CDBGameFX* pFire = FindEffect("m27");
	ASSERT_NE(pFire, nullptr);
	EXPECT_TRUE(pFire->IsAutoRelease());
	EXPECT_EQ(pFire->GetAttachedObject(), pCharacter);
	EXPECT_EQ(pFire->GetFollowObject(), nullptr);
	EXPECT_FLOAT_EQ(pFire->GetPosition().z, kHit.z);
	EXPECT_FLOAT_EQ(pFire->GetDirection().z, -1.0f);
	EXPECT_EQ(pCharacter->GetMiscFX(27).spInstance.Get(), nullptr);

	// At the centre, facing the model's forward row.
	Damage(pCharacter, 0, 0, 20, 0);
	CDBGameFX* pHeal = FindEffect("m17");
	ASSERT_NE(pHeal, nullptr);
	EXPECT_FLOAT_EQ(pHeal->GetPosition().x, centre.x);
	EXPECT_FLOAT_EQ(pHeal->GetPosition().z, centre.z);
	EXPECT_FLOAT_EQ(pHeal->GetDirection().z, 1.0f);
	FlushEffects();
	EXPECT_EQ(Effects(), "");

	// Radiation: one instance per slot, following the character, its time
	// the longest asked for.
	Damage(pCharacter, 2, 0, -3, 0);
	const SCharacterFX& slot = pCharacter->GetMiscFX(13);
	ASSERT_TRUE(slot.spInstance);
	CDBGameFX* pRadiation = slot.spInstance;
	EXPECT_FALSE(pRadiation->IsAutoRelease());
	EXPECT_EQ(pRadiation->GetFollowObject(), pCharacter);
	EXPECT_EQ(pRadiation->GetOwner(), pCharacter);
	EXPECT_FLOAT_EQ(pRadiation->GetPosition().y, kHit.y);
	EXPECT_FLOAT_EQ(pRadiation->GetDirection().z, 1.0f);
	EXPECT_FLOAT_EQ(slot.fSustain, 1.0f);
	Damage(pCharacter, 2, 0, -4, 0);
	EXPECT_EQ(slot.spInstance.Get(), pRadiation);
	FlushEffects();
	EXPECT_EQ(Effects(), "m13");
}

TEST_F(BehaviourDamage, DeathPicksAVariantByTheDeathCountAndPlaysItsSlot) {
	const struct {
		I32 count;
		std::set<I32> variants;
	} cases[] = {{0, {0}}, {1, {0}}, {2, {0, 1}}, {3, {0, 1, 2}}, {7, {0, 1, 2}}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.count);
		std::set<I32> seen;
		for (int run = 0; run < 40; ++run) {
			CScriptedCharacterUnit* pUnit = nullptr;
			CGameCharacter* pCharacter = Spawn(&pUnit);
			ASSERT_NE(pCharacter, nullptr);
			CFXPuppet* pPuppet = pCharacter->GetPuppet();
			pPuppet->SetDeathCount(c.count);
			pPuppet->ClearLog();
			Notify_Death death;
			pCharacter->OnWorldMessage(death);

			const std::vector<std::string> deaths = PuppetCalls(pPuppet, "StartDeath");
			ASSERT_EQ(deaths.size(), 1u);
			float dx, dy, dz;
			int variant, instant;
			ASSERT_EQ(std::sscanf(deaths[0].c_str(), "StartDeath %g %g %g %d %d", &dx, &dy, &dz, &variant, &instant), 5);
			EXPECT_FLOAT_EQ(dz, -1.0f);
			EXPECT_EQ(instant, 0);
			EXPECT_TRUE(pPuppet->IsDead());
			seen.insert(variant);

			// The variant's slot, at the centre, on its node, forgotten by the slot.
			char name[8];
			std::snprintf(name, sizeof name, "d%d", variant);
			EXPECT_EQ(Effects(), name);
			CDBGameFX* pEffect = FindEffect(name);
			ASSERT_NE(pEffect, nullptr);
			EXPECT_TRUE(pEffect->IsAutoRelease());
			EXPECT_EQ(pEffect->GetFollowObject(), pCharacter);
			EXPECT_EQ(pEffect->GetOwner(), pCharacter);
			EXPECT_EQ(pEffect->GetAttachNode(), pCharacter->GetDeathFX(variant).pAttachNode.Get());
			EXPECT_STREQ(pEffect->GetAttachNode()->GetName().GetText(), variant == 0 ? "slimeEmitter" : "head");
			EXPECT_FLOAT_EQ(pEffect->GetPosition().x, 2.5f);
			EXPECT_EQ(pCharacter->GetDeathFX(variant).spInstance.Get(), nullptr);
			FlushEffects();
			spWorld->DespawnLocator(pUnit);
			spWorld->Update(0.0f);
		}
		EXPECT_EQ(seen, c.variants);
	}
}

TEST_F(BehaviourDamage, OtherMessagesReachTheBaseAndNothingWithoutAUnit) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Spawn(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	WMsg_Spawn spawn;
	spawn.m_locator.Get().m_strName = "renamed";
	pCharacter->OnWorldMessage(spawn);
	EXPECT_STREQ(pCharacter->GetName().GetText(), "renamed");

	// A character never spawned has no unit: neither the messages nor the
	// base handler do anything.
	CGameCharacter loose;
	loose.SetName("loose");
	spawn.m_locator.Get().m_strName = "other";
	loose.OnWorldMessage(spawn);
	EXPECT_STREQ(loose.GetName().GetText(), "loose");
	Damage(&loose, 1, 0, -30, 0);
	Notify_Death death;
	loose.OnWorldMessage(death);
	EXPECT_EQ(Effects(), "");
}

TEST_F(BehaviourDamage, FogHidesOnlyALiveUnspottedUnitOnceTheFogIsReady) {
	const struct {
		bool bFog;
		bool bReady;
		bool bDead;
		UI32 flags;
		bool bHidden;
	} cases[] = {{true, true, false, 0, true}, {true, true, false, 4, false}, {true, true, false, 3, true},
		{true, true, true, 0, false}, {true, false, false, 0, false}, {false, true, false, 0, false}};
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Spawn(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	EXPECT_FALSE(pCharacter->IsHiddenByFog());
	for (const auto& c : cases) {
		SCOPED_TRACE(::testing::Message() << c.bFog << c.bReady << c.bDead << c.flags);
		CScriptedCharacterUnit* pOther = nullptr;
		CGameCharacter* pHidden = nullptr;
		// Readiness comes with the fog's set-up and is never taken back.
		spWorld = MakeRef<CGameWorld>();
		ASSERT_TRUE(spWorld->Init(level));
		if (c.bReady)
			spWorld->SetupFogOfWar(0, 0, 16, 16);
		spWorld->SetFogOfWar(c.bFog);
		pHidden = Spawn(&pOther);
		ASSERT_NE(pHidden, nullptr);
		pOther->bDead = c.bDead;
		pOther->uiEntityFlags = c.flags;
		EXPECT_EQ(pHidden->IsHiddenByFog(), c.bHidden);
	}
}

} // namespace
