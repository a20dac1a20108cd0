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
	// The trailing blank keeps a word from matching a longer command that merely begins with it;
	// the comparison with the bare word below catches commands logged without arguments.
	const std::string prefix = std::string(word) + " ";
	for (UI32 i = 0; i < pPuppet->GetLog().GetCount(); ++i) {
		const std::string line = pPuppet->GetLog()[i].GetText();
		if (line == word || line.compare(0, prefix.size(), prefix) == 0)
			calls.push_back(line);
	}
	return calls;
}

// Builds a damage message and hands it straight to the character, past the world's own delivery,
// so each test decides when the message arrives and can inspect the effects right after it.
struct BehaviourDamage : vorn::test::CharacterWorldFixture {
	void Damage(CGameCharacter* pCharacter, UI8 kind, UI8 immune, I32 h, I32 s) {
		Notify_Damage msg;
		msg.m_Hit.m_vPosition = kHit;
		msg.m_Hit.m_vDirection = kHitDirection;
		msg.m_Hit.m_iType = kind;
		msg.m_bImmune = immune != 0;
		// Signed: below zero is damage, above zero a heal. The spare amount counts separately and
		// is what selects a slot when this one is 0.
		msg.m_iNetChange = h;
		msg.m_iSpare = s;
		pCharacter->OnWorldMessage(msg);
	}

	// Differs in x and z from the spawn point (2.5, 0, 3.5), so an effect placed at the hit can't
	// be mistaken for one placed at the character's centre.
	const Vec3f kHit {3.0f, 1.25f, 4.0f};
	// Points against the +z that a spawned character faces; the sign of an effect's z direction
	// therefore tells whether it took the hit's direction or the model's.
	const Vec3f kHitDirection {0.0f, 0.0f, -1.0f};
};

