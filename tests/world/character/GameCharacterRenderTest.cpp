// Characters in the world's render passes (fixture levels/characters.hxx):
// which passes cull the puppet, fog of war, the custom-draw hand-off, the
// tinted pass's colour, alpha, glow and shader constants for the unit's
// state, the lamps' lights and the highlights an operative asks for. The
// test's puppet records the context as each cull sees it.
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/GameWorld.h"
#include "game/world/render/ShaderConstants.h"
#include "tests/TestPaths.h"
#include "tests/world/character/CharacterFixture.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace vorn;

namespace {

// What one cull of the puppet saw.
struct SRenderCullSeen {
	UI32 uiFlags = 0;
	Color4 color;
	float fAlpha = 1.0f;
	// Kept raw and only compared by address, to tell the character's own environment from the
	// pass's.
	CRefObject* pEnvironment = nullptr;
	// The glow, constant and weight are filled only when the context holds an instance
	// environment. Otherwise they stay at zero, as with a null or a world environment.
	Vec3f vGlow;
	UI32 uiConstant = 0;
	Real fWeight = 0.0f;
};

// The named-nodes puppet, recording every cull and preparation.
class CRenderRecordingPuppet : public test::CNamedNodesPuppet {
public:
	// Copies the values instead of keeping the context pointer, because the tinted cull changes
	// the shared context only for the duration of this call and resets it afterwards.
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext, CGameCuller* pCuller) override {
		(void)pCamera;
		(void)pCuller;
		SRenderCullSeen seen;
		seen.uiFlags = pContext->m_uiLayerMask;
		seen.color = pContext->m_colMultiplier;
		seen.fAlpha = pContext->m_fOpacity;
		seen.pEnvironment = pContext->m_pEnvironment;
		// The cast yields null for a null pointer or another kind of environment, so a pass
		// without an instance environment is still recorded, just without glow.
		if (const CASInstanceEnv* pEnv = dynamic_cast<const CASInstanceEnv*>(pContext->m_pEnvironment)) {
			seen.vGlow = pEnv->m_vGlow;
			seen.uiConstant = pEnv->m_uiShaderConstant;
			seen.fWeight = pEnv->m_fShaderConstantWeight;
		}
		aCulls.Add(seen);
	}
	// Counts calls only; a character hidden by fog must return from its own PrepareRender without
	// getting here.
	void PrepareRender() override { ++uiPrepared; }
	bool ShouldHideWeapon() const override { return bHideWeapon; }
	bool bHideWeapon = false;

	TArray<SRenderCullSeen> aCulls;
	UI32 uiPrepared = 0;
};

// Ignores the definition's puppet type and hands out the recording puppet for every one. The
// fixture's Puppet() casts without a check and depends on that.
TSmartPtr<CFXPuppet> MakeRenderRecordingPuppet(const String& type) {
	(void)type;
	return TSmartPtr<CFXPuppet>(new CRenderRecordingPuppet());
}

// The shared scripted unit with 10 hit points, not spotted, and a kind that
// may be neither NPC nor operative (a capture point, a door).
class CRenderScriptedUnit : public test::CScriptedCharacterUnit {
public:
	// One value answers both questions below, so a unit can't be NPC and operative at once, and
	// KIND_OTHER answers no to both.
	enum EKind { KIND_OTHER, KIND_NPC, KIND_OPERATIVE };
	CRenderScriptedUnit() {
		uiMaxHitPoints = 10;
		fHealth = 10.0f;
		uiEntityFlags = 0;
	}
	bool IsOperative() const override { return eKind == KIND_OPERATIVE; }
	bool IsNPC() const override { return eKind == KIND_NPC; }

	// Asked afresh on each call, so a test may change the kind of a unit that has already been
	// spawned.
	EKind eKind = KIND_NPC;
};

// The world is its own custom-draw handler here, and records the calls.
class CRenderRecordingWorld : public CGameWorld {
public:
	// Does not call the base class: the object is only noted, by address, so the collected count
	// is exactly the number of hand-offs.
	void OnCustomDrawObject(CWorldObject* pObject) override { aCustomDrawn.Add(pObject); }
	TArray<CWorldObject*> aCustomDrawn;
};

// Single bits that may be combined in one mask. Main and further each add a plain cull, tinted
// ends the cull after its own draw, and custom draw replaces all drawing with the hand-off to the
// world.
constexpr UI32 kRenderTestPassFurther = 2;
constexpr UI32 kRenderTestPassMain = 4;
constexpr UI32 kRenderTestPassCustomDraw = 0x1000000;
constexpr UI32 kRenderTestPassTinted = 0x2000000;

// The glow pulse of the tinted pass at clock t, written out independently.
Real RenderTestPulse(Real t) {
	// A negative sine would push the term above 1, so the clamp holds it in 0 to 1.
	const Real a = std::clamp(1.0f - std::sin(6.0f * t), 0.0f, 1.0f);
	const Real b = std::clamp(1.0f - std::sin(6.0f * t + 2.356125f), 0.0f, 1.0f);
	// Both squares lie in 0 to 1, so the pulse lies in 1 to 5. At t = 0, a is 1 and b is about
	// 0.293, giving 2 * (1 + 0.086) + 1, about 3.17.
	return 2.0f * (a * a + b * b) + 1.0f;
}

// Alpha comes first, in the same order as the Color4 constructor; the tables below rely on it.
void ExpectColor(const Color4& c, float a, float r, float g, float b, const char* what) {
	EXPECT_NEAR(c.a, a, 1e-5f) << what;
	EXPECT_NEAR(c.r, r, 1e-5f) << what;
	EXPECT_NEAR(c.g, g, 1e-5f) << what;
	EXPECT_NEAR(c.b, b, 1e-5f) << what;
}

