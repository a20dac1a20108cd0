/*
 * Builds a character's body from its definition, ties it to a mission unit and takes it apart
 * again. Setup makes the puppet or a bare node as the model, then looks up lamp, weapon and attack
 * nodes inside it. Spawn needs that model: it binds the unit through the locator's entity, places
 * the body and fills the effect slots and swing trails. The unit is held weakly and asked for anew
 * on each use, so the accessors cope with its absence. ReleaseModel clears the raw node pointers,
 * which are valid only while the model lives.
 */
#include "game/world/character/GameCharacter.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/GameWorld.h"

#include <bit>
#include <cfloat>
#include <cstdio>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CGameCharacter, CWorldActor, 0x48436D67, 0, 0, "game_char");

namespace {

// The tile map's surface types, by number, as the step set names them.
constexpr const char* kCharacterStepSurfaces[CGameCharacter::STEP_FX_COUNT] = {"dirt", "wood", "metal", "stone",
	"water", "grass", "plate", "deep_water", "swamp_water", "swamp_water2", "mud"};

// Lamps this dim light nothing and are left out.
constexpr Real kCharacterLampMinRadius = 0.0001f;
// Sounds of the effect slots fade over this long.
constexpr Real kCharacterSlotFade = 0.1f;

// The misc slots whose sounds loop while the slot is sustained.
bool IsPersistentMiscSlot(UI32 n) { return n == 2 || n == 3 || n == 8 || n == 13 || n == 14 || n == 15; }

// One Newton step of the inverse square root, as the geometry code of the
// world does it: close to, not exactly, a unit vector.
Vec3f CharacterNormalizeFast(const Vec3f& v) {
	// The bit trick gives a first guess of 1/sqrt(x) and one Newton step refines it: (0, 0, 2) has
	// x = 4, y comes to about 0.499, and the result is about (0, 0, 0.998). A zero vector stays
	// zero, since y is large but finite and nothing is divided.
	const float x = v.x * v.x + v.y * v.y + v.z * v.z;
	const UI32 bits = 0x5f3759dfu - (std::bit_cast<UI32>(x) >> 1);
	float y = std::bit_cast<float>(bits);
	y = y * (1.5f - 0.5f * x * y * y);
	return Vec3f(v.x * y, v.y * y, v.z * y);
}

// The database node "game", from the application when it runs, else from
// the definition's own database.
DBRef CharacterGameNode(const DBRef& definition) {
	DBRef game = CEngineGameApp::GetDBRef("game");
	if (game.IsNull()) {
		if (CDatabase* pDatabase = definition.GetDatabase())
			game = DBRef(pDatabase).FindChild("game");
	}
	return game;
}

} // namespace

CGameCharacter::CGameCharacter() {}

CGameCharacter::~CGameCharacter() {
	// The machine is reference counted and was given this character as a raw pointer in Setup, so
	// it is detached here in case another holder keeps it longer.
	if (m_spFlowMachine)
		m_spFlowMachine->Detach();
}

void CGameCharacter::Register(CDatabase* pDatabase) {
	CObjectFactory* pFactory = pDatabase ? pDatabase->GetFactory("worldobject") : nullptr;
	if (pFactory)
		pFactory->Register(&s_Creator);
}

CGameWorld* CGameCharacter::GetGameWorld() const {
	CWorld* pWorld = GetWorld();
	// A world of another class yields null rather than a bad cast, so callers must test the result
	// even when the character is in a world.
	return pWorld && IsKindOf(pWorld, &CGameWorld::s_ClassDesc) ? static_cast<CGameWorld*>(pWorld) : nullptr;
}

IGameCharacterUnit* CGameCharacter::GetUnit() const {
	db::CDBGamePersistentEntity* pEntity = m_pUnit.Get();
	return pEntity ? pEntity->GetCharacterUnit() : nullptr;
}