TEST_F(BehaviourDamage, EachHitHealAndImmunityPlaysItsMiscSlot) {
	const struct {
		// The kind picks the row of slots for damage and the amount picks the tier. Kind 2 changes
		// slot after 5 and after 15 points, kinds 4 and 5 have one slot each, and kinds 0, 1 and 3
		// change after 10 and after 50. With immunity set, m22 plays although the amount is -12.
		UI8 kind;
		UI8 immune;
		// Heals are tiered like ordinary damage: 10 still gives m16, 11 gives m17, 50 still m17
		// and 51 gives m18. The spare amount climbs through m19, m20 and m21, and zero or less of
		// it plays nothing.
		I32 h;
		I32 s;
		// The expected reaction weights are four times the damage over this maximum, capped at 1:
		// 11 of 100 gives 0.44, 51 of 400 gives 0.51, and 12 of 40 would be 1.2 and becomes 1.
		UI32 maxHealth;
		// Actions with the 4096 or 8192 bit suppress the hit reaction, whatever their low bits
		// (8192 + 7), while the damage effect still plays. Action 768 leaves the reaction in
		// place.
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
		// Cleared after the spawn, so that the reactions counted below come from this one message.
		pCharacter->GetPuppet()->ClearLog();
		Damage(pCharacter, c.kind, c.immune, c.h, c.s);
		EXPECT_EQ(Effects(), c.effects);

		const std::vector<std::string> hits = PuppetCalls(pCharacter->GetPuppet(), "PlayHitReaction");
		if (c.hitWeight < 0.0f) {
			EXPECT_TRUE(hits.empty());
		} else {
			ASSERT_EQ(hits.size(), 1u);
			float dx, dy, dz, weight;
			// All four numbers have to be read before any is compared; with fewer conversions some
			// of the variables would hold no value.
			ASSERT_EQ(std::sscanf(hits[0].c_str(), "PlayHitReaction %g %g %g %g", &dx, &dy, &dz, &weight), 4);
			EXPECT_FLOAT_EQ(dz, -1.0f);
			EXPECT_NEAR(weight, c.hitWeight, 1e-5f);
		}
		// The character goes before the flush. A sustained effect such as m13 is also held by its
		// slot, and FlushEffects removes only fire-and-forget instances and those with a single
		// reference left. Effects() lists the whole world, so a leftover would appear in the next
		// case's result.
		spWorld->DespawnLocator(pUnit);
		spWorld->Update(0.0f);
		FlushEffects();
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
	EXPECT_TRUE(pFire->m_bFireAndForget);
	EXPECT_EQ(pFire->GetFollowObject(), pCharacter);
	EXPECT_FLOAT_EQ(pFire->GetPosition().z, kHit.z);
	EXPECT_FLOAT_EQ(pFire->GetDirection().z, -1.0f);
	// The slot holds no reference to a once-only effect, so a later hit of the same kind has no
	// instance to prolong and the flush below can take it.
	EXPECT_EQ(pCharacter->GetMiscFX(27).spInstance.Get(), nullptr);

	// At the centre, facing the model's forward row.
	Damage(pCharacter, 0, 0, 20, 0);
	CDBGameFX* pHeal = FindEffect("m17");
	ASSERT_NE(pHeal, nullptr);
	EXPECT_FLOAT_EQ(pHeal->GetPosition().x, centre.x);
	EXPECT_FLOAT_EQ(pHeal->GetPosition().z, centre.z);
	// The model faces +z while the hit direction is -z, so 1 here shows that a heal ignores the
	// direction carried by the message.
	EXPECT_FLOAT_EQ(pHeal->GetDirection().z, 1.0f);
	FlushEffects();
	EXPECT_EQ(Effects(), "");

	// Radiation: one instance per slot, following the character, its time
	// the longest asked for.
	Damage(pCharacter, 2, 0, -3, 0);
	// Kept as a reference, so the checks after the second hit see the slot's current state and not
	// a copy from the first.
	const SCharacterFX& slot = pCharacter->GetMiscFX(13);
	ASSERT_TRUE(slot.spInstance);
	CDBGameFX* pRadiation = slot.spInstance;
	EXPECT_FALSE(pRadiation->m_bFireAndForget);
	EXPECT_EQ(pRadiation->GetFollowObject(), pCharacter);
	EXPECT_EQ(pRadiation->GetOwner(), pCharacter);
	EXPECT_FLOAT_EQ(pRadiation->GetPosition().y, kHit.y);
	EXPECT_FLOAT_EQ(pRadiation->GetDirection().z, 1.0f);
	EXPECT_FLOAT_EQ(slot.fSustain, 1.0f);
	// Four points fall in the same tier as three, hence the same slot 13: the running instance has
	// to be kept, not replaced by a second one.
	Damage(pCharacter, 2, 0, -4, 0);
	EXPECT_EQ(slot.spInstance.Get(), pRadiation);
	// The slot's own reference saves the radiation effect here; it is neither fire-and-forget nor
	// held by the world alone.
	FlushEffects();
	EXPECT_EQ(Effects(), "m13");
}

TEST_F(BehaviourDamage, DeathPicksAVariantByTheDeathCountAndPlaysItsSlot) {
	const struct {
		// SetDeathCount stores count - 1 as the maximum of the death_type input. A count of 0 thus
		// gives a maximum of -1 and must still end in variant 0, and 7 must not reach beyond
		// variant 2, the last one expected.
		I32 count;
		std::set<I32> variants;
	} cases[] = {{0, {0}}, {1, {0}}, {2, {0, 1}}, {3, {0, 1, 2}}, {7, {0, 1, 2}}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.count);
		std::set<I32> seen;
		// Repeated because one death shows one variant only. If three variants come up equally
		// often, 40 runs miss one of them about three times in ten million.
		for (int run = 0; run < 40; ++run) {
			CScriptedCharacterUnit* pUnit = nullptr;
			CGameCharacter* pCharacter = Spawn(&pUnit);
			ASSERT_NE(pCharacter, nullptr);
			auto* pPuppet = static_cast<test::CNamedNodesPuppet*>(pCharacter->GetPuppet());
			// Set before the message, since the variant is chosen while the death is handled.
			pPuppet->SetDeathCount(c.count);
			pPuppet->ClearLog();
			Notify_Death death;
			pCharacter->OnWorldMessage(death);

			const std::vector<std::string> deaths = PuppetCalls(pPuppet, "Die");
			ASSERT_EQ(deaths.size(), 1u);
			float dx, dy, dz;
			int variant, instant;
			ASSERT_EQ(std::sscanf(deaths[0].c_str(), "Die %g %g %g %d %d", &dx, &dy, &dz, &variant, &instant), 5);
			// The body falls against its forward row, +z after the spawn, so the logged direction
			// is -z.
			EXPECT_FLOAT_EQ(dz, -1.0f);
			// A death told by message plays its animation; lying down at once is tested in
			// BehaviourTick, where a tick of no time finds the unit dead.
			EXPECT_EQ(instant, 0);
			EXPECT_TRUE(pPuppet->IsDead());
			seen.insert(variant);

			// The variant's slot, at the centre, on its node, forgotten by the slot.
			char name[8];
			std::snprintf(name, sizeof name, "d%d", variant);
			EXPECT_EQ(Effects(), name);
			CDBGameFX* pEffect = FindEffect(name);
			ASSERT_NE(pEffect, nullptr);
			EXPECT_TRUE(pEffect->m_bFireAndForget);
			EXPECT_EQ(pEffect->GetFollowObject(), pCharacter);
			EXPECT_EQ(pEffect->GetOwner(), pCharacter);
			// The effect is bound to the node stored in the variant's slot. The name check that
			// follows pins which node that is: slimeEmitter for variant 0, head for the others.
			EXPECT_EQ(pEffect->GetBound(), pCharacter->GetDeathFX(variant).pAttachNode.Get());
			EXPECT_STREQ(pEffect->GetBound()->GetName().GetText(), variant == 0 ? "slimeEmitter" : "head");
			EXPECT_FLOAT_EQ(pEffect->GetPosition().x, 2.5f);
			EXPECT_EQ(pCharacter->GetDeathFX(variant).spInstance.Get(), nullptr);
			// Flushing before the despawn is enough here, because death effects are
			// fire-and-forget and no slot holds them.
			FlushEffects();
			spWorld->DespawnLocator(pUnit);
			spWorld->Update(0.0f);
		}
		// Equality of the sets checks both directions: each allowed variant came up at least once,
		// and none outside the list did.
		EXPECT_EQ(seen, c.variants);
	}
}