void ExpectVec(const Vec3f& v, float x, float y, float z, const char* what) {
	EXPECT_NEAR(v.x, x, 1e-4f) << what;
	EXPECT_NEAR(v.y, y, 1e-4f) << what;
	EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

// Builds a fresh database, world and pass context for each test. Tests spawn scripted units,
// change their state directly and cull them through the shared context, without running a world
// update in between.
struct GameCharacterRender : ::testing::Test {
	GameCharacterRender()
		: platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		// A fixed seed makes the random draws repeat from run to run. Tests still read the
		// character's clock back instead of assuming a value.
		GetMathDevice()->Seed(11);
		// The constants are global and count how often they were set, so without the reset the
		// counts checked below would include those of earlier tests.
		ResetGlobalShaderConstants();
		// Has to be in place before the first spawn, since the puppet is made while the character
		// is built.
		CFXPuppet::SetCreateHook(&MakeRenderRecordingPuppet);
		spDb = test::MakeWorldDatabase();
		spDb->GetRoot().Rename("SG");
		CGameCharacter::Register(spDb);
		RegisterGameLocatorKinds(*spDb);
		EXPECT_EQ(spDb->LoadTextInto("levels/characters.hxx", spDb->GetRoot()), 1);
		// The dim lamp's radius is the limit exactly, so it is left out.
		spDb->GetRoot().ResolvePath("/defs.guard.lamps.dim").SetReal("radius", 0.0001f);
		level = spDb->GetRoot().FindChild("level");
		spWorld = MakeRef<CRenderRecordingWorld>();
		EXPECT_TRUE(spWorld->Init(level));
		spPassEnv = MakeRef<CASInstanceEnv>();
		spWorldEnv = MakeRef<CASWorldEnv>();
		// Gives the pass a link to the world environment, which the tinted cull is expected to
		// pass on to the character's own environment.
		spPassEnv->m_WorldEnv = spWorldEnv.Get();
		context.m_pEnvironment = spPassEnv;
	}
	// The hook is static and outlives the fixture; left set, it would hand recording puppets to
	// tests that want the ordinary ones.
	~GameCharacterRender() override { CFXPuppet::SetCreateHook(nullptr); }

	// Places a unit built on /defs.guard among the level's locators and spawns it. A failed spawn
	// is reported here but still returns null, so callers assert on the result before using it.
	CGameCharacter* Spawn(const char* name, CRenderScriptedUnit::EKind kind, const Vec3f& position = Vec3f(2.5f, 0.0f, 3.5f)) {
		TSmartPtr<CRenderScriptedUnit> spUnit(new CRenderScriptedUnit());
		// Set before the spawn, so that anything the character asks about its unit's kind while
		// being built gets the final answer.
		spUnit->eKind = kind;
		EXPECT_TRUE(test::PlaceCharacterUnit(
			level.FindChild("locators"), spUnit, name, spDb->GetRoot().ResolvePath("/defs.guard"), position));
		CGameCharacter* pCharacter = test::SpawnCharacter(spWorld, spUnit);
		EXPECT_TRUE(pCharacter);
		return pCharacter;
	}
	// The unchecked cast holds because Spawn places no other unit class; a character spawned by
	// other means must not be passed in.
	static CRenderScriptedUnit& Unit(CGameCharacter* pCharacter) {
		return *static_cast<CRenderScriptedUnit*>(pCharacter->GetUnitEntity());
	}
	static CRenderRecordingPuppet& Puppet(CGameCharacter* pCharacter) {
		return *static_cast<CRenderRecordingPuppet*>(pCharacter->GetPuppet());
	}
	// One cull in the given pass; the culls the puppet saw in it.
	TArray<SRenderCullSeen> CullIn(CGameCharacter* pCharacter, UI32 flags) {
		CRenderRecordingPuppet& puppet = Puppet(pCharacter);
		// Drops what earlier culls recorded, so the count returned belongs to this pass alone.
		puppet.aCulls.RemoveAll();
		context.m_uiLayerMask = flags;
		pCharacter->Cull(spCamera, &context);
		// Returned by value, so a result stays valid after a later cull clears the puppet's list.
		return puppet.aCulls;
	}
	// The tinted cull's view; fails the test when the puppet was not culled.
	SRenderCullSeen Tinted(CGameCharacter* pCharacter) {
		TArray<SRenderCullSeen> culls = CullIn(pCharacter, kRenderTestPassTinted);
		EXPECT_EQ(culls.GetCount(), 1u);
		ExpectPassRestored();
		// The count above is a non-fatal check, so the empty case needs a default record here to
		// avoid indexing past the end.
		return culls.GetCount() ? culls[0] : SRenderCullSeen();
	}
	// One context serves every object of a pass, so a tint, opacity or environment left behind by
	// one character would leak into the next thing drawn. It fits only while the fixture's own
	// environment is set in the context.
	void ExpectPassRestored() {
		ExpectColor(context.m_colMultiplier, 1.0f, 1.0f, 1.0f, 1.0f, "pass colour");
		EXPECT_EQ(context.m_fOpacity, 1.0f);
		EXPECT_EQ(context.m_pEnvironment, spPassEnv.Get());
	}

	// Declared first, so it is constructed before the database and the world and, as members go in
	// reverse order, destroyed after them.
	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	DBRef level;
	TSmartPtr<CRenderRecordingWorld> spWorld;
	TSmartPtr<CASInstanceEnv> spPassEnv;
	TSmartPtr<CASWorldEnv> spWorldEnv;
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	SSGRenderContext context;
};