bool CGameCharacter::Setup() {
	if (!CWorldActor::Setup())
		return false;
	if (!m_def.GetDatabase())
		return false;
	static const String s_strNoPuppet;
	m_spPuppet = CFXPuppet::Create(m_def.GetString("puppet", s_strNoPuppet));
	if (!m_spPuppet)
		return false;
	// A definition the puppet cannot animate (no scene, no blend tree) still
	// makes a character: it stands as a bare node named after it, placed
	// and moved by the character while the puppet's commands do nothing.
	if (m_spPuppet->ReadDefinition(m_def, GetGameWorld())) {
		// The model must be settled here, before ReadLamps and ReadWeaponSlots search it for their
		// nodes.
		m_spModel = m_spPuppet->GetModel();
	} else {
		m_spModel = MakeRef<CSGNode>(m_def.GetName().GetText());
		// Content that names a scene but no blend tree would otherwise go
		// unseen without a word.
		if (m_def.FindResource(DBUrl("scene")))
			if (CPlatform* pPlatform = Platform())
				pPlatform->LogMessage("character '%s': its scene has no blend tree to animate it, so nothing is drawn",
					m_def.GetName().GetText());
	}
	ReadLamps();
	if (!m_spFlowMachine)
		m_spFlowMachine = MakeRef<CFlowMachine>();
	m_spFlowMachine->Setup(GetGameWorld(), m_def.FindChild("script"), this);
	// Set before ReadWeaponSlots, which hides the weapon node of every slot but this one.
	m_iWeapon = 0;
	ReadWeaponSlots();
	m_spInstanceEnv = MakeRef<CASInstanceEnv>();
	// A random start between 0 and 10 keeps characters set up together from sharing one clock
	// value.
	m_fClock = RandFloat(0.0f, 10.0f);
	m_fSink = 0.0f;
	m_iLeftTrail = -1;
	m_iRightTrail = -1;
	return true;
}

void CGameCharacter::ReadLamps() {
	static const String s_strNoAttach;
	CGameWorld* pWorld = GetGameWorld();
	const DBRef lamps = m_def.FindChild("lamps");
	for (I32 i = 0; i < lamps.GetChildCount(); ++i) {
		const DBRef child = lamps.GetChild(i);
		const Real radius = child.GetReal("radius", 0.0f);
		// Written as a negated comparison so that a NaN radius is skipped as well as a small or
		// negative one.
		if (!(radius > kCharacterLampMinRadius))
			continue;
		const String& attach = child.GetString("attach", s_strNoAttach);
		// A lamp without an attach name sits on the model's root; one that names a node the model
		// lacks is dropped.
		CSGObject* pNode = attach.IsEmpty() ? m_spModel.Get() : SG::Find(m_spModel, attach.GetText());
		if (!pNode)
			continue;
		SCharacterLamp lamp;
		lamp.pNode = pNode;
		lamp.color = child.GetColor4("color", Color4(1.0f, 1.0f, 1.0f, 1.0f));
		lamp.bSpot = child.GetBool("spot", false) ? 1 : 0;
		lamp.spotDir = CharacterNormalizeFast(child.GetVec3("spot_dir", Vec3f(0.0f, 0.0f, 1.0f)));
		lamp.fRadius = radius;
		lamp.fEmissive = child.GetReal("emissive", 0.25f);
		lamp.fFlare = child.GetReal("flare", 0.0f);
		// Without a game world the lamp is still recorded, but its light stays null.
		if (pWorld) {
			lamp.spLight = pWorld->GetLights().CreateLight(DBRef(), 0);
			lamp.spLight->SetOn(false);
		}
		m_lamps.Add(lamp);
	}
}