TEST_F(BehaviourDamage, OtherMessagesReachTheBaseAndNothingWithoutAUnit) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Spawn(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	WMsg_Spawn spawn;
	spawn.m_locator.Get().m_strName = "renamed";
	// The spawn message is no business of the damage and death handling; the changed name is the
	// visible sign that the base handler received it.
	pCharacter->OnWorldMessage(spawn);
	EXPECT_STREQ(pCharacter->GetName().GetText(), "renamed");

	// A character never spawned has no unit: neither the messages nor the
	// base handler do anything.
	CGameCharacter loose;
	loose.SetName("loose");
	spawn.m_locator.Get().m_strName = "other";
	loose.OnWorldMessage(spawn);
	EXPECT_STREQ(loose.GetName().GetText(), "loose");
	// Thirty points of kind 1 would play m11 on a character with a unit, so the empty effect list
	// below means the message was dropped.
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
		// Only the bit of value 4 counts as spotted: flags 3 set both lower bits and the unit
		// stays hidden.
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
		// Comes after the set-up because a world whose fog was only set up already hides units, as
		// the far-unit test below relies on. The last case needs the fog ready but switched off.
		spWorld->SetFogOfWar(c.bFog);
		pHidden = Spawn(&pOther);
		ASSERT_NE(pHidden, nullptr);
		// Changed after the spawn, so the answer has to follow the unit's present state and not
		// what it was when the character was made.
		pOther->bDead = c.bDead;
		pOther->uiEntityFlags = c.flags;
		EXPECT_EQ(pHidden->IsHiddenByFog(), c.bHidden);
	}
}


// A transform at the position facing the horizontal direction.
Matrix43 Facing(const Vec3f& forward, const Vec3f& position) {
	Matrix43 m = Matrix43::Identity();
	// The right row is up cross forward, which keeps the rows perpendicular; row 1 stays the
	// identity's (0, 1, 0). Facing +x, (1, 0, 0), gives right (0, 0, -1), and facing +z gives the
	// identity back. The forward vector must be horizontal and of length 1.
	m.SetRow(0, Vec3f(forward.z, 0.0f, -forward.x));
	m.SetRow(2, forward);
	m.SetRow(3, position);
	return m;
}

struct BehaviourTick : vorn::test::CharacterWorldFixture {
	// A spawned character on a fresh unit, its puppet's log cleared.
	CGameCharacter* Make(CScriptedCharacterUnit** ppUnit, const char* def = "/defs.walker") {
		CGameCharacter* pCharacter = Spawn(ppUnit, Vec3f(2.5f, 0.0f, 3.5f), def);
		// An EXPECT, because a gtest ASSERT can't be used in a function that returns a value.
		// Callers therefore assert on the returned pointer themselves before using it.
		EXPECT_NE(pCharacter, nullptr);
		if (pCharacter)
			pCharacter->GetPuppet()->ClearLog();
		return pCharacter;
	}
	static test::CNamedNodesPuppet* Puppet(CGameCharacter* pCharacter) {
		// The cast holds because the fixture's create hook makes each puppet a CNamedNodesPuppet.
		return static_cast<test::CNamedNodesPuppet*>(pCharacter->GetPuppet());
	}
	static size_t Calls(CGameCharacter* pCharacter, const char* word) {
		return PuppetCalls(pCharacter->GetPuppet(), word).size();
	}
	static std::string Last(CGameCharacter* pCharacter, const char* word) {
		const std::vector<std::string> calls = PuppetCalls(pCharacter->GetPuppet(), word);
		// An empty string means the command was not logged, which lets a table write "" for "no
		// such call".
		return calls.empty() ? std::string() : calls.back();
	}
	static Matrix43 ModelMatrix(CGameCharacter* pCharacter) { return pCharacter->GetSpatial()->GetTransform(); }
};

