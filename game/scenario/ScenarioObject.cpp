/*
 * Turns a scenario object's definition into places that units can take, and answers where those
 * places lie in the world. A unit is admitted by AddOccupant after the tag check, and the link is
 * then kept on both sides: the object stores the unit in a place and the unit stores the object.
 * Changes to one side therefore need the other. Points in the definition are local and pass
 * through ToWorld before they leave the class. Queries carrying 0x100 are measured from the entry
 * point, and the evacuation test for entities also lives here because it depends on the occupied
 * object.
 */
#include "game/scenario/ScenarioObject.h"

#include "game/scenario/GameWorldScenario.h"

#include "engine/db/Database.h"
#include "game/scenario/TagList.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioObjectDef, CScenarioEntityDef, FourCC("dOBJ"), 0, 0, "scenario_object_def");
VORN_DEFINE_SERIALIZABLE(CScenarioObject, CScenarioEntity, FourCC("sOBJ"), 0, 0, "scenario_object");

// ---- the definition ------------------------------------------------------------------------

CScenarioObjectDef::CScenarioObjectDef() {
	SetString("abtag_req", "", &m_strTagRequired);
	SetInt("max_occupants", 0, &m_iMaxOccupants);
	SetVector3("entry_pos", Vec3f(0, 0, 0), &m_vEntry);
	SetVector3("occupy_pos", Vec3f(0, 0, 0), &m_avPlaces[0]);
	SetVector3("occupy2", Vec3f(0, 0, 0), &m_avPlaces[1]);
	SetVector3("occupy3", Vec3f(0, 0, 0), &m_avPlaces[2]);
	SetVector3("occupy4", Vec3f(0, 0, 0), &m_avPlaces[3]);
	SetBool("enables_evac", false, &m_bEnablesEvac);
	SetBool("sniper_nest", false, &m_bSniperNest);
}

CScenarioObjectDef::~CScenarioObjectDef() {}

I32 CScenarioObjectDef::GetMaxOccupants() const {
	// A stored -2 reads as 0 and a stored 9 as 4, so loops up to this count stay inside
	// m_aOccupants and m_avPlaces.
	return m_iMaxOccupants < 0 ? 0 : (m_iMaxOccupants > MAX_PLACES ? MAX_PLACES : m_iMaxOccupants);
}

// ---- the object ------------------------------------------------------------------------------

CScenarioObject::CScenarioObject() {
	static const char* const s_apKeys[CScenarioObjectDef::MAX_PLACES] = {"occ0", "occ1", "occ2", "occ3"};
	for (I32 i = 0; i < CScenarioObjectDef::MAX_PLACES; ++i)
		SetString(s_apKeys[i], "", &m_aOccupants[i].m_strName);
}

CScenarioObject::~CScenarioObject() {}

CScenarioObjectDef* CScenarioObject::GetObjectDef() const {
	// Both sources are class-checked before the cast, so a definition of another kind yields null
	// and callers fall back to their defaults.
	if (CScenarioEntityDef* pDef = GetScenarioDef(); pDef && IsKindOf(pDef, &CScenarioObjectDef::s_ClassDesc))
		return static_cast<CScenarioObjectDef*>(pDef);
	CDBNode* pNode = GetDef().GetNode();
	return pNode && IsKindOf(pNode, &CScenarioObjectDef::s_ClassDesc) ? static_cast<CScenarioObjectDef*>(pNode) : nullptr;
}

bool CScenarioObject::CanBeOccupiedBy(const CScenarioUnit* pUnit) const {
	if (!pUnit)
		return false;
	const CScenarioObjectDef* pDef = GetObjectDef();
	// No definition or no tag means no restriction. AddOccupant still refuses an object without a
	// definition, because its place count is then 0.
	if (!pDef || pDef->GetRequiredTag().IsEmpty())
		return true;
	return HasTag(pUnit->GetAbilityText(), pDef->GetRequiredTag());
}

bool CScenarioObject::AddOccupant(CScenarioUnit* pUnit) {
	if (!pUnit || !CanBeOccupiedBy(pUnit) || pUnit->GetOccupied())
		return false;
	const CScenarioObjectDef* pDef = GetObjectDef();
	const I32 places = pDef ? pDef->GetMaxOccupants() : 0;
	for (I32 i = 0; i < places; ++i) {
		if (m_aOccupants[i].Get())
			continue;
		// The place is filled before the unit is told, so GetOccupyPositionFor can already find
		// the unit's place while SetOccupiedObject runs.
		m_aOccupants[i].Set(pUnit);
		pUnit->SetOccupiedObject(this);
		return true;
	}
	return false;
}

bool CScenarioObject::RemoveOccupant(CScenarioUnit* pUnit) {
	if (!pUnit || pUnit->GetOccupied() != this)
		return false;
	// Looked up before the unit leaves and cleared afterwards. A unit that points here without
	// holding a place still leaves, but the result is false.
	const I32 place = FindPlace(pUnit);
	pUnit->LeaveOccupiedObject(this);
	if (place < 0)
		return false;
	m_aOccupants[place].Set(nullptr);
	return true;
}

