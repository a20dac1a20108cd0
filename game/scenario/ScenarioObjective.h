/*
 * ScenarioObjective.h: a mission's goals. A definition under
 * "/game.objectives" (CScenarioObjective or one of its kinds: retreat, kill,
 * capture, discover) holds the rules; its data node under the run state's
 * "objectives" (CScenarioObjectiveData or a kind's own) holds one mission's
 * state, saved with it: hidden or shown, pending (rating 0), succeeded
 * (above 0) or failed (below 0), progress and the time since the last
 * change. The run state joins the two through SEntityLink (ScenarioState.h)
 * and drives them: preparation and spawns during the layout, an update at
 * the end of every tick, Resolve when the mission ends. Finishing runs the
 * definition's "complete_cmd" on the application's console, once per data
 * object (a loaded mission runs it once more). Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/draw/locale/LocString.h"

namespace vorn {

class CScenarioRunState;
class CScenarioUnit;
class CScenarioCapturePoint;
class CScenarioEntity;
struct SEntityLink;

// "dOBD".
class CScenarioObjectiveData : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioObjectiveData)
public:
	CScenarioObjectiveData();
	~CScenarioObjectiveData() override;

	// The run state two levels up, or null.
	CScenarioRunState* GetOwner() const;

	bool m_bHidden = false;
	I32 m_iRating = 0;
	I32 m_iProgress = 0;
	I32 m_iMaxProgress = 0;
	Real m_fStateTimer = 0.0f;
	bool m_bRunCompleteCmd = false;
	// Not saved: a loaded mission runs a due command once more.
	bool m_bCommandRun = false;
};

// "dSkd": the targets found by the last update.
class CScenarioObjectiveData_Kill : public CScenarioObjectiveData {
	VORN_DECLARE_DBNODE(CScenarioObjectiveData_Kill)
public:
	CScenarioObjectiveData_Kill();
	~CScenarioObjectiveData_Kill() override;

	TArray<TWeakRef<CScenarioUnit>> m_aTargets;
};

// "dScd": the capture points placed for the objective, by name
// ("target0" .. "target9") in placement order.
class CScenarioObjectiveData_Capture : public CScenarioObjectiveData {
	VORN_DECLARE_DBNODE(CScenarioObjectiveData_Capture)
public:
	static constexpr I32 MAX_TARGETS = 10;

	CScenarioObjectiveData_Capture();
	~CScenarioObjectiveData_Capture() override;

	// The capture point of target reference i, or null.
	CScenarioCapturePoint* GetTarget(I32 index);
	void SetTarget(I32 index, CScenarioEntity* pEntity);

	String m_astrTargets[MAX_TARGETS];
	TWeakRef<CScenarioCapturePoint> m_aTargets[MAX_TARGETS];
};

// A point and the entity standing there, for objectives that look for
// another objective's targets.
struct SObjectiveTarget {
	Vec3f m_vPosition;
	CScenarioEntity* m_pEntity = nullptr;
};

// "dOBO": only counts time; finished from outside through SetRating.
class CScenarioObjective : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioObjective)
public:
	CScenarioObjective();
	~CScenarioObjective() override;

	// Follow-ups join the mission's objectives, hidden.
	virtual void Prepare(CScenarioObjectiveData& data);
	virtual I32 GetRating(const CScenarioObjectiveData& data) const { return data.m_iRating; }
	virtual I32 GetProgress(const CScenarioObjectiveData& data) const { return data.m_iProgress; }
	virtual I32 GetMaxProgress(const CScenarioObjectiveData& data) const { return data.m_iMaxProgress; }
	virtual bool IsSucceeded(const CScenarioObjectiveData& data) const { return data.m_iRating > 0; }
	virtual bool IsFailed(const CScenarioObjectiveData& data) const { return data.m_iRating < 0; }
	virtual bool IsPending(const CScenarioObjectiveData& data) const { return data.m_iRating == 0; }
	virtual void AddRequiredSpawns(CScenarioObjectiveData& data, TArray<String>& spawnList);
	virtual void OnLayoutPlaced(CScenarioObjectiveData& data);
	virtual void OnLayoutComplete(CScenarioObjectiveData& data);
	virtual void OnHidden(CScenarioObjectiveData& data);
	virtual void OnShown(CScenarioObjectiveData& data);
	// At the mission's end: a pending objective fails, showing nothing.
	virtual void Resolve(CScenarioObjectiveData& data);
	virtual void Update(CScenarioObjectiveData& data, Real dt);
	virtual void CollectTargets(CScenarioObjectiveData& data, TArray<SObjectiveTarget>& out);
	virtual const SLocString& GetDescription() const { return m_Desc; }
	// Final from now on: the state timer restarts, the run state announces
	// it, the command runs, and (unless told not to) the follow-ups show.
	virtual void SetRating(CScenarioObjectiveData& data, I32 rating, bool bNoFollowUps);
	virtual const char* GetDataTypeName() const { return "scenario_objective_data"; }

	I32 GetDefinedRating() const { return m_iRating; }
	const String& GetNext() const { return m_strNext; }
	const String& GetCompleteCommand() const { return m_strCompleteCmd; }
	// The description's translation is looked up again.
	void RefreshDescription() { m_Desc.SetKey(m_strDesc); }

protected:
	// The timer and a due command: the start of every kind's update.
	void UpdateBase(CScenarioObjectiveData& data, Real dt);
	void RunCompleteCommand(CScenarioObjectiveData& data);

	I32 m_iRating = 1;
	String m_strDesc;
	String m_strNext;
	String m_strCompleteCmd;
	SLocString m_Desc;
};

// "dSOa": never pending, never fails; succeeds when the mission ends.
class CScenarioObjective_Retreat : public CScenarioObjective {
	VORN_DECLARE_DBNODE(CScenarioObjective_Retreat)
public:
	CScenarioObjective_Retreat();
	~CScenarioObjective_Retreat() override;
	bool IsPending(const CScenarioObjectiveData&) const override { return false; }
	void Resolve(CScenarioObjectiveData& data) override;
};

// "dSOk": succeeds once no live hostile unit of its kinds is left.
class CScenarioObjective_Kill : public CScenarioObjective {
	VORN_DECLARE_DBNODE(CScenarioObjective_Kill)
public:
	static constexpr I32 MAX_TARGETS = 25;

	CScenarioObjective_Kill();
	~CScenarioObjective_Kill() override;
	void AddRequiredSpawns(CScenarioObjectiveData& data, TArray<String>& spawnList) override;
	void Update(CScenarioObjectiveData& data, Real dt) override;
	void CollectTargets(CScenarioObjectiveData& data, TArray<SObjectiveTarget>& out) override;
	const char* GetDataTypeName() const override { return "objective_kill_data"; }
	bool IsTarget(const CScenarioUnit& unit) const;

private:
	String m_strTargetType;
	I32 m_iTargetMin = 1;
	I32 m_iTargetMax = -1;
};

// "dSOc": succeeds when every placed capture point is captured.
class CScenarioObjective_Capture : public CScenarioObjective {
	VORN_DECLARE_DBNODE(CScenarioObjective_Capture)
public:
	CScenarioObjective_Capture();
	~CScenarioObjective_Capture() override;
	void OnLayoutPlaced(CScenarioObjectiveData& data) override;
	void OnHidden(CScenarioObjectiveData& data) override;
	void OnShown(CScenarioObjectiveData& data) override;
	void Update(CScenarioObjectiveData& data, Real dt) override;
	void CollectTargets(CScenarioObjectiveData& data, TArray<SObjectiveTarget>& out) override;
	const char* GetDataTypeName() const override { return "objective_capture_data"; }

private:
	void SetOpenPointsInert(CScenarioObjectiveData_Capture& data, bool bInert);
	void Finish(CScenarioObjectiveData_Capture& data, bool bSucceeded);
};

// "dSOd": succeeds once one of its targets stands on revealed ground.
class CScenarioObjective_Discover : public CScenarioObjective {
	VORN_DECLARE_DBNODE(CScenarioObjective_Discover)
public:
	CScenarioObjective_Discover();
	~CScenarioObjective_Discover() override;
	void Update(CScenarioObjectiveData& data, Real dt) override;

private:
	String m_strTarget;
};

// The link of the named objective of the world's run state: the definition
// under "/game.objectives" and its data node under the run state's
// "objectives", made of the definition's data type when missing.
SEntityLink MakeObjectiveLink(CScenarioRunState& run, const String& name);

} // namespace vorn