TEST_F(BehaviourTick, APendingAttackStartsOnceAndPinsAnNpcButNotAnOperative) {
	// The unit has a velocity in all three cases, so what decides is who it is and what it may do:
	// only an NPC that can't attack while moving is stopped. An operative walks on even without
	// the attack-while-moving flag.
	const struct {
		bool bOperative;
		bool bAttackWhileMoving;
		bool bPinned;
	} cases[] = {{false, false, true}, {false, true, false}, {true, false, false}};
	for (const auto& c : cases) {
		SCOPED_TRACE(::testing::Message() << c.bOperative << c.bAttackWhileMoving);
		CScriptedCharacterUnit* pUnit = nullptr;
		CGameCharacter* pCharacter = Make(&pUnit);
		ASSERT_NE(pCharacter, nullptr);
		pUnit->bOperative = c.bOperative;
		pUnit->bAttackWhileMoving = c.bAttackWhileMoving;
		pUnit->vVelocity = Vec3f(0.0f, 0.0f, 2.0f);
		pUnit->uiActionType = 256;
		pUnit->uiActionId = 5;
		pUnit->fActionTime = 0.25f;
		pUnit->fActionDuration = 1.0f;
		// FLT_MAX is the value of a muzzle that isn't flashing; a flash that has just started
		// shows as 0.
		EXPECT_EQ(pCharacter->GetAutoAttack(0).fElapsed, FLT_MAX);

		pCharacter->Tick(0.0f);
		EXPECT_EQ(pCharacter->GetLastActionId(), 5);
		EXPECT_EQ(Calls(pCharacter, "Attack"), 1u);
		// The pending effect runs, held by its slot, and the muzzle flashes
		// unless the body walks (walking puts the flash out).
		CDBGameFX* pPending = pCharacter->GetMiscFX(8).spInstance;
		ASSERT_NE(pPending, nullptr);
		EXPECT_STREQ(pPending->GetDef().GetName().GetText(), "m8");
		// The sustain equals the unit's action time of 0.25, not the 0.75 that remains of its
		// duration.
		EXPECT_FLOAT_EQ(pCharacter->GetMiscFX(8).fSustain, 0.25f);
		EXPECT_EQ(pCharacter->GetAutoAttack(0).fElapsed, c.bPinned ? 0.0f : FLT_MAX);
		EXPECT_EQ(Calls(pCharacter, "Move"), c.bPinned ? 0u : 1u);
		EXPECT_EQ(Calls(pCharacter, "StopMoving"), c.bPinned ? 1u : 0u);

		// The same action again: no new start; the position still follows.
		pUnit->Matrix().SetRow(3, Vec3f(3.5f, 0.0f, 3.5f));
		pCharacter->Tick(0.1f);
		// A start is recognised by the action id, not by the type, so ticking on with id 5 adds no
		// second Attack.
		EXPECT_EQ(Calls(pCharacter, "Attack"), 1u);
		EXPECT_EQ(pCharacter->GetMiscFX(8).spInstance.Get(), pPending);
		EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).x, 3.5f);

		// A new id restarts the pending effect with a new instance.
		pUnit->uiActionId = 6;
		pCharacter->Tick(0.1f);
		EXPECT_EQ(Calls(pCharacter, "Attack"), 2u);
		ASSERT_NE(pCharacter->GetMiscFX(8).spInstance.Get(), nullptr);
		EXPECT_NE(pCharacter->GetMiscFX(8).spInstance.Get(), pPending);
	}
}

TEST_F(BehaviourTick, AFiredAttackPlaysTheAlternateEffectForTheAlternateHand) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Make(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	CFXPuppet* pPuppet = pCharacter->GetPuppet();
	pUnit->uiActionType = 768;
	pUnit->uiActionId = 1;
	pCharacter->Tick(0.1f);
	EXPECT_EQ(Effects(), "m6");
	EXPECT_EQ(Calls(pCharacter, "Attack"), 1u);
	EXPECT_EQ(pCharacter->GetAutoAttack(0).fElapsed, 0.0f);
	FlushEffects();

	// Alternating: the next hand decides, and each shot switches it.
	pPuppet->m_bAlternatingAttacks = true;
	// With the toggle set the next shot belongs to the alternate hand, so the first effect is m7.
	// Each shot flips it, which gives m7, m6, m7.
	pPuppet->m_bAttackToggle = true;
	const char* expected[] = {"m7", "m6", "m7"};
	for (UI32 shot = 0; shot < 3; ++shot) {
		// Ids 2, 3 and 4 are each new to the character. Without a fresh id the tick would take the
		// shot for the one already played, as the second tick of each round shows.
		pUnit->uiActionId = 2 + shot;
		pCharacter->Tick(0.1f);
		EXPECT_EQ(Effects(), expected[shot]) << shot;
		FlushEffects();
		pCharacter->Tick(0.1f);
		EXPECT_EQ(Effects(), "") << shot;
	}
	// One shot before the alternation and three during it; the repeated ticks added none.
	EXPECT_EQ(Calls(pCharacter, "Attack"), 4u);

	// With only the pending effect configured, its start was the shot.
	CScriptedCharacterUnit* pPender = nullptr;
	CGameCharacter* pPending = Make(&pPender, "/defs.pender");
	ASSERT_NE(pPending, nullptr);
	// This unit goes straight to 768 without a 256 phase before it, so the pending effect was not
	// started and no Attack may be logged.
	pPender->uiActionType = 768;
	pPender->uiActionId = 1;
	pPending->Tick(0.1f);
	EXPECT_EQ(Calls(pPending, "Attack"), 0u);
	EXPECT_EQ(pPending->GetAutoAttack(0).fElapsed, FLT_MAX);
}