TEST_F(GameCharacterRender, ThePassFlagsDecideHowTheCharacterIsDrawnOrCollected) {
	CGameCharacter* pGuard = Spawn("guard", CRenderScriptedUnit::KIND_OTHER);
	ASSERT_NE(pGuard, nullptr);
	// Expected number of culls by kind for each mask. The last mask, 0x7CFFFFE9, has neither 2, 4,
	// 0x1000000 nor 0x2000000 set, so its many other bits must not cause a draw or a hand-off.
	const struct {
		UI32 flags;
		UI32 plain;
		UI32 tinted;
		UI32 collected;
	} cases[] = {
		{kRenderTestPassMain | kRenderTestPassFurther, 2, 0, 0},
		{kRenderTestPassMain | kRenderTestPassTinted, 1, 1, 0},
		// The tinted pass ends the cull: no further model pass after it.
		{kRenderTestPassTinted | kRenderTestPassFurther, 0, 1, 0},
		{kRenderTestPassFurther, 1, 0, 0},
		{kRenderTestPassCustomDraw, 0, 0, 1},
		{kRenderTestPassCustomDraw | kRenderTestPassMain | kRenderTestPassTinted, 0, 0, 1},
		{0x7CFFFFE9, 0, 0, 0},
	};
	for (const auto& c : cases) {
		// The world's list is not cleared by CullIn, so each row has to empty it itself.
		spWorld->aCustomDrawn.RemoveAll();
		const TArray<SRenderCullSeen> culls = CullIn(pGuard, c.flags);
		UI32 plain = 0, tinted = 0;
		for (UI32 i = 0; i < culls.GetCount(); ++i)
			(culls[i].pEnvironment == pGuard->GetInstanceEnv() ? tinted : plain) += 1;
		EXPECT_EQ(plain, c.plain) << std::hex << c.flags;
		EXPECT_EQ(tinted, c.tinted) << std::hex << c.flags;
		// Fatal on mismatch, because the element read below exists only when the count is right.
		ASSERT_EQ(spWorld->aCustomDrawn.GetCount(), c.collected) << std::hex << c.flags;
		if (c.collected) {
			EXPECT_EQ(spWorld->aCustomDrawn[0], pGuard);
		}
		ExpectPassRestored();
	}
	// No context: nothing at all.
	Puppet(pGuard).aCulls.RemoveAll();
	// The context pointer is optional for the caller, so the cull has to check it before reading
	// the layer mask.
	pGuard->Cull(spCamera, nullptr);
	EXPECT_EQ(Puppet(pGuard).aCulls.GetCount(), 0u);

	// The tinted cull draws in the character's environment, which takes the
	// pass's link to the world's render environment; a pass without an
	// instance environment leaves it unlinked and gets null back.
	const SRenderCullSeen seen = Tinted(pGuard);
	EXPECT_EQ(seen.pEnvironment, pGuard->GetInstanceEnv());
	EXPECT_EQ(pGuard->GetInstanceEnv()->m_WorldEnv.Get(), spWorldEnv.Get());
	context.m_pEnvironment = spWorldEnv;
	// The values are off white on purpose. They come back as 1 and not as 0.5 and 0.25, so the
	// tinted cull resets the context to defaults and does not restore what it found.
	context.m_colMultiplier = Color4(0.5f, 0.5f, 0.5f, 0.5f);
	context.m_fOpacity = 0.25f;
	// CullIn is used here because Tinted would also demand the fixture's environment back, while
	// this pass gets null.
	ASSERT_EQ(CullIn(pGuard, kRenderTestPassTinted).GetCount(), 1u);
	EXPECT_EQ(pGuard->GetInstanceEnv()->m_WorldEnv.Get(), nullptr);
	EXPECT_EQ(context.m_pEnvironment, nullptr);
	ExpectColor(context.m_colMultiplier, 1.0f, 1.0f, 1.0f, 1.0f, "reset colour");
	EXPECT_EQ(context.m_fOpacity, 1.0f);
}

TEST_F(GameCharacterRender, AnUnspottedEnemyUnderFogIsNeitherDrawnNorCollectedAndItsLampsAreDark) {
	CGameCharacter* pGuard = Spawn("guard", CRenderScriptedUnit::KIND_NPC);
	ASSERT_NE(pGuard, nullptr);
	CRenderScriptedUnit& unit = Unit(pGuard);
	spWorld->SetFogOfWar(true);
	spWorld->SetupFogOfWar(0, 0, 16, 16);
	ASSERT_TRUE(pGuard->IsHiddenByFog());

	// Lit once in view, then hidden: every light goes out and the puppet
	// is not prepared.
	unit.uiEntityFlags = IGameCharacterUnit::ENTITY_SPOTTED;
	// Culled for its side effect: the tinted pass switches the lamps on, which gives the later
	// check something to switch off.
	Tinted(pGuard);
	ASSERT_EQ(pGuard->GetLamps().GetCount(), 2u);
	EXPECT_TRUE(pGuard->GetLamps()[0].spLight->IsOn());
	// Switched on by hand, since nothing in this test fires the weapon and an already dark light
	// would prove nothing.
	pGuard->GetAutoAttack(0).spLight->SetOn(true);
	unit.uiEntityFlags = 0;
	Puppet(pGuard).uiPrepared = 0;
	// Hiding is worked out here from the cleared spotted flag; the lights must go out in this step
	// because the culls of a hidden character return without drawing.
	pGuard->PrepareRender();
	EXPECT_EQ(Puppet(pGuard).uiPrepared, 0u);
	for (UI32 i = 0; i < pGuard->GetLamps().GetCount(); ++i)
		EXPECT_FALSE(pGuard->GetLamps()[i].spLight->IsOn()) << i;
	EXPECT_FALSE(pGuard->GetAutoAttack(0).spLight->IsOn());
	for (UI32 flags : {kRenderTestPassMain | kRenderTestPassTinted, kRenderTestPassCustomDraw, kRenderTestPassFurther})
		EXPECT_EQ(CullIn(pGuard, flags).GetCount(), 0u) << std::hex << flags;
	EXPECT_EQ(spWorld->aCustomDrawn.GetCount(), 0u);

	// Spotted in the same frame: drawn and collected again; a dead body
	// is never hidden.
	unit.uiEntityFlags = IGameCharacterUnit::ENTITY_SPOTTED;
	// One plain cull from the main bit and one tinted cull. No PrepareRender ran since the flag
	// changed, so the cull itself checks the unit's current state.
	EXPECT_EQ(CullIn(pGuard, kRenderTestPassMain | kRenderTestPassTinted).GetCount(), 2u);
	CullIn(pGuard, kRenderTestPassCustomDraw);
	EXPECT_EQ(spWorld->aCustomDrawn.GetCount(), 1u);
	unit.uiEntityFlags = 0;
	// The spotted flag is clear again, so only the death keeps the character visible.
	unit.bDead = true;
	EXPECT_EQ(CullIn(pGuard, kRenderTestPassMain).GetCount(), 1u);
}