void CGameCharacter::ReadWeaponSlots() {
	static const String s_strNoToggle;
	CGameWorld* pWorld = GetGameWorld();
	const DBRef firstAttack = m_def.FindChild("autoattack");
	for (UI32 i = 0; i < WEAPON_SLOT_COUNT; ++i) {
		const DBRef attack = i == 0 ? firstAttack : m_def.FindChild("autoattack2");
		if (attack.IsValid()) {
			SAutoAttackFX& fx = m_autoattack[i];
			const String& toggle = attack.GetString("toggle", s_strNoToggle);
			fx.pToggle = toggle.IsEmpty() ? nullptr : SG::Find(m_spModel, toggle.GetText());
			fx.fDuration = firstAttack.GetReal("duration", 0.0f);
			// The largest float counts as long past any duration, so no shot appears to be in
			// progress before the first one.
			fx.fElapsed = FLT_MAX;
			const DBRef light = attack.FollowLink("light", DBRef());
			if (light.IsValid() && pWorld)
				fx.spLight = pWorld->GetLights().CreateLight(light, 0);
		}
		char name[16];
		// Node names count from one: slot 0 looks for "weapon_1", slot 1 for "weapon_2".
		std::snprintf(name, sizeof name, "weapon_%u", i + 1);
		m_weaponNodes[i] = SG::Find(m_spModel, name);
		if (i == 0) {
			m_attackNodes[0] = SG::Find(m_spModel, "attack");
			if (!m_attackNodes[0])
				m_attackNodes[0] = SG::Find(m_spModel, "attack_1");
		} else {
			m_attackNodes[1] = SG::Find(m_spModel, "attack_2");
			// A model with a single attack point serves both slots. This relies on slot 0 having
			// been resolved in the pass before.
			if (!m_attackNodes[1])
				m_attackNodes[1] = m_attackNodes[0];
		}
		if (static_cast<I32>(i) != m_iWeapon)
			SG::Hide(m_weaponNodes[i]);
	}
}

bool CGameCharacter::Spawn(const CWorldLocator* pLocator) {
	if (!CWorldActor::Spawn(pLocator) || !pLocator)
		return false;
	CDBNode* pNode = pLocator->m_def.GetNode();
	db::CDBGamePersistentEntity* pEntity = pNode && IsKindOf(pNode, &db::CDBGamePersistentEntity::s_ClassDesc)
		? static_cast<db::CDBGamePersistentEntity*>(pNode)
		: nullptr;
	if (!pEntity || !pEntity->GetCharacterUnit()) {
		// Drops a link left by an earlier spawn, so a failed one leaves the character without a
		// unit.
		m_pUnit = nullptr;
		return false;
	}
	m_pUnit = pEntity;
	IGameCharacterUnit* pUnit = pEntity->GetCharacterUnit();
	m_spPuppet->SetTransform(pLocator->m_transform);
	// When the definition could not be read, the model is the bare node from Setup, which the
	// puppet does not move; it has to be placed separately.
	if (m_spModel != m_spPuppet->GetModel() && IsKindOf(m_spModel, &CSGNode::s_ClassDesc))
		static_cast<CSGNode*>(m_spModel.Get())->SetTransform(pLocator->m_transform);
	CGameWorld* pWorld = GetGameWorld();
	if (pWorld)
		pWorld->OnCharacterSpawned(this);
	if (m_pWorld)
		m_pWorld->Activate(this);

	const Vec2f sizeScale = m_def.GetVec2("size_scale", Vec2f(1.0f, 1.0f));
	// Picks one size per spawn: a "size_scale" of (0.9, 1.1) gives a value between those two, and
	// the default (1, 1) leaves the size alone.
	m_spPuppet->m_fScale = RandFloat(sizeScale.x, sizeScale.y);

	static const String s_strNoFx;
	String setName = m_def.GetString("fx", s_strNoFx);
	// Operatives have a set per gender: "soldier" with gender "female" looks up "soldier_female".
	// There is no fallback to the plain name.
	if (pUnit->IsOperative() && !pUnit->GetGender().IsEmpty()) {
		setName.Append("_");
		setName.Append(pUnit->GetGender());
	}
	DBRef set;
	if (!setName.IsEmpty())
		set = CharacterGameNode(m_def).FindChild("actor_fx").FindChild(setName);
	// The loaders run even when no set was found, because the step, death and misc loaders also
	// empty what an earlier spawn left in the slots.
	LoadStepEffects(set.FindChild("step"));
	LoadDeathEffects(set.FindChild("death"));
	LoadMiscEffects(set.FindChild("misc"));
	LoadSwingTrails(set.FindChild("swingtrails"));
	return true;
}

void CGameCharacter::ClearSlot(SCharacterFX& slot) {
	if (slot.spInstance) {
		// Releasing drops only this slot's reference, so the instance must stop following its
		// object first in case something else still holds it.
		slot.spInstance->SetFollowObject(nullptr);
		slot.spInstance.Release();
	}
	slot.bActive = 0;
	slot.def = DBRef();
	slot.emitter.Stop();
}