TEST_F(BehaviourTick, AbilityNamesChooseSpecialAttackOrAction) {
	const struct {
		// The name counts as a special attack when it begins with the full "special_attack"; one
		// letter less, "special_attac", is played as an ordinary action. The ending picks the
		// weapon: "2" arms slot 1, while "_left" stays with slot 0.
		const char* anim;
		I32 weapon;
		const char* effects;
		size_t shots;
		const char* action;
	} cases[] = {
		{"special_attack2", 1, "m9", 2, ""},
		{"special_attack_left", 0, "m9", 2, ""},
		{"special_attac", 0, "", 0, "PlayAction special_attac"},
		{"roar", 0, "", 0, "PlayAction roar"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.anim);
		CScriptedCharacterUnit* pUnit = nullptr;
		CGameCharacter* pCharacter = Make(&pUnit);
		ASSERT_NE(pCharacter, nullptr);
		CScriptedCharacterUnit* pVictim = nullptr;
		ASSERT_NE(Spawn(&pVictim, Vec3f(6.5f, 0.0f, 3.5f)), nullptr);
		pUnit->pTarget = pVictim;
		// One unit above the ground on purpose for the aim check below, whose y has to come out as
		// 0.
		pUnit->vTargetPosition = Vec3f(6.5f, 1.0f, 3.5f);
		pUnit->vVelocity = Vec3f(1.0f, 0.0f, 0.0f);
		pUnit->uiActionType = 512;
		pUnit->uiActionId = 9;
		pUnit->strActionAnim = c.anim;
		pCharacter->Tick(0.1f);
		EXPECT_EQ(pCharacter->GetWeapon(), c.weapon);
		// Exactly one of the two weapon nodes is visible at a time, the one of the current slot.
		EXPECT_EQ(pCharacter->GetWeaponNode(0)->IsHidden(), c.weapon != 0);
		EXPECT_EQ(pCharacter->GetWeaponNode(1)->IsHidden(), c.weapon != 1);
		EXPECT_EQ(Effects(), c.effects);
		EXPECT_EQ(Calls(pCharacter, "Attack"), c.shots);
		EXPECT_EQ(Last(pCharacter, "PlayAction"), c.action);
		// Both aim at the target, height ignored.
		EXPECT_EQ(Last(pCharacter, "Aim"), "Aim 0.998307 0 0 1");
		EXPECT_EQ(Calls(pCharacter, "StopAiming"), 0u);
		// An ordinary ability holds the body; a special attack walks.
		EXPECT_EQ(Calls(pCharacter, "Move"), c.action[0] ? 0u : 1u);
		FlushEffects();
		// The slot lasts for the action's tick only.
		pUnit->uiActionType = 0;
		pUnit->strActionAnim = "";
		pCharacter->Tick(0.1f);
		EXPECT_EQ(pCharacter->GetWeapon(), 0);
		EXPECT_FALSE(pCharacter->GetWeaponNode(0)->IsHidden());
		EXPECT_TRUE(pCharacter->GetWeaponNode(1)->IsHidden());
	}
}

TEST_F(BehaviourTick, HatchingHoldsTheBodyAndPlaysItsEffectAndAction) {
	const struct {
		// The 4096 bit wins when both bits are set, and low bits are ignored: 12288 + 0x42
		// contains 4096 and 8192 and still plays HATCH with m0.
		UI32 type;
		const char* effects;
		const char* action;
	} cases[] = {{4096, "m0", "PlayAction HATCH"}, {8192, "m1", "PlayAction HATCH_VENT"},
		{12288 + 0x42, "m0", "PlayAction HATCH"}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.type);
		CScriptedCharacterUnit* pUnit = nullptr;
		CGameCharacter* pCharacter = Make(&pUnit);
		ASSERT_NE(pCharacter, nullptr);
		CScriptedCharacterUnit* pVictim = nullptr;
		ASSERT_NE(Spawn(&pVictim, Vec3f(6.5f, 0.0f, 3.5f)), nullptr);
		// Target, attack timer and velocity are all set so that the body would aim and walk if it
		// weren't hatching; without them the zero counts of Move and Aim below would prove
		// nothing.
		pUnit->pTarget = pVictim;
		pUnit->vTargetPosition = Vec3f(6.5f, 0.0f, 3.5f);
		pUnit->fAttackTimer = 1.0f;
		pUnit->vVelocity = Vec3f(0.0f, 0.0f, 3.0f);
		pUnit->uiActionType = c.type;
		pUnit->uiActionId = 3;
		// Three ticks with one action id: effect and action must start once, whereas the body is
		// told to stop on each tick.
		for (int tick = 0; tick < 3; ++tick)
			pCharacter->Tick(0.1f);
		EXPECT_EQ(Effects(), c.effects);
		EXPECT_EQ(Last(pCharacter, "PlayAction"), c.action);
		EXPECT_EQ(Calls(pCharacter, "PlayAction"), 1u);
		EXPECT_EQ(Calls(pCharacter, "Move"), 0u);
		EXPECT_EQ(Calls(pCharacter, "StopMoving"), 3u);
		EXPECT_EQ(Calls(pCharacter, "Aim"), 0u);
		EXPECT_EQ(Calls(pCharacter, "StopActions"), 0u);
		FlushEffects();
	}
}

TEST_F(BehaviourTick, StunAndFreezeStopTheAnimationButNotThePosition) {
	const struct {
		// The values 0x10002 and 0x10008 stop the animation, 0x10001 does not, and 0 stands for a
		// unit without any debuff.
		UI32 debuff;
		bool bFrozen;
	} cases[] = {{0x10002, true}, {0x10008, true}, {0x10001, false}, {0, false}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.debuff);
		CScriptedCharacterUnit* pUnit = nullptr;
		CGameCharacter* pCharacter = Make(&pUnit);
		ASSERT_NE(pCharacter, nullptr);
		if (c.debuff)
			pUnit->aDebuffs.Add(c.debuff);
		// Compared as a difference, so updates made before this point don't count.
		const UI32 before = Puppet(pCharacter)->uiUpdates;
		pUnit->Matrix().SetRow(3, Vec3f(4.0f, 0.0f, 1.0f));
		pCharacter->Tick(0.1f);
		EXPECT_EQ(Puppet(pCharacter)->uiUpdates - before, c.bFrozen ? 0u : 1u);
		EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).x, 4.0f);
		EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).z, 1.0f);
		// The moved model has to be marked for the next transform pass even while its animation
		// stands still.
		EXPECT_TRUE(pCharacter->GetSpatial()->IsDirty());
	}
}