TEST_F(GameCharacterRender, ADeadNPCFadesOutWithItsTimer) {
	CGameCharacter* pBody = Spawn("body", CRenderScriptedUnit::KIND_NPC);
	ASSERT_NE(pBody, nullptr);
	CRenderScriptedUnit& unit = Unit(pBody);
	unit.bDead = true;
	// A living NPC has its glow overwritten in the tinted pass; for a dead one this value must
	// come through unchanged.
	pBody->SetGlowColor(Vec3f(1.0f, 2.0f, 3.0f));
	// The expected alpha fits 4.5 minus the timer, held in 0 to 1: 3.0 gives 1.5 and is cut to 1,
	// 4.0 gives 0.5 and 4.25 gives 0.25. At 4.5 nothing is left, so the next loop expects no cull.
	const struct {
		Real timer;
		float alpha;
	} cases[] = {{3.0f, 1.0f}, {3.5f, 1.0f}, {4.0f, 0.5f}, {4.25f, 0.25f}};
	for (const auto& c : cases) {
		unit.fAttackTimer = c.timer;
		const SRenderCullSeen seen = Tinted(pBody);
		EXPECT_NEAR(seen.fAlpha, c.alpha, 1e-5f) << c.timer;
		// The glow stays as it was.
		ExpectVec(seen.vGlow, 1.0f, 2.0f, 3.0f, "dead glow");
	}
	// A broken timer draws nothing rather than a body of undefined alpha.
	for (Real timer : {4.5f, 6.0f, std::nanf("")}) {
		// NaN makes every ordered comparison false, so a test for alpha at or below zero would let
		// it through; the cull has to reject it too.
		unit.fAttackTimer = timer;
		EXPECT_EQ(CullIn(pBody, kRenderTestPassTinted).GetCount(), 0u) << timer;
		// Skipping the draw must still leave the shared context as it was.
		ExpectPassRestored();
	}
}

TEST_F(GameCharacterRender, AnNPCsStatusesAndAbilitiesBecomeItsColourAndGlow) {
	CGameCharacter* pNPC = Spawn("npc", CRenderScriptedUnit::KIND_NPC);
	ASSERT_NE(pNPC, nullptr);
	CRenderScriptedUnit& unit = Unit(pNPC);
	// No update runs in this test, so the clock stands still and one pulse value serves all the
	// rows.
	const Real t = pNPC->GetClock();
	const Real p = RenderTestPulse(t);
	ASSERT_GE(p, 1.0f);
	ASSERT_LE(p, 5.0f);
	// The flicker factor, between 0 and 1. A flickering buff turns glow x, y, z into 5s(x + s),
	// 0.5sy, 0.5sz. With no ability, p = 3 and s = 0.5, that is 8.75, 0.75, 0.75.
	const Real s = 1.0f - std::fabs(std::sin(3.0f * t));
	// Each row lists a unit's states and the colour and glow they must give. Priority runs from
	// debuffs to buff 0x2000F to abilities. Where two abilities match, the order of the
	// character's table decides: enemy_teleport listed before enemy_invis still gives the glow of
	// enemy_invis. An ability not in the table, such as M_Pyrokinesis on an NPC, gives the plain
	// pulse.
	const struct {
		std::initializer_list<UI32> debuffs;
		std::initializer_list<UI32> buffs;
		std::initializer_list<const char*> abilities;
		Color4 color;
		Vec3f glow;
	} cases[] = {
		// Frozen wins over slowed and over every buff and ability.
		{{0x10008}, {}, {}, Color4(1.0f, 0.5f, 1.0f, 1.0f), Vec3f(0.0f, 3.0f * p, 3.0f * p)},
		{{0x10002, 0x10008}, {0x2000F}, {"enemy_invis"}, Color4(1.0f, 0.5f, 1.0f, 1.0f), Vec3f(0.0f, 3.0f * p, 3.0f * p)},
		{{0x10002}, {0x2000F}, {"enemy_invis"}, Color4(1.0f, 0.5f, 1.0f, 1.0f), Vec3f(0.0f, 0.0f, 0.0f)},
		{{}, {0x2000F}, {"enemy_invis"}, Color4(), Vec3f(3.0f * p, 0.05f * p, 0.02f * p)},
		// The first tag of the table the unit has, in any case.
		{{}, {}, {"Enemy_Invis", "radiation_on_death"}, Color4(), Vec3f(p, 0.5f * p, 3.0f * p)},
		{{}, {}, {"enemy_teleport", "enemy_invis"}, Color4(), Vec3f(0.4f * p, 0.4f * p, 12.0f * p)},
		{{}, {}, {"enemy_teleport"}, Color4(), Vec3f(0.1f * p, 1.5f * p, 3.0f * p)},
		{{}, {}, {"M_Pyrokinesis"}, Color4(), Vec3f(p, p, p)},
		// A flickering buff works on the ability's glow.
		{{}, {0x20011}, {}, Color4(), Vec3f(5.0f * s * (p + s), p * 0.5f * s, p * 0.5f * s)},
		{{}, {0x20017, 0x20012}, {"enemy_teleport"}, Color4(), Vec3f(5.0f * s * (0.1f * p + s), 1.5f * p * 0.5f * s, 3.0f * p * 0.5f * s)},
	};
	for (const auto& c : cases) {
		// The same unit serves every row, so all three lists are emptied to keep one row's states
		// out of the next.
		unit.aDebuffs.RemoveAll();
		unit.aBuffs.RemoveAll();
		unit.aAbilities.RemoveAll();
		for (UI32 d : c.debuffs)
			unit.aDebuffs.Add(d);
		for (UI32 b : c.buffs)
			unit.aBuffs.Add(b);
		for (const char* a : c.abilities)
			unit.aAbilities.Add(String(a));
		// A value no row expects, so a row whose glow was not written at all would fail, including
		// the slowed row that wants zero.
		pNPC->SetGlowColor(Vec3f(9.0f, 9.0f, 9.0f));
		const SRenderCullSeen seen = Tinted(pNPC);
		// The loop variable refers into the table, so the pointer difference is the row's index
		// for the failure messages.
		const size_t row = static_cast<size_t>(&c - cases);
		EXPECT_NEAR(seen.fAlpha, 1.0f, 1e-6f) << row;
		EXPECT_NEAR(seen.color.r, c.color.r, 1e-5f) << row;
		EXPECT_NEAR(seen.color.a, c.color.a, 1e-5f) << row;
		EXPECT_NEAR(seen.vGlow.x, c.glow.x, 1e-3f) << row;
		EXPECT_NEAR(seen.vGlow.y, c.glow.y, 1e-3f) << row;
		EXPECT_NEAR(seen.vGlow.z, c.glow.z, 1e-3f) << row;
		EXPECT_EQ(seen.uiConstant, 0u) << row;
	}

	// Randomised glows stay in their ranges and keep their hue.
	unit.aBuffs.RemoveAll();
	unit.aAbilities.RemoveAll();
	unit.aAbilities.Add(String("enemy_pyrokinesis"));
	// The random factor runs from 0.5 to 1.5 and scales the whole vector, so red stays 14 times
	// green. With p = 2, red lies in 7 to 21 and green in 0.5 to 1.5.
	const Vec3f fire = Tinted(pNPC).vGlow;
	EXPECT_GE(fire.x, 7.0f * p * 0.5f - 1e-3f);
	EXPECT_LE(fire.x, 7.0f * p * 1.5f + 1e-3f);
	EXPECT_NEAR(fire.x / fire.y, 14.0f, 1e-3f);
	// Replaces the ability in place, so the fire tag can't compete with this one.
	unit.aAbilities[0] = String("radiation_aura");
	const Vec3f aura = Tinted(pNPC).vGlow;
	EXPECT_GE(aura.y, 0.9f * p - 1e-3f);
	EXPECT_LE(aura.y, p + 1e-3f);
	EXPECT_NEAR(aura.z / aura.y, 9.0f, 1e-3f);

	// The shield's pulse dims an NPC too, alive or dead.
	unit.aAbilities.RemoveAll();
	unit.aBuffs.Add(0x20002);
	// Swings between 0.25 and 0.75 with the clock. It scales the opacity and also the colour: at
	// 0.5 the three colour channels are 0.0625, while the colour's own alpha stays 1.
	const Real shield = 0.5f + 0.25f * std::sin(6.0f * t);
	SRenderCullSeen seen = Tinted(pNPC);
	EXPECT_NEAR(seen.fAlpha, shield, 1e-5f);
	ExpectColor(seen.color, 1.0f, 0.125f * shield, 0.125f * shield, 0.125f * shield, "shielded");
	unit.bDead = true;
	// At 4.0 the death fade alone is 0.5, and the check below shows that fade and shield multiply
	// instead of one replacing the other.
	unit.fAttackTimer = 4.0f;
	seen = Tinted(pNPC);
	EXPECT_NEAR(seen.fAlpha, 0.5f * shield, 1e-5f);
}

