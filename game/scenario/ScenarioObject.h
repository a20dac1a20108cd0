/*
 * ScenarioObject.h: places in a mission that units enter and sit in (watch
 * towers, bunkers, vehicles). CScenarioObjectDef ("scenario_object_def")
 * says who may enter ("abtag_req"), how many ("max_occupants", at most
 * four places, read as 0 to 4), where units enter and leave ("entry_pos")
 * and sit ("occupy_pos", "occupy2" to "occupy4"), all in the object's local
 * axes, and whether it is a sniper nest or an evacuation point.
 * CScenarioObject ("scenario_object") keeps its occupants by name in "occ0"
 * to "occ3"; a name that no longer resolves is a free place. Main thread
 * only.
 */
#pragma once

#include "game/scenario/ScenarioUnit.h"

namespace vorn {

// "dOBJ".
class CScenarioObjectDef : public CScenarioEntityDef {
	VORN_DECLARE_DBNODE(CScenarioObjectDef)
public:
	static constexpr I32 MAX_PLACES = 4;

	CScenarioObjectDef();
	~CScenarioObjectDef() override;

	const String& GetRequiredTag() const { return m_strTagRequired; }
	// The places the object offers: the stored count limited to 0 .. 4, so
	// that a larger one never reaches past the four local points.
	I32 GetMaxOccupants() const;
	const Vec3f& GetEntryPoint() const { return m_vEntry; }
	// The local point of place 0 .. 3.
	const Vec3f& GetPlacePoint(I32 index) const { return m_avPlaces[index]; }
	bool EnablesEvac() const { return m_bEnablesEvac; }
	bool IsSniperNest() const { return m_bSniperNest; }

private:
	String m_strTagRequired;
	I32 m_iMaxOccupants = 0;
	Vec3f m_vEntry = Vec3f(0, 0, 0);
	Vec3f m_avPlaces[MAX_PLACES];
	bool m_bEnablesEvac = false;
	bool m_bSniperNest = false;
};

// "sOBJ".
class CScenarioObject : public CScenarioEntity {
	VORN_DECLARE_DBNODE(CScenarioObject)
public:
	CScenarioObject();
	~CScenarioObject() override;

	// The cached definition when it is an object definition, else the
	// definition node when it is one; null otherwise.
	CScenarioObjectDef* GetObjectDef() const;
	bool CanBeOccupiedBy(const CScenarioUnit* pUnit) const;
	// The first free place takes the unit, which moves there. False for
	// null, a unit without the required tag, one already inside an object,
	// or a full object.
	bool AddOccupant(CScenarioUnit* pUnit);
	// The unit leaves through the entry point; true when it held a place.
	bool RemoveOccupant(CScenarioUnit* pUnit);
	// "entry_pos" in the world.
	Vec3f GetEntryPosition() const;
	// A place's point in the world; the object's position for an index
	// outside its places.
	Vec3f GetOccupyPosition(I32 index) const;
	// The point of the place the unit holds; the object's position when it
	// holds none.
	Vec3f GetOccupyPositionFor(const CScenarioUnit* pUnit) const;
	// The unit in place 0 .. 3, or null for a free place.
	CScenarioEntity* GetOccupant(I32 index) const;
	bool EnablesEvac() const;
	bool IsSniperNest() const;
	// The entity's definition's "sniper_nest"; false for null.
	static bool IsSniperNest(const db::CDBGamePersistentEntity* pObject);

	// With 0x100 the ground distance to the entry point less 0.5; else the
	// entity's answer.
	Real DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const override;
	bool GetQueryReach(UI32 uiQuery, Vec3f& centre, Real& reach) const override;
	bool IgnoresQuery(UI32 uiQuery) const override;
	// The entry position, for every index.
	Vec3f GetAimPoint(I32 index) const override;
	// Only with an object definition.
	bool SetupFromDef() override;

private:
	// The place index the unit holds, or -1.
	I32 FindPlace(const CScenarioUnit* pUnit) const;
	Vec3f ToWorld(const Vec3f& local) const;

	SNamedEntityRef<CScenarioEntity> m_aOccupants[CScenarioObjectDef::MAX_PLACES];
};

} // namespace vorn