TEST_F(BehaviourTick, AStandingBodyTurnsToItsUnitUnlessAlignedOrAttacking) {
	const struct {
		// The model faces +z, so the dot product is simply the z of this vector, and the x is
		// computed to keep its length at 1. At 0.9995 the unit is about 1.8 degrees off and the
		// body stays; at 0.998, about 3.6 degrees, it turns.
		Vec3f forward;
		// Above zero the unit is attacking, and then even a quarter turn is left alone.
		Real attackTimer;
		bool bTurns;
	} cases[] = {
		{Vec3f(0.0f, 0.0f, 1.0f), 0.0f, false},
		// A dot product of 0.9995: still aligned.
		{Vec3f(std::sqrt(1.0f - 0.9995f * 0.9995f), 0.0f, 0.9995f), 0.0f, false},
		{Vec3f(std::sqrt(1.0f - 0.998f * 0.998f), 0.0f, 0.998f), 0.0f, true},
		{Vec3f(1.0f, 0.0f, 0.0f), 0.0f, true},
		{Vec3f(1.0f, 0.0f, 0.0f), 0.5f, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(::testing::Message() << c.forward.x << " " << c.attackTimer);
		CScriptedCharacterUnit* pUnit = nullptr;
		CGameCharacter* pCharacter = Make(&pUnit);
		ASSERT_NE(pCharacter, nullptr);
		pUnit->Matrix() = Facing(c.forward, pUnit->ConstMatrix().Row(3));
		pUnit->fAttackTimer = c.attackTimer;
		pCharacter->Tick(0.1f);
		EXPECT_EQ(Calls(pCharacter, "TurnTowards"), c.bTurns ? 1u : 0u);
		EXPECT_EQ(Calls(pCharacter, "StopMoving"), 1u);
		// Turning is the puppet's: the model keeps its own rows.
		EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(2).z, 1.0f);
	}
}

TEST_F(BehaviourTick, AttackingAimsAtTheTargetFromTheMuzzle) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Make(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	CScriptedCharacterUnit* pVictim = nullptr;
	ASSERT_NE(Spawn(&pVictim, Vec3f(2.5f, 0.0f, 9.5f)), nullptr);
	pUnit->pTarget = pVictim;
	pUnit->vTargetPosition = Vec3f(2.5f, 1.5f, 9.5f);
	pUnit->fAttackTimer = 0.5f;
	pCharacter->Tick(0.1f);
	// The muzzle is the unit's aim point; the puppet aims along +z.
	EXPECT_EQ(pUnit->uiAimPoints, 1u);
	EXPECT_FLOAT_EQ(pUnit->vAimPoint.x, 2.5f);
	EXPECT_EQ(Last(pCharacter, "Aim"), "Aim 0 0 0.998307 1");
	// The aim must also be the last command of the tick, after any movement command, which a
	// search for the word alone would not show.
	const TArray<String>& log = pCharacter->GetPuppet()->GetLog();
	EXPECT_STREQ(log[log.GetCount() - 1].GetText(), "Aim 0 0 0.998307 1");

	// Without a muzzle the unit aims from a fixed height while it has a target.
	CScriptedCharacterUnit* pBare = nullptr;
	CGameCharacter* pBody = Make(&pBare, "/defs.bare");
	ASSERT_NE(pBody, nullptr);
	// A first tick without a target: the missing muzzle alone doesn't make the unit aim from the
	// fixed height.
	pBody->Tick(0.1f);
	EXPECT_EQ(pBare->uiAimOffsets, 0u);
	pBare->pTarget = pVictim;
	// The body's own spot, so the horizontal difference is zero and there is nothing to turn into
	// a direction.
	pBare->vTargetPosition = Vec3f(2.5f, 0.0f, 3.5f);
	pBare->fAttackTimer = 0.5f;
	pBody->Tick(0.1f);
	EXPECT_EQ(pBare->uiAimPoints, 0u);
	EXPECT_EQ(pBare->uiAimOffsets, 1u);
	EXPECT_FLOAT_EQ(pBare->vAimOffset.y, 1.45f);
	// On the target's spot there is no direction: the aim is left alone.
	EXPECT_EQ(Calls(pBody, "Aim"), 0u);
}