TEST_F(GameCharacterRender, PyrokineticsKeepTheirFlamesUpWhileTheyAreDrawn) {
	// The entry must exist before the spawns below, since a character reads its effect slots when
	// it is spawned.
	DBRef flames = spDb->GetRoot().ResolvePath("/game.actor_fx.soldier.misc").GetOrCreateChild("flames");
	// This number is the slot index that GetMiscFX(25) reads back.
	flames.SetUI32("fx", 25);
	flames.SetString("link", "/effects.splat");
	// The ability has to match the kind of unit: the enemy tag counts only for an NPC and
	// M_Pyrokinesis only for an operative, who must also have health left.
	const struct {
		CRenderScriptedUnit::EKind kind;
		const char* ability;
		Real health;
		bool bFlames;
	} cases[] = {
		{CRenderScriptedUnit::KIND_NPC, "enemy_pyrokinesis", 10.0f, true},
		{CRenderScriptedUnit::KIND_NPC, "M_Pyrokinesis", 10.0f, false},
		{CRenderScriptedUnit::KIND_OPERATIVE, "M_Pyrokinesis", 10.0f, true},
		{CRenderScriptedUnit::KIND_OPERATIVE, "enemy_pyrokinesis", 10.0f, false},
		{CRenderScriptedUnit::KIND_OPERATIVE, "M_Pyrokinesis", 0.0f, false},
	};
	for (const auto& c : cases) {
		const size_t row = static_cast<size_t>(&c - cases);
		char name[16];
		std::snprintf(name, sizeof name, "unit%zu", row);
		// Each row gets its own name and place, with x running 1.5, 3.5, 5.5 and so on, because
		// the earlier characters stay in the world.
		CGameCharacter* pCharacter = Spawn(name, c.kind, Vec3f(1.5f + 2.0f * Real(row), 0.0f, 1.5f));
		ASSERT_NE(pCharacter, nullptr);
		// Added after the spawn, so the flames can only come from what the tinted cull reads.
		Unit(pCharacter).aAbilities.Add(String(c.ability));
		Unit(pCharacter).fHealth = c.health;
		// Without a bound definition the slot could not start an effect, and the rows that expect
		// no flames would pass for the wrong reason.
		ASSERT_TRUE(pCharacter->GetMiscFX(25).def.IsValid());
		Tinted(pCharacter);
		const SCharacterFX& slot = pCharacter->GetMiscFX(25);
		EXPECT_EQ(slot.spInstance.Get() != nullptr, c.bFlames) << row;
		// The drawing sets the sustain time; a slot whose unit doesn't qualify keeps its initial
		// zero.
		EXPECT_EQ(slot.fSustain, c.bFlames ? 0.25f : 0.0f) << row;
	}
}