void CGameCharacter::SetSlot(SCharacterFX& slot, const DBRef& linked, bool bOneShot) {
	static const String s_strNoType;
	// A slot carries either a definition or a bound sound, never both; each branch clears the
	// other's half before the slot is marked active.
	if (linked.GetString("type", s_strNoType) == String("fx")) {
		slot.emitter.Stop();
		slot.def = linked;
	} else {
		slot.def = DBRef();
		slot.emitter.Set(linked, this, bOneShot, DBRef(), kCharacterSlotFade);
	}
	slot.bActive = 1;
}

void CGameCharacter::LoadStepEffects(const DBRef& steps) {
	for (UI32 s = 0; s < STEP_FX_COUNT; ++s) {
		SCharacterFX& slot = m_stepFX[s];
		slot.def = DBRef();
		slot.emitter.Stop();
		slot.bActive = 0;
		// Tested after the slot was cleared, so a set without steps leaves every surface silent.
		if (steps.IsNull())
			continue;
		DBRef linked = steps.FollowLink(kCharacterStepSurfaces[s], DBRef());
		// The fallback is per surface: a set with only "metal" and "default" gives metal its own
		// step and the other ten the default one.
		if (linked.IsNull())
			linked = steps.FollowLink("default", DBRef());
		if (linked.IsValid())
			SetSlot(slot, linked, true);
	}
}

void CGameCharacter::LoadDeathEffects(const DBRef& deaths) {
	static const String s_strDefaultDeathNode("slimeEmitter");
	for (UI32 k = 0; k < DEATH_FX_COUNT; ++k) {
		SCharacterFX& slot = m_deathFX[k];
		char key[24];
		std::snprintf(key, sizeof key, "death_fx_%u", k);
		slot.def = deaths.IsValid() ? deaths.FollowLink(key, DBRef()) : DBRef();
		slot.bActive = slot.def.IsValid() ? 1 : 0;
		// Cleared for inactive slots too, so no node from an earlier load stays attached.
		slot.pAttachNode = nullptr;
		if (!slot.bActive)
			continue;
		std::snprintf(key, sizeof key, "death_node_%u", k);
		const String& nodeName = deaths.GetString(key, s_strDefaultDeathNode);
		if (!nodeName.IsEmpty())
			slot.pAttachNode = SG::Find(m_spModel, nodeName.GetText());
	}
}

void CGameCharacter::LoadMiscEffects(const DBRef& misc) {
	// The entries name their slots by number and may leave gaps, so all slots are emptied first.
	// If two entries name the same slot, the later one wins.
	for (UI32 n = 0; n < MISC_FX_COUNT; ++n)
		ClearSlot(m_miscFX[n]);
	for (I32 i = 0; i < misc.GetChildCount(); ++i) {
		const DBRef child = misc.GetChild(i);
		if (child.IsNull())
			continue;
		// An entry without "fx" goes to slot 0; numbers from 31 up are ignored.
		const UI32 n = child.GetUI32("fx", 0);
		if (n >= MISC_FX_COUNT)
			continue;
		// An entry whose link leads nowhere has neither sound nor effect to
		// configure the slot with.
		const DBRef linked = child.FollowLink("link", DBRef());
		if (linked.IsNull())
			continue;
		// Sustained slots are bound as looping sounds, the rest as one-shots.
		SetSlot(m_miscFX[n], linked, !IsPersistentMiscSlot(n));
	}
}

void CGameCharacter::LoadSwingTrails(const DBRef& trails) {
	static const String s_strNoHand;
	CGameWorld* pWorld = GetGameWorld();
	CSwingTrailManager* pTrails = pWorld ? pWorld->GetSwingTrails() : nullptr;
	if (trails.IsNull() || !pTrails)
		return;
	const String& left = trails.GetString("left_hand", s_strNoHand);
	if (!left.IsEmpty()) {
		m_iLeftTrail = pTrails->CreateTrail(left, m_spModel);
		// Trails start inactive and show only once SetSwingTrails turns them on. A hand without a
		// name keeps the id -1.
		pTrails->SetTrailActive(m_iLeftTrail, false);
	}
	const String& right = trails.GetString("right_hand", s_strNoHand);
	if (!right.IsEmpty()) {
		m_iRightTrail = pTrails->CreateTrail(right, m_spModel);
		pTrails->SetTrailActive(m_iRightTrail, false);
	}
}