TEST_F(BehaviourTick, ALowerAimTurnsWithTheAttacksProgress) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Make(&pUnit, "/defs.reaimer");
	ASSERT_NE(pCharacter, nullptr);
	CScriptedCharacterUnit* pVictim = nullptr;
	ASSERT_NE(Spawn(&pVictim, Vec3f(9.5f, 0.0f, 3.5f)), nullptr);
	pUnit->pTarget = pVictim;
	pUnit->vTargetPosition = Vec3f(9.5f, 0.0f, 3.5f);
	pUnit->fAttackTimer = 1.0f;
	pUnit->uiActionType = 256;
	pUnit->uiActionId = 1;
	// Half of the duration has passed, so the aim is halfway between the +z it starts from and the
	// target at +x. That is 45 degrees, with equal x and z parts.
	pUnit->fActionTime = 0.5f;
	pUnit->fActionDuration = 1.0f;
	// From +z halfway to +x, at full weight: nothing points back.
	pCharacter->Tick(0.1f);
	EXPECT_EQ(Last(pCharacter, "Aim"), "Aim 0.70693 0 0.70693 1");
	// A target behind the aim lowers it: the weight falls with the angle.
	pUnit->vTargetPosition = Vec3f(2.5f, 0.0f, -6.5f);
	// At full progress the aim points wholly at the target, now at -z. The weight of 0.29307 is 1
	// less 0.70693, the z part of the aim the first tick left, which points away from the new
	// target.
	pUnit->fActionTime = 1.0f;
	pCharacter->Tick(0.1f);
	EXPECT_EQ(Last(pCharacter, "Aim"), "Aim 0 0 -0.998307 0.29307");
}

TEST_F(BehaviourTick, AnOccupiedObjectHoldsTheBodyAtItsHeightAndANestArmsSlotOne) {
	// The nest flag matters only together with an occupied object: alone it arms nothing and the
	// body walks.
	const struct {
		bool bOccupied;
		bool bNest;
		I32 weapon;
		float height;
	} cases[] = {{false, false, 0, 0.0f}, {false, true, 0, 0.0f}, {true, false, 0, 2.0f}, {true, true, 1, 2.0f}};
	for (const auto& c : cases) {
		SCOPED_TRACE(::testing::Message() << c.bOccupied << c.bNest);
		CScriptedCharacterUnit* pUnit = nullptr;
		CGameCharacter* pCharacter = Make(&pUnit);
		ASSERT_NE(pCharacter, nullptr);
		CScriptedCharacterUnit* pTower = nullptr;
		ASSERT_NE(Spawn(&pTower, Vec3f(7.5f, 0.0f, 7.5f)), nullptr);
		pUnit->pOccupied = c.bOccupied ? pTower : nullptr;
		pUnit->bSniperNest = c.bNest;
		pUnit->vVelocity = Vec3f(1.0f, 0.0f, 0.0f);
		// The unit is at height 2 in all four cases; only an occupied object lets the body keep
		// that height, otherwise it is put at 0.
		pUnit->Matrix().SetRow(3, Vec3f(2.5f, 2.0f, 3.5f));
		pCharacter->Tick(0.1f);
		EXPECT_EQ(pCharacter->GetWeapon(), c.weapon);
		EXPECT_EQ(pCharacter->GetWeaponNode(1)->IsHidden(), c.weapon != 1);
		EXPECT_EQ(Calls(pCharacter, "Move"), c.bOccupied ? 0u : 1u);
		EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).y, c.height);
	}
}

TEST_F(BehaviourTick, DeathLiesDownAtOnceOnlyWhenFoundWithoutTimeAndRevives) {
	const struct {
		Real dt;
		int instant;
	} cases[] = {{0.0f, 1}, {0.1f, 0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.dt);
		CScriptedCharacterUnit* pUnit = nullptr;
		CGameCharacter* pCharacter = Make(&pUnit);
		ASSERT_NE(pCharacter, nullptr);
		// Turns the model to +x while the unit's own rows stay at +z, so the direction in the Die
		// line tells which of the two was used.
		pCharacter->SetTransform(Facing(Vec3f(1.0f, 0.0f, 0.0f), Vec3f(2.5f, 0.0f, 3.5f)));
		pUnit->bDead = true;
		pUnit->Matrix().SetRow(3, Vec3f(3.0f, 2.0f, 3.0f));
		const UI32 updates = Puppet(pCharacter)->uiUpdates;
		pCharacter->Tick(c.dt);
		// The unit is still dead on the second tick; it must not die again, but its animation goes
		// on, hence the two updates counted below.
		pCharacter->Tick(c.dt);
		// Once, opposite the model's forward row, in variant 0.
		const std::vector<std::string> deaths = PuppetCalls(pCharacter->GetPuppet(), "Die");
		ASSERT_EQ(deaths.size(), 1u);
		char expected[64];
		// The minus signs on the zeros are real: the forward row (1, 0, 0) is negated part by
		// part, and a negated floating-point zero prints as -0. The last two fields are the
		// variant and the instant flag.
		std::snprintf(expected, sizeof expected, "Die -1 -0 -0 0 %d", c.instant);
		EXPECT_EQ(deaths[0], expected);
		EXPECT_EQ(Puppet(pCharacter)->uiUpdates - updates, 2u);
		// The body lies where the unit is, at the sink height.
		EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).x, 3.0f);
		EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).y, 0.0f);
		EXPECT_EQ(Calls(pCharacter, "Move") + Calls(pCharacter, "StopMoving"), 0u);

		pUnit->bDead = false;
		pCharacter->Tick(0.1f);
		EXPECT_EQ(Calls(pCharacter, "Revive"), 1u);
		EXPECT_FALSE(pCharacter->GetPuppet()->IsDead());
		// The puppet is no longer dead by now, so a further tick with a living unit must not
		// revive it again.
		pCharacter->Tick(0.1f);
		EXPECT_EQ(Calls(pCharacter, "Revive"), 1u);
	}
}