TEST_F(GameCharacterRender, AnOperativeDownDrawsHalfSeenInItsOwnColourWithoutTheShieldsPulse) {
	CGameCharacter* pOperative = Spawn("operative", CRenderScriptedUnit::KIND_OPERATIVE);
	ASSERT_NE(pOperative, nullptr);
	CRenderScriptedUnit& unit = Unit(pOperative);
	// The same buff that dims NPCs and other units; an operative must ignore it, both standing and
	// down.
	unit.aBuffs.Add(0x20002);
	SRenderCullSeen seen = Tinted(pOperative);
	EXPECT_EQ(seen.fAlpha, 1.0f);
	ExpectColor(seen.color, 1.0f, 1.0f, 1.0f, 1.0f, "standing");
	// Down means no health left while bDead stays false, which is a different state from a dead
	// body.
	unit.fHealth = 0.0f;
	seen = Tinted(pOperative);
	EXPECT_NEAR(seen.fAlpha, 0.5f, 1e-6f);
	ExpectColor(seen.color, 1.0f, 0.0f, 0.0f, 1.0f, "down");
	// Without a hit flash the operative resets the flash constant.
	EXPECT_EQ(seen.uiConstant, 20u);
	EXPECT_EQ(seen.fWeight, 0.0f);
	const SGlobalShaderConstant& flash = GetGlobalShaderConstant(20);
	// Once for each of the two tinted culls above; the constant is set again on every draw, not
	// just when it changes.
	EXPECT_EQ(flash.m_uiSetCount, 2u);
	EXPECT_EQ(flash.m_afValue[0], 1.0f);
	EXPECT_EQ(flash.m_afValue[1], 0.0f);

	// Any other unit does pulse with the shield.
	CGameCharacter* pOther = Spawn("other", CRenderScriptedUnit::KIND_OTHER, Vec3f(5.5f, 0.0f, 5.5f));
	ASSERT_NE(pOther, nullptr);
	Unit(pOther).aBuffs.Add(0x20002);
	seen = Tinted(pOther);
	EXPECT_NEAR(seen.fAlpha, 0.5f + 0.25f * std::sin(6.0f * pOther->GetClock()), 1e-5f);
	EXPECT_EQ(seen.uiConstant, 0u);
}

TEST_F(GameCharacterRender, AHitFlashTintsForHalfASecond) {
	CGameCharacter* pNPC = Spawn("npc", CRenderScriptedUnit::KIND_NPC);
	ASSERT_NE(pNPC, nullptr);
	CRenderScriptedUnit& unit = Unit(pNPC);
	// The expected green and blue are 1 - k: at 0.4, k is 0.04 and they become 0.96. The tint is
	// strongest just after the start and reaches nothing at 0.5. A timer of 0.0001 or less counts
	// as no flash, with 0.0001 itself on that side.
	const struct {
		Real timer;
		Color4 color;
	} cases[] = {
		{-1.0f, Color4()},
		{0.0f, Color4()},
		{0.0001f, Color4()},
		// k = (1 - 2f)^2: a quarter of the way at 0.25 s.
		{0.25f, Color4(1.0f, 1.0f, 0.75f, 0.75f)},
		{0.4f, Color4(1.0f, 1.0f, 0.96f, 0.96f)},
		{0.5f, Color4()},
		{0.75f, Color4()},
	};
	for (const auto& c : cases) {
		unit.fHitFlash = c.timer;
		const SRenderCullSeen seen = Tinted(pNPC);
		ExpectColor(seen.color, c.color.a, c.color.r, c.color.g, c.color.b, "flash");
		EXPECT_EQ(seen.uiConstant, 0u) << c.timer;
	}
	// An NPC's flash works through the colour alone and leaves the operatives' flash constant
	// untouched, even in the rows that tint.
	EXPECT_EQ(GetGlobalShaderConstant(20).m_uiSetCount, 0u);
}

TEST_F(GameCharacterRender, HighlightsSetTheirShaderConstantAndColour) {
	CGameCharacter* pNPC = Spawn("npc", CRenderScriptedUnit::KIND_NPC);
	CGameCharacter* pOperative = Spawn("operative", CRenderScriptedUnit::KIND_OPERATIVE, Vec3f(5.5f, 0.0f, 5.5f));
	ASSERT_NE(pNPC, nullptr);
	ASSERT_NE(pOperative, nullptr);

	// Not highlighted: no constant of either kind.
	Tinted(pNPC);
	// Culled before any highlight is added, because the set counts are global and only grow within
	// the test.
	EXPECT_EQ(GetGlobalShaderConstant(19).m_uiSetCount, 0u);
	EXPECT_EQ(GetGlobalShaderConstant(21).m_uiSetCount, 0u);

	spWorld->AddHighlight(pNPC);
	SRenderCullSeen seen = Tinted(pNPC);
	EXPECT_EQ(seen.uiConstant, 19u);
	EXPECT_NEAR(seen.fWeight, 0.38f, 1e-6f);
	ExpectColor(seen.color, 1.0f, 1.0f, 0.5f, 0.5f, "npc highlight");
	const SGlobalShaderConstant& npc = GetGlobalShaderConstant(19);
	EXPECT_EQ(npc.m_uiSetCount, 1u);
	EXPECT_EQ(npc.m_afValue[0], 1.0f);
	EXPECT_EQ(npc.m_afValue[1], 1.0f);
	EXPECT_EQ(npc.m_afValue[2], 0.0f);
	EXPECT_EQ(npc.m_afValue[3], 0.0f);
	// While a hit flash runs the highlight only caps the flash's colour.
	Unit(pNPC).aDebuffs.Add(0x10002);
	// The debuff leaves red at 0.5 and the other channels at 1. The flash, with k = 0.25, lifts
	// red to 0.5 + 0.25 * 0.5 = 0.625 and lowers green and blue to 0.75, which the highlight then
	// caps at 0.5.
	Unit(pNPC).fHitFlash = 0.25f;
	seen = Tinted(pNPC);
	ExpectColor(seen.color, 1.0f, 0.625f, 0.5f, 0.5f, "npc highlight during a flash");

	spWorld->SetHighlight(pOperative);
	seen = Tinted(pOperative);
	EXPECT_EQ(seen.uiConstant, 21u);
	EXPECT_EQ(seen.fWeight, 1.0f);
	// Channels may exceed 1 here, alpha included; Tinted has already checked that the pass's
	// colour went back to 1 afterwards.
	ExpectColor(seen.color, 2.0f, 1.0f, 2.0f, 2.0f, "highlight");
	const SGlobalShaderConstant& other = GetGlobalShaderConstant(21);
	EXPECT_EQ(other.m_afValue[0], 2.0f);
	EXPECT_EQ(other.m_afValue[1], 1.0f);
	EXPECT_EQ(other.m_afValue[2], 2.0f);
	EXPECT_EQ(other.m_afValue[3], 2.0f);
}

