/*
 * ScenarioCapturePoint.h: the mission units the squad takes by working
 * them. CScenarioCapturePointDef ("scenario_capture_point_def") says who may
 * capture ("abtag_req"), whether one interacting unit ("req_interact" 1) or
 * the squad's presence within 5 does, how many slow ticks it takes
 * ("capture_time"), the world object's states before and after, and up to
 * two interaction points (a local position and facing, or a named node of
 * the model). CScenarioCapturePoint ("scenario_capture_point") keeps its
 * progress ("capture_timer", in slow ticks), "captured", "dormant", the
 * working unit ("interactor") and the objective's spot it serves
 * ("obj_point", resolved only below "/game.objectives"); it tells its world
 * object its state ("on", "off", "capturing", "captured", "dormant") and the
 * console its success. CScenarioDoor ("scenario_door") also blocks two
 * ground rectangles, kept current by its door object, until it is captured.
 * Main thread only.
 */
#pragma once

#include "engine/core/math/Rect.h"
#include "engine/db/DBLazyRef.h"
#include "game/scenario/ScenarioUnitDef.h"

namespace vorn {

class CSGObject;

// "dCAP".
class CScenarioCapturePointDef : public CScenarioUnitDef {
	VORN_DECLARE_DBNODE(CScenarioCapturePointDef)
public:
	static constexpr I32 MAX_INTERACT = 2;

	CScenarioCapturePointDef();
	~CScenarioCapturePointDef() override;

	// "interact_count" limited to 0 .. 2.
	I32 GetInteractCount() const;
	// An index limited to the records that exist: 0 .. min(max(count, 1),
	// 2) - 1, so no count reads past the two records.
	I32 ClampInteractIndex(I32 index) const;
	// The local position of the interaction point: the named node of the
	// visual (posed at the identity, plus "offs") once it is found, else
	// the stored position; a missing node is looked for again next time.
	Vec3f GetInteractPosition(I32 index);
	const Vec3f& GetInteractDirection(I32 index) const { return m_avDir[ClampInteractIndex(index)]; }
	const String& GetInteractNull(I32 index) const { return m_astrNull[ClampInteractIndex(index)]; }

	String m_strTagRequired;
	bool m_bReqInteract = true;
	Real m_fCaptureTime = 5.0f;
	bool m_bResetOnDamage = true;
	String m_strUncapturedState;
	String m_strCapturedState;
	I32 m_iInteractCount = 1;
	String m_strObjectDisplayName;
	String m_strInteractDisplayName;
	String m_strInteractingDisplayName;

private:
	Vec3f m_avPos[MAX_INTERACT];
	Vec3f m_avDir[MAX_INTERACT];
	String m_astrNull[MAX_INTERACT];
	// Not saved: the node found for each point.
	TWeakRef<CSGObject> m_aNullNode[MAX_INTERACT];
	bool m_abResolved[MAX_INTERACT] = {false, false};
};

// "sCPP".
class CScenarioCapturePoint : public CScenarioUnit {
	VORN_DECLARE_DBNODE(CScenarioCapturePoint)
public:
	CScenarioCapturePoint();
	~CScenarioCapturePoint() override;

	// ---- the unit's table ----
	// The unit's spawn, then the state message, taken at once; false
	// without a world object.
	bool OnSpawn(CGameWorldScenario* pWorld) override;
	// A point never walks or attacks: the entity's update, the unit's
	// conditions and on a slow tick the capture step. Nothing while inert.
	void Update(bool bSlowTick, Real dt) override;
	bool IsInert() const override { return m_bDormant; }
	// 10 (none) while inert.
	UI32 GetFaction() const override;
	// Interaction queries (0x100) only: the ground distance to the nearest
	// interaction point less 0.5; the part is its index.
	Real DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const override;
	bool GetQueryReach(UI32 uiQuery, Vec3f& centre, Real& reach) const override;
	I32 GetAimPointCount() const override { return GetInteractCount(); }
	Vec3f GetAimPoint(I32 index) const override { return GetInteractPoint(index); }
	// Nothing while inert or captured; radiation, fire and psionic hits do
	// no damage; any hit sets the progress back (with the definition's
	// "capture_reset_on_damage").
	void ApplyHit(const SScenarioHit& hit) override;
	// A point may be seen and shot at in ways a unit is not: no query
	// passes it by unasked.
	bool IgnoresQuery(UI32) const override { return false; }