TEST_F(BehaviourTick, AFarUnitSnapsTheWholeBodyANearOneOnlyMovesIt) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Make(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	const STransform root;
	// Within 5: the transform pass leaves the model; the tick moves only
	// its position, the rows stay.
	pUnit->Matrix() = Facing(Vec3f(1.0f, 0.0f, 0.0f), Vec3f(6.5f, 0.0f, 3.5f));
	pCharacter->UpdateTransform(nullptr, root, 0);
	EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).x, 2.5f);
	pCharacter->Tick(0.1f);
	EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).x, 6.5f);
	EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(2).z, 1.0f);

	// Beyond 5: position and rows.
	pUnit->Matrix() = Facing(Vec3f(1.0f, 0.0f, 0.0f), Vec3f(12.0f, 0.0f, 3.5f));
	pCharacter->UpdateTransform(nullptr, root, 0);
	EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).x, 12.0f);
	EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(2).x, 1.0f);

	// A dead unit is not followed; hidden by fog the pass answers 0 and
	// touches nothing.
	pUnit->bDead = true;
	// Eighteen away from the model: a living, visible unit would make it snap, so an unchanged 12
	// shows that the pass left it alone.
	pUnit->Matrix().SetRow(3, Vec3f(30.0f, 0.0f, 3.5f));
	pCharacter->UpdateTransform(nullptr, root, 0);
	EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).x, 12.0f);
	pUnit->bDead = false;
	// Clears the spotted bit, without which the fog set up next would not hide the unit.
	pUnit->uiEntityFlags = 0;
	spWorld->SetupFogOfWar(0, 0, 16, 16);
	ASSERT_TRUE(pCharacter->IsHiddenByFog());
	EXPECT_EQ(pCharacter->UpdateTransform(nullptr, root, 0), 0u);
	EXPECT_FLOAT_EQ(ModelMatrix(pCharacter).Row(3).x, 12.0f);
}

TEST_F(BehaviourTick, TheTransformPassRunsTheLivingUnitsWorldUpdate) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Make(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	pCharacter->UpdateDirtyTransforms();
	EXPECT_EQ(pUnit->uiWorldUpdates, 1u);
	pUnit->bDead = true;
	pCharacter->UpdateDirtyTransforms();
	// The count stays at 1: the second pass ran, but a dead unit gets no world update from it.
	EXPECT_EQ(pUnit->uiWorldUpdates, 1u);
}

TEST_F(BehaviourTick, NothingRunsOnceTheUnitIsGone) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Make(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	const Real clock = pCharacter->GetClock();
	// Leaving the tree is enough for the character to lose its unit: GetUnit answers null from
	// here on.
	DBRef(pUnit).RemoveFromParent();
	ASSERT_EQ(pCharacter->GetUnit(), nullptr);
	pCharacter->Tick(0.5f);
	// The character's clock stands for the whole tick: had any of it run, half a second would have
	// been added.
	EXPECT_EQ(pCharacter->GetClock(), clock);
}

// A body is told something every frame for as long as its level runs; its
// log keeps the newest calls, in order, and no more than its bound.
TEST_F(BehaviourTick, ABodyTickedForALongLevelKeepsOnlyItsNewestCallsInItsLog) {
	CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pCharacter = Make(&pUnit);
	ASSERT_NE(pCharacter, nullptr);
	CFXPuppet* pPuppet = pCharacter->GetPuppet();
	// Many times the frames needed to fill the log, with the bound checked on each one, so a trim
	// that came late would be caught on the frame where it happened.
	for (UI32 frame = 0; frame < 4 * CFXPuppet::LOG_LINES; ++frame) {
		pCharacter->Tick(1.0f / 60.0f);
		ASSERT_LE(pPuppet->GetLog().GetCount(), CFXPuppet::LOG_LINES) << "frame " << frame;
	}
	// Half as many again as the log can hold, so the lines left by the ticks are pushed out and
	// only turns remain to be compared.
	const UI32 turns = 3 * CFXPuppet::LOG_LINES / 2;
	for (UI32 i = 0; i < turns; ++i)
		pPuppet->TurnTowards(Vec3f(float(i), 0.0f, 1.0f), true);
	const TArray<String>& log = pPuppet->GetLog();
	// Old lines may be dropped in bulk, so anything from half the bound up to the full bound is
	// accepted.
	ASSERT_GE(log.GetCount(), CFXPuppet::LOG_LINES / 2);
	ASSERT_LE(log.GetCount(), CFXPuppet::LOG_LINES);
	for (UI32 line = 0; line < log.GetCount(); ++line) {
		const UI32 turn = turns - log.GetCount() + line;
		// The x is a whole number and is logged without a decimal point, so the integer's text
		// matches; the final 1 is the true passed to TurnTowards.
		ASSERT_EQ(std::string(log[line].GetText()), "TurnTowards " + std::to_string(turn) + " 0 1 1");
	}
}

} // namespace