TEST_F(GameCharacterRender, LampsBurnByTheGlowAndSpotsByTheirDirection) {
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>("head");
	const Vec3f position(1.0f, 2.0f, 3.0f);
	// Emissive lamps multiply their colour by glow and emissive: red is 1 * 3 * 0.25 = 0.75, and
	// alpha is untouched. Their intensity starts at 0.15 and rises with the glow's length to 1.
	// For a living spot the values fit 1 - y of its direction, held in 0 to 0.95: straight up
	// gives 0, y = 0.5 gives 0.5, and level or down gives 0.95. A dead unit's spot gets 0.
	const struct {
		Real emissive;
		bool bSpot;
		Vec3f spotDir;
		Vec3f glow;
		bool bAlive;
		Real intensity;
		Color4 color;
	} cases[] = {
		{0.25f, false, Vec3f(), Vec3f(3.0f, 3.0f, 3.0f), true, 1.0f, Color4(0.5f, 0.75f, 0.375f, 0.1875f)},
		{0.25f, false, Vec3f(), Vec3f(0.0f, 0.0f, 0.0f), true, 0.15f, Color4(0.5f, 0.0f, 0.0f, 0.0f)},
		// Length 2: 0.25 of the way above the base intensity.
		{0.25f, false, Vec3f(), Vec3f(0.0f, 2.0f, 0.0f), true, 0.15f + 0.85f * 0.25f, Color4(0.5f, 0.0f, 0.25f, 0.0f)},
		// Not emissive: the lamp's own colour at full intensity.
		{0.0f, false, Vec3f(), Vec3f(3.0f, 3.0f, 3.0f), true, 1.0f, Color4(0.5f, 1.0f, 0.5f, 0.25f)},
		{0.0f, true, Vec3f(0.0f, 1.0f, 0.0f), Vec3f(), true, 0.0f, Color4(0.5f, 1.0f, 0.5f, 0.25f)},
		{0.0f, true, Vec3f(0.0f, -1.0f, 0.0f), Vec3f(), true, 0.95f, Color4(0.5f, 1.0f, 0.5f, 0.25f)},
		{0.0f, true, Vec3f(1.0f, 0.0f, 0.0f), Vec3f(), true, 0.95f, Color4(0.5f, 1.0f, 0.5f, 0.25f)},
		{0.0f, true, Vec3f(0.0f, 0.5f, 0.866f), Vec3f(), true, 0.5f, Color4(0.5f, 1.0f, 0.5f, 0.25f)},
		{0.0f, true, Vec3f(0.0f, -1.0f, 0.0f), Vec3f(), false, 0.0f, Color4(0.5f, 1.0f, 0.5f, 0.25f)},
	};
	for (const auto& c : cases) {
		const size_t row = static_cast<size_t>(&c - cases);
		Matrix43 world = Matrix43::Identity();
		// Row 3 of the matrix is the translation, which is where the light must end up.
		world.SetRow(3, position);
		spNode->m_World.m_mMatrix = world;
		SCharacterLamp lamp;
		lamp.spLight = TSmartPtr<db::CDBGameLight>(new db::CDBGameLight());
		// Switched off first, so the check below proves that UpdateLamp turned it on.
		lamp.spLight->SetOn(false);
		lamp.pNode = spNode;
		lamp.color = Color4(0.5f, 1.0f, 0.5f, 0.25f);
		lamp.fRadius = 0.2f;
		lamp.fEmissive = c.emissive;
		lamp.fFlare = 0.75f;
		lamp.bSpot = c.bSpot ? 1 : 0;
		lamp.spotDir = c.spotDir;
		CGameCharacter::UpdateLamp(lamp, c.glow, c.bAlive);
		const db::CDBGameLight& light = *lamp.spLight;
		// Expected in every row, including those of intensity 0: a dark spot stays switched on and
		// only its intensity goes to zero.
		EXPECT_TRUE(light.IsOn()) << row;
		EXPECT_EQ(light.m_fFlare, 0.75f) << row;
		EXPECT_EQ(light.m_bSpot, c.bSpot ? 1 : 0) << row;
		EXPECT_NEAR(light.m_fIntensity, c.intensity, 1e-5f) << row;
		ExpectColor(light.m_colColor, c.color.a, c.color.r, c.color.g, c.color.b, "lamp colour");
		// The radius is clamped by the light.
		EXPECT_EQ(light.GetRadius(), 0.5f) << row;
		ExpectVec(light.m_vPosition, 1.0f, 2.0f, 3.0f, "lamp position");
		// The direction's length carries the lamp's own radius of 0.2, not the 0.5 that the light
		// reports.
		if (c.bSpot)
			ExpectVec(light.GetDirection(), c.spotDir.x * 0.2f, c.spotDir.y * 0.2f, c.spotDir.z * 0.2f, "spot");
	}

	// The node's rotation turns the spot: a lamp pointing along +z on a
	// node pitched to face down burns.
	Matrix43 pitched = Matrix43::Identity();
	pitched.SetRow(1, Vec3f(0.0f, 0.0f, 1.0f));
	// Row 2 is where the node's +z axis ends up, here (0, -1, 0). Scaled by the radius 4 it gives
	// the expected direction (0, -4, 0).
	pitched.SetRow(2, Vec3f(0.0f, -1.0f, 0.0f));
	spNode->m_World.m_mMatrix = pitched;
	SCharacterLamp lamp;
	lamp.spLight = TSmartPtr<db::CDBGameLight>(new db::CDBGameLight());
	lamp.pNode = spNode;
	lamp.fEmissive = 0.0f;
	lamp.fRadius = 4.0f;
	lamp.bSpot = 1;
	lamp.spotDir = Vec3f(0.0f, 0.0f, 1.0f);
	CGameCharacter::UpdateLamp(lamp, Vec3f(), true);
	EXPECT_NEAR(lamp.spLight->m_fIntensity, 0.95f, 1e-6f);
	ExpectVec(lamp.spLight->GetDirection(), 0.0f, -4.0f, 0.0f, "turned spot");

	// Nothing without a light or without a node that has a place.
	SCharacterLamp dark;
	// Has a node but no light, so the call must return before it touches the light pointer.
	dark.pNode = spNode;
	CGameCharacter::UpdateLamp(dark, Vec3f(), true);
	SCharacterLamp loose;
	loose.spLight = TSmartPtr<db::CDBGameLight>(new db::CDBGameLight());
	loose.spLight->SetOn(false);
	CGameCharacter::UpdateLamp(loose, Vec3f(), true);
	EXPECT_FALSE(loose.spLight->IsOn());
	// A plain group is not null but has no world matrix to read, so a null check on the node alone
	// is not enough.
	TSmartPtr<CSGGroup> spGroup = MakeRef<CSGGroup>("group");
	loose.pNode = spGroup;
	CGameCharacter::UpdateLamp(loose, Vec3f(), true);
	EXPECT_FALSE(loose.spLight->IsOn());
}