	// ---- its own ----
	// The "dormant" verb of the object command comes here too.
	bool IsCapturePoint() const override { return true; }
	void SetInert(bool bInert) override;
	// Links the spot and takes its "ability" list.
	virtual void SetObjectivePoint(const DBRef& spot);
	virtual String GetDisplayName() const;
	virtual String GetInteractDisplayName() const;
	virtual String GetInteractingDisplayName() const;
	virtual String GetSuccessDisplayName() const;
	// Records the completer, tells the console, captures and releases the
	// interactor, then the world object's captured state.
	virtual void CompleteCapture();

	// The definition, or a shared one of every default.
	CScenarioCapturePointDef* GetCapturePointDef() const;
	bool IsCaptured() const { return m_bCaptured; }
	bool CanInteract(const CScenarioUnit* pUnit) const;
	bool BeginInteract(CScenarioUnit* pUnit, I32 index);
	bool EndInteract(CScenarioUnit* pUnit);
	CScenarioUnit* GetInteractor() const { return m_Interactor.Get(); }
	I32 GetInteractCount() const { return GetCapturePointDef()->GetInteractCount(); }
	// Only indexes below the count mean anything.
	Vec3f GetInteractPoint(I32 index) const;
	Vec3f GetInteractDirection(I32 index) const;
	// 0 while inert, 1 once captured, else the timer's share of the time.
	Real GetCaptureProgress() const;
	Real GetCaptureTimer() const { return m_fCaptureTimer; }
	void SetCaptureTimer(Real t) { m_fCaptureTimer = t; }
	void UpdateCapture();
	// The spot, found only below "/game.objectives" of the point's
	// database; null for anything else a save may name.
	DBRef GetObjectivePoint() const;

protected:
	void SendState(const char* state, bool bValue, bool bInstant);
	String GetSpotText(const char* key, const String& fallback) const;

	Real m_fCaptureTimer = 0.0f;
	bool m_bCaptured = false;
	bool m_bDormant = false;
	SNamedEntityRef<CScenarioUnit> m_Interactor;
	mutable DBLazyRef m_ObjectivePoint;
	mutable String m_strObjectiveFoundBy;
	// Not saved: the model's nodes of the two points.
	mutable TWeakRef<CSGObject> m_aNullNode[CScenarioCapturePointDef::MAX_INTERACT];
};

// "sDOO".
class CScenarioDoor : public CScenarioCapturePoint {
	VORN_DECLARE_DBNODE(CScenarioDoor)
public:
	CScenarioDoor();
	~CScenarioDoor() override;

	// Path (2) and interaction (0x100) queries also meet the rectangles,
	// captured or not.
	Real DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const override;
	bool GetQueryReach(UI32 uiQuery, Vec3f& centre, Real& reach) const override;

	bool IsMissionDoor() const override { return true; }
	bool IsBlocking() const override { return !IsDead() && !IsCaptured(); }
	// Indexes above 1 are ignored; a width of 0 or less is no rectangle.
	void SetBlockRect(I32 index, const Rect& rect) override;
	const Rect& GetBlockRect(I32 index) const { return m_aRects[index > 0 ? 1 : 0]; }
	// The ground distance from the point to the rectangle (negative
	// inside).
	static Real RectDistance(const Rect& rect, const Vec3f& point);

private:
	Rect m_aRects[2];
};

} // namespace vorn
