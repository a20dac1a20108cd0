/*
 * BaseCampCamera.h: CBaseCampCamera, the camera controller of the base camp.
 * The base-camp world makes one when it initialises, steps it first in every
 * update and lets it place the view camera before every frame; the
 * base-camp screens choose its camera path. Until the flight along the
 * camp's camera paths arrives it keeps the chosen path and leaves the view
 * camera where it was given. Holds its world weakly. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class CGameWorld;
class CSGCamera;

class CBaseCampCamera : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// The camp's own path is followed until a screen picks a viewpoint.
	static constexpr UI32 PATH_FOLLOW_CAMP = 9;

	explicit CBaseCampCamera(CGameWorld* pWorld);
	~CBaseCampCamera() override;

	virtual void Update(Real dt);
	// Places the camera for the frame; for now the camera stays as given.
	virtual void ApplyToCamera(CSGCamera* pCamera);
	virtual void SetPath(UI32 index) { m_uiPath = index; }
	UI32 GetPath() const { return m_uiPath; }
	CGameWorld* GetWorld() const { return m_pWorld.Get(); }

private:
	TWeakRef<CGameWorld> m_pWorld;
	UI32 m_uiPath = PATH_FOLLOW_CAMP;
};

} // namespace vorn