Vec3f CScenarioObject::ToWorld(const Vec3f& local) const {
	// Rows 0 to 2 are the object's axes and row 3 its position. With unrotated, unscaled axes and
	// a position of (10, 0, 5), the local point (1, 0, 2) becomes (11, 0, 7).
	const Matrix43& m = ConstMatrix();
	return m.Row(0) * local.x + m.Row(1) * local.y + m.Row(2) * local.z + m.Row(3);
}

Vec3f CScenarioObject::GetEntryPosition() const {
	const CScenarioObjectDef* pDef = GetObjectDef();
	return ToWorld(pDef ? pDef->GetEntryPoint() : Vec3f(0, 0, 0));
}

Vec3f CScenarioObject::GetOccupyPosition(I32 index) const {
	const CScenarioObjectDef* pDef = GetObjectDef();
	// The -1 from FindPlace also ends here, which gives GetOccupyPositionFor its fallback.
	if (!pDef || index < 0 || index >= pDef->GetMaxOccupants())
		return GetPosition();
	return ToWorld(pDef->GetPlacePoint(index));
}

Vec3f CScenarioObject::GetOccupyPositionFor(const CScenarioUnit* pUnit) const {
	return GetOccupyPosition(FindPlace(pUnit));
}

CScenarioEntity* CScenarioObject::GetOccupant(I32 index) const {
	return index >= 0 && index < CScenarioObjectDef::MAX_PLACES ? m_aOccupants[index].Get() : nullptr;
}

I32 CScenarioObject::FindPlace(const CScenarioUnit* pUnit) const {
	// Without this check a null unit would match the first free place, since a free place also
	// resolves to null.
	if (!pUnit)
		return -1;
	const CScenarioObjectDef* pDef = GetObjectDef();
	const I32 places = pDef ? pDef->GetMaxOccupants() : 0;
	for (I32 i = 0; i < places; ++i)
		if (m_aOccupants[i].Get() == pUnit)
			return i;
	return -1;
}

bool CScenarioObject::EnablesEvac() const {
	const CScenarioObjectDef* pDef = GetObjectDef();
	return pDef && pDef->EnablesEvac();
}

bool CScenarioEntity::IsInEvacZone() const {
	// A unit inside an evacuation object counts as in the zone whatever tile it is on; otherwise
	// the tile flag decides.
	if (IsKindOf(this, &CScenarioUnit::s_ClassDesc)) {
		db::CDBGamePersistentEntity* pOccupied = static_cast<const CScenarioUnit*>(this)->GetOccupied();
		if (pOccupied && IsKindOf(pOccupied, &CScenarioObject::s_ClassDesc) &&
			static_cast<const CScenarioObject*>(pOccupied)->EnablesEvac())
			return true;
	}
	if (!m_pWorld)
		return false;
	const Vec3f p = GetPosition();
	// Floor rather than truncation keeps negative coordinates in their own cell: -0.5 belongs to
	// cell -1, not 0.
	const STileCell& cell = m_pWorld->GetTileMap().FindCell(tilemap::MakeCellKey(std::floor(p.x), std::floor(p.z)));
	return (cell.m_uiFlags & 0x40) != 0;
}

bool CScenarioObject::IsSniperNest() const {
	const CScenarioObjectDef* pDef = GetObjectDef();
	return pDef && pDef->IsSniperNest();
}

bool CScenarioObject::IsSniperNest(const db::CDBGamePersistentEntity* pObject) {
	// Read by key from the entity's definition, so no cast to an object definition is needed.
	return pObject && pObject->GetDef().GetBool("sniper_nest", false);
}

Real CScenarioObject::DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const {
	if (!(uiQuery & 0x100))
		return CScenarioEntity::DistanceTo(point, uiQuery, pPart);
	if (pPart)
		*pPart = 0;
	const Vec3f entry = GetEntryPosition();
	// Height is ignored. A point 3 and 4 units away along x and z is at 5 - 0.5 = 4.5; a point on
	// the entry itself gives -0.5.
	const Real dx = point.x - entry.x, dz = point.z - entry.z;
	const Real squared = dx * dx + dz * dz;
	return (squared < 0.0001f ? 0.0f : std::sqrt(squared)) - 0.5f;
}

bool CScenarioObject::GetQueryReach(UI32 uiQuery, Vec3f& centre, Real& reach) const {
	if (uiQuery & 0x100) {
		centre = GetEntryPosition();
		// The same 0.5 that DistanceTo subtracts; the two must change together.
		reach = 0.5f;
	} else {
		// Without the ground flag the base answers none at all.
		centre = GetPosition();
		reach = 0.0f;
	}
	return true;
}

bool CScenarioObject::IgnoresQuery(UI32 uiQuery) const {
	// Only the plain mission object is known to answer as the base does.
	return GetClassDesc() == &CScenarioObject::s_ClassDesc && (uiQuery & 0x100) == 0;
}

Vec3f CScenarioObject::GetAimPoint(I32) const { return GetEntryPosition(); }

bool CScenarioObject::SetupFromDef() {
	CScenarioEntity::SetupFromDef();
	return GetObjectDef() != nullptr;
}

} // namespace vorn
