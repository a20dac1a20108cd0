/*
 * ScenarioCapturePoint.h: CScenarioCapturePoint ("scenario_capture_point"),
 * a mission unit that operatives capture by standing at its interaction
 * points. Until capture points are built, a point offers no interaction
 * points and refuses every interaction; units and orders ask it through
 * these calls already. Main thread only.
 */
#pragma once

#include "game/scenario/ScenarioUnit.h"

namespace vorn {

// "sCPP".
class CScenarioCapturePoint : public CScenarioUnit {
	VORN_DECLARE_DBNODE(CScenarioCapturePoint)
public:
	CScenarioCapturePoint();
	~CScenarioCapturePoint() override;

	virtual I32 GetInteractCount() const { return 0; }
	// The point's position and facing; only indexes below the count mean
	// anything.
	virtual Vec3f GetInteractPoint(I32 index) const;
	virtual Vec3f GetInteractDirection(I32 index) const;
	virtual bool CanInteract(const CScenarioUnit* pUnit) const;
	virtual bool BeginInteract(CScenarioUnit* pUnit, I32 index);
	virtual bool EndInteract(CScenarioUnit* pUnit);

	// ---- as an objective's target ----
	// Until capturing is built a point is never captured.
	virtual bool IsCaptured() const { return false; }
	bool IsInert() const override { return m_bInert; }
	void SetInert(bool bInert) { m_bInert = bInert; }
	// The objective's spot the point was placed for.
	void SetObjectivePoint(const DBRef& spot) { m_ObjectivePoint = spot; }
	const DBRef& GetObjectivePoint() const { return m_ObjectivePoint; }

private:
	bool m_bInert = false;
	DBRef m_ObjectivePoint;
};

} // namespace vorn
