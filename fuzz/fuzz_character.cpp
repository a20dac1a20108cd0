// A character from untrusted definitions: the input runs as a text-database
// source into the root of a fresh database that knows the world's kinds. The
// unit's definition is the first child of "/game.actor" (its "type" made
// "game_char"), the effect sets are those under "/game.actor_fx", the level
// is "/level" when the input brings one. The character is set up and spawned
// on a scripted unit in a bare game world and runs 30 ticks, each culled in
// every pass; the input's last 60 bytes, two a tick, steer its unit
// (actions, statuses, movement, death) and send it damage and death
// messages. The puppet's body is the walker's named nodes, its death count
// the definition's "death_count". Must hold: no crash, hang or leak (and no
// slot index outside its table, which the sanitizers' bounds checks see);
// the weapon slot stays 0 or 1; every transform and the body's sink stay
// finite.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGTypes.h"
#include "game/world/character/CharacterMessages.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"
#include "game/world/puppet/PuppetInputs.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"
#include "tests/world/character/ScriptedCharacterUnit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vorn;

namespace {

constexpr int kFuzzCharacterTicks = 30;

// The walker's named nodes; the definition's "death_count" (default 1) is
// how many death variants the body claims to have.
class CFuzzPuppet : public test::CWalkerNodesPuppet {
public:
	bool ReadDefinition(const DBRef& definition, CGameWorld* pWorld) override {
		CWalkerNodesPuppet::ReadDefinition(definition, pWorld);
		m_InputsCopy = DBRef(new CDBFXPuppet_BlendTreeInputs());
		m_pInputs = static_cast<CDBFXPuppet_BlendTreeInputs*>(m_InputsCopy.GetNode());
		m_pInputs->Input(CDBFXPuppet_BlendTreeInputs::DEATH_TYPE).m_fMax =
			Real(definition.GetI32("death_count", 1)) - 1.0f;
		m_bAlternatingAttacks = definition.GetBool("alternating_attacks", false);
		return true;
	}
};

TSmartPtr<CFXPuppet> MakeFuzzPuppet(const String& type) {
	(void)type;
	return TSmartPtr<CFXPuppet>(new CFuzzPuppet());
}

const UI32 kFuzzActions[] = {0, IGameCharacterUnit::ACTION_ATTACK_PENDING, IGameCharacterUnit::ACTION_ABILITY,
	IGameCharacterUnit::ACTION_ATTACK_FIRED, 1024, IGameCharacterUnit::ACTION_HATCH,
	IGameCharacterUnit::ACTION_HATCH_VENT, IGameCharacterUnit::ACTION_GENERATOR};
const char* const kFuzzAnims[] = {"", "special_attack2", "special_attack", "special_attac", "special_attack_2x",
	"wave", "HATCH", "2"};
const I32 kFuzzHealthChanges[] = {51, 12, 0, -5, -6, -16, -12, -60};
const Vec3f kFuzzVelocities[] = {Vec3f(0.0f, 0.0f, 0.0f), Vec3f(1.0f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, -2.5f),
	Vec3f(0.00005f, 0.0f, 0.0f), Vec3f(-3.0f, 1.0f, 3.0f), Vec3f(1e6f, 0.0f, -1e6f), Vec3f(0.0f, 4.0f, 0.0f),
	Vec3f(0.7f, 0.0f, 0.7f)};

bool FuzzFinite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool FuzzFinite(const Matrix43& m) {
	for (int row = 0; row < 4; ++row)
		if (!FuzzFinite(m.Row(row)))
			return false;
	return true;
}

[[noreturn]] void FuzzCharacterFault(const char* what, int tick) {
	std::fprintf(stderr, "fuzz_character: %s at tick %d\n", what, tick);
	std::abort();
}

void CheckCharacter(CGameCharacter& character, int tick) {
	if (character.GetWeapon() != 0 && character.GetWeapon() != 1)
		FuzzCharacterFault("a weapon slot outside 0 and 1", tick);
	if (!std::isfinite(character.GetSink()))
		FuzzCharacterFault("a sink that is not finite", tick);
	if (!FuzzFinite(character.GetWorldTransform()))
		FuzzCharacterFault("a model transform that is not finite", tick);
	if (!FuzzFinite(character.GetCenter()))
		FuzzCharacterFault("a centre that is not finite", tick);
	if (CFXPuppet* pPuppet = character.GetPuppet(); pPuppet && pPuppet->GetModel() &&
		!FuzzFinite(pPuppet->GetModel()->GetTransform()))
		FuzzCharacterFault("a puppet transform that is not finite", tick);
}

// A tick's two bytes turned into the unit's state and the messages it sends.
void SteerTick(CGameCharacter& character, test::CScriptedCharacterUnit& unit, uint8_t a, uint8_t b, UI32& actionId) {
	unit.uiActionType = kFuzzActions[a & 7];
	if (a & 8)
		++actionId;
	unit.uiActionId = actionId;
	unit.strActionAnim = String(kFuzzAnims[(b >> 2) & 7]);
	unit.fActionTime = Real(b & 15) / 8.0f;
	unit.fActionDuration = Real((b >> 4) & 3) * 0.5f;
	unit.fAttackTimer = Real(b >> 5);
	unit.vVelocity = kFuzzVelocities[(b >> 5) & 7];
	unit.vTargetPosition = Vec3f(Real(b & 7) - 3.0f, 0.0f, Real(b >> 3) - 15.0f);
	unit.fHitFlash = (b & 3) == 3 ? -1.0f : Real(b & 3) * 0.25f;
	unit.uiEntities = (b >> 1) & 1;
	unit.uiEntityFlags = (b & 0x40) ? IGameCharacterUnit::ENTITY_SPOTTED : 0;
	unit.aBuffs.RemoveAll();
	unit.aDebuffs.RemoveAll();
	if (b & 1)
		unit.aBuffs.Add(0x20002);
	if (b & 2)
		unit.aDebuffs.Add(0x10002);
	if (b & 4)
		unit.aDebuffs.Add(0x10008);
	if (b & 8)
		unit.aBuffs.Add(0x20010);
	if (a & 16)
		unit.bDead = !unit.bDead;
	if (a & 32) {
		Notify_Damage damage;
		damage.m_Hit.m_vPosition = Vec3f(Real(b & 3), 1.0f, Real(b >> 6));
		damage.m_Hit.m_vDirection = (b & 0x10) ? Vec3f(0.0f, 0.0f, 0.0f) : Vec3f(0.0f, 0.0f, 1.0f);
		damage.m_Hit.m_iType = I32(b & 7);
		damage.m_bImmune = ((b >> 3) & 1) != 0;
		damage.m_iNetChange = kFuzzHealthChanges[(b >> 4) & 7];
		damage.m_iSpare = (b & 0x80) ? 12 : 0;
		character.OnWorldMessage(damage);
	}
	if (a & 64) {
		Notify_Death death;
		character.OnWorldMessage(death);
	}
	if (CFXPuppet* pPuppet = character.GetPuppet())
		pPuppet->m_uiFootsteps = (a & 128) ? 1u + (b & 1) : 0u;
}

// Runs the source into the root, a line at a time as the console reads it.
void RunSource(const TSmartPtr<CDatabase>& spDb, const std::string& input) {
	CDBConsole source(spDb, 0);
	source.SetCurrent(spDb->GetRoot());
	size_t start = 0;
	while (start <= input.size()) {
		const size_t end = input.find('\n', start);
		const std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
		source.Execute(line.c_str());
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 16384)
		return 0;
	static const std::string s_Bundle = vorn::test::SourcePath("/tests/fixtures/world");
	const std::string input(reinterpret_cast<const char*>(data), size);
	const size_t steerBytes = size < 2 * kFuzzCharacterTicks ? size : 2 * kFuzzCharacterTicks;
	const uint8_t* steer = data + size - steerBytes;
	{
		CPlatform platform(s_Bundle.c_str(), s_Bundle.c_str());
		GetMathDevice()->Seed(7);
		CFXPuppet::SetCreateHook(&MakeFuzzPuppet);
		TSmartPtr<CDatabase> spDb(new CDatabase());
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		RegisterGameLocatorKinds(*spDb);
		RegisterGameLightKinds(*spDb);
		RegisterGameWorldNodeTypes(*spDb);
		CGameCharacter::Register(spDb);
		// The definitions' links are absolute paths, which need a named root.
		spDb->GetRoot().Rename("SG");
		RunSource(spDb, input);

		DBRef definition = spDb->GetRoot().ResolvePath("/game.actor").GetChild(0);
		if (definition.IsNull())
			definition = spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("actor").GetOrCreateChild("unit");
		definition.SetString("type", "game_char");
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		const DBRef locators = level.GetOrCreateChild("locators");

		TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
		if (locators.IsValid() && spWorld->Init(level)) {
			TSmartPtr<test::CScriptedCharacterUnit> spUnit(new test::CScriptedCharacterUnit());
			spUnit->bOperative = steerBytes > 0 && (steer[0] & 1);
			spUnit->strGender = String("male");
			spUnit->bMobile = steerBytes < 2 || !(steer[1] & 2);
			CGameCharacter* pCharacter =
				test::PlaceCharacterUnit(locators, spUnit, "fuzz_unit", definition, Vec3f(0.5f, 0.0f, 0.5f))
					? test::SpawnCharacter(spWorld, spUnit)
					: nullptr;
			if (pCharacter) {
				CGameCharacter& character = *pCharacter;
				TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
				UI32 actionId = 0;
				for (int tick = 0; tick < kFuzzCharacterTicks; ++tick) {
					const size_t at = size_t(tick) * 2;
					const uint8_t a = at < steerBytes ? steer[at] : 0;
					const uint8_t b = at + 1 < steerBytes ? steer[at + 1] : 0;
					SteerTick(character, *spUnit, a, b, actionId);
					character.Tick(tick % 7 == 3 ? 0.0f : 1.0f / 30.0f);
					character.UpdateTransform(spCamera, g_IdentityTransform, 0);
					character.UpdateDirtyTransforms();
					character.PrepareRender();
					for (const UI32 pass : {4u | 2u, 4u | 0x2000000u, 0x1000000u}) {
						SSGRenderContext context;
						context.m_uiLayerMask = pass;
						character.Cull(spCamera, &context);
					}
					CheckCharacter(character, tick);
				}
			}
		}
		spWorld.Release();
		CFXPuppet::SetCreateHook(nullptr);
	}
	return 0;
}