void CGameCharacter::ReleaseModel() {
	m_spPuppet.Release();
	for (UI32 i = 0; i < WEAPON_SLOT_COUNT; ++i) {
		m_weaponNodes[i] = nullptr;
		m_attackNodes[i] = nullptr;
		// The model goes with the puppet: nothing may point into it after.
		m_autoattack[i].pToggle = nullptr;
	}
	for (UI32 i = 0; i < m_lamps.GetCount(); ++i)
		m_lamps[i].pNode = nullptr;
	CGameWorld* pWorld = GetGameWorld();
	if (CSwingTrailManager* pTrails = pWorld ? pWorld->GetSwingTrails() : nullptr) {
		pTrails->RemoveTrail(m_iLeftTrail);
		pTrails->RemoveTrail(m_iRightTrail);
	}
	// Forgetting the ids keeps a second call from removing trails that may since belong to another
	// character.
	m_iLeftTrail = -1;
	m_iRightTrail = -1;
	if (pWorld)
		pWorld->OnCharacterRemoved(this);
	CWorldActor::ReleaseModel();
}

Vec3f CGameCharacter::GetCenter() const {
	// A ragdoll moves away from the model's own transform, so while it is active the puppet's
	// centre is the true position.
	if (m_spPuppet && m_spPuppet->IsRagdollActive())
		return m_spPuppet->m_vCentre;
	return GetWorldTransform().Row(3);
}

Vec3f CGameCharacter::GetModelForward() const {
	const CSpatial* pSpatial = GetSpatial();
	return pSpatial ? pSpatial->GetTransform().Row(2) : Vec3f(0.0f, 0.0f, 1.0f);
}

bool CGameCharacter::IsOperative() const {
	const IGameCharacterUnit* pUnit = GetUnit();
	// A dead operative answers false here, unlike the unit's own IsOperative.
	return pUnit && !pUnit->IsDead() && pUnit->IsOperative();
}

void CGameCharacter::SetTransform(const Matrix43& transform) {
	db::CDBGamePersistentEntity* pEntity = m_pUnit.Get();
	IGameCharacterUnit* pUnit = pEntity ? pEntity->GetCharacterUnit() : nullptr;
	// Once the unit is dead or gone, neither the locator nor the model is moved, so the body stays
	// at its last placement.
	if (!pUnit || pUnit->IsDead())
		return;
	pEntity->Matrix() = transform;
	if (m_spModel && IsKindOf(m_spModel, &CSGNode::s_ClassDesc))
		static_cast<CSGNode*>(m_spModel.Get())->SetTransform(transform);
}

void CGameCharacter::SetSwingTrails(UI32 uiFlags) {
	CGameWorld* pWorld = GetGameWorld();
	CSwingTrailManager* pTrails = pWorld ? pWorld->GetSwingTrails() : nullptr;
	if (!pTrails)
		return;
	// For each hand "on" beats "off", and with neither flag the trail keeps its state. Flags of 9
	// (1 + 8) turn the left trail on and the right one off.
	if (uiFlags & TRAIL_LEFT_ON)
		pTrails->SetTrailActive(m_iLeftTrail, true);
	else if (uiFlags & TRAIL_LEFT_OFF)
		pTrails->SetTrailActive(m_iLeftTrail, false);
	if (uiFlags & TRAIL_RIGHT_ON)
		pTrails->SetTrailActive(m_iRightTrail, true);
	else if (uiFlags & TRAIL_RIGHT_OFF)
		pTrails->SetTrailActive(m_iRightTrail, false);
}

void CGameCharacter::SetGlowColor(const Vec3f& color) {
	// The environment exists only after Setup; a colour set earlier is lost.
	if (m_spInstanceEnv)
		m_spInstanceEnv->m_vGlow = color;
}

const Vec3f& CGameCharacter::GetGlowColor() const {
	// Static because the function returns a reference, which must stay valid when there is no
	// environment to point into.
	static const Vec3f s_vDefaultGlow(3.0f, 3.0f, 3.0f);
	return m_spInstanceEnv ? m_spInstanceEnv->m_vGlow : s_vDefaultGlow;
}

} // namespace vorn