TEST_F(GameCharacterRender, TheTintedPassLightsTheCharactersLampsByItsGlow) {
	// An operative, because the glow set by hand stays in force for it; an NPC's glow would be
	// rewritten from its states during the cull.
	CGameCharacter* pGuard = Spawn("guard", CRenderScriptedUnit::KIND_OPERATIVE);
	ASSERT_NE(pGuard, nullptr);
	// A reference to the character's own lamps, so each tinted cull shows up here without fetching
	// them again. Index 0 is the helmet's spot and index 1 the glow lamp.
	const TArray<SCharacterLamp>& lamps = pGuard->GetLamps();
	ASSERT_EQ(lamps.GetCount(), 2u);
	// The glow lamp (emissive 0.25) on the model's root at the locator.
	pGuard->SetGlowColor(Vec3f(0.0f, 0.0f, 0.0f));
	Tinted(pGuard);
	EXPECT_TRUE(lamps[1].spLight->IsOn());
	EXPECT_NEAR(lamps[1].spLight->m_fIntensity, 0.15f, 1e-6f);
	pGuard->SetGlowColor(Vec3f(3.0f, 3.0f, 3.0f));
	Tinted(pGuard);
	EXPECT_NEAR(lamps[1].spLight->m_fIntensity, 1.0f, 1e-6f);
	// The helmet's spot burns while the unit lives.
	EXPECT_TRUE(lamps[0].spLight->IsOn());
	EXPECT_GT(lamps[0].spLight->m_fIntensity, 0.0f);
	Unit(pGuard).bDead = true;
	Tinted(pGuard);
	EXPECT_EQ(lamps[0].spLight->m_fIntensity, 0.0f);
}

TEST_F(GameCharacterRender, PreparingHighlightsAnOperativesGoalsAndShowsTheWeaponAsThePuppetSays) {
	CGameCharacter* pOperative = Spawn("operative", CRenderScriptedUnit::KIND_OPERATIVE);
	CGameCharacter* pPoint = Spawn("point", CRenderScriptedUnit::KIND_OTHER, Vec3f(5.5f, 0.0f, 5.5f));
	CGameCharacter* pDoor = Spawn("door", CRenderScriptedUnit::KIND_OTHER, Vec3f(7.5f, 0.0f, 7.5f));
	ASSERT_TRUE(pOperative && pPoint && pDoor);
	CRenderScriptedUnit& unit = Unit(pOperative);
	// The goals are given as unit entities, while the world highlights the characters spawned on
	// them, so preparing has to go from entity to object.
	unit.pCapturePoint = pPoint->GetUnitEntity();
	unit.pInteract = pDoor->GetUnitEntity();

	pOperative->PrepareRender();
	EXPECT_EQ(spWorld->GetHighlightCount(), 2u);
	EXPECT_TRUE(spWorld->IsHighlighted(pPoint));
	EXPECT_TRUE(spWorld->IsHighlighted(pDoor));
	EXPECT_EQ(Puppet(pOperative).uiPrepared, 1u);

	// A goal whose object is dead is not highlighted; nor are an NPC's.
	spWorld->ClearHighlights();
	// The operative's unit still points at the door's entity; only the object behind it is dead,
	// and that is what must be checked.
	pDoor->Kill();
	pOperative->PrepareRender();
	EXPECT_EQ(spWorld->GetHighlightCount(), 1u);
	EXPECT_FALSE(spWorld->IsHighlighted(pDoor));
	spWorld->ClearHighlights();
	// The character asks for the kind on each preparation, so the change takes effect without a
	// new spawn.
	unit.eKind = CRenderScriptedUnit::KIND_NPC;
	pOperative->PrepareRender();
	EXPECT_EQ(spWorld->GetHighlightCount(), 0u);

	// The current weapon follows the puppet's weapon-hiding.
	CSGObject* pWeapon = pOperative->GetWeaponNode(pOperative->GetWeapon());
	ASSERT_NE(pWeapon, nullptr);
	Puppet(pOperative).bHideWeapon = true;
	pOperative->PrepareRender();
	EXPECT_TRUE(pWeapon->IsHidden());
	// The node's hidden state is written on every preparation, so the weapon also comes back once
	// the puppet stops hiding it.
	Puppet(pOperative).bHideWeapon = false;
	pOperative->PrepareRender();
	EXPECT_FALSE(pWeapon->IsHidden());
	// One for each of the five PrepareRender calls in this test, including the one made as an NPC:
	// a missing highlight doesn't keep the puppet from being prepared.
	EXPECT_EQ(Puppet(pOperative).uiPrepared, 5u);
}

} // namespace
