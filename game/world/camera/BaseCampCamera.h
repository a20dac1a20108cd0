/*
 * BaseCampCamera.h: the camera of the base camp. CCameraPath is a
 * Catmull-Rom path through level locators named by a path node (with one
 * extrapolated key beyond each end). CBaseCampCamera follows it as the
 * player drags sideways (a released camera glides back to the middle), or
 * takes a fixed viewpoint (locators "Camera_1" to "Camera_10" marked
 * "is_camera"), or stays frozen; every mode feeds the same four-stage
 * smoothing, so switching glides. It turns towards a focus point while a
 * station is selected and keeps its path parameter in the campaign's "ui"
 * node ("basecamp_camera_path_t"). db::CDBBasecampCameraDef is the
 * definition kind of camera objects in base-camp levels. Holds its world,
 * locators and touch weakly. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/Types.h"
#include "engine/db/DBRef.h"
#include "game/world/objects/GameObjectDef.h"

namespace vorn {

class CDatabase;
class CGameTouchInput;
class CGameWorld;
class CSGCamera;
class IDBGameLocator;

struct SCameraPathKey {
	TWeakRef<IDBGameLocator> m_Locator;
	Vec3f m_vPosition = Vec3f(0, 0, 0);
	Vec3f m_vLookAt = Vec3f(0, 0, 0);
	Real m_fFov = 60.0f;
	Real m_fNear = 1.0f;
	Real m_fFar = 200.0f;
};

class CCameraPath : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// A key per child of the path node whose "name" is a locator of the
	// world's level; two keys or more get the end keys.
	CCameraPath(CGameWorld* pWorld, const DBRef& path);

	// The parameter of the last real key (key count - 3); 0 without end keys.
	Real GetLastParameter() const;
	UI32 GetKeyCount() const { return m_aKeys.GetCount(); }
	const SCameraPathKey& GetKey(UI32 i) const { return m_aKeys[i]; }
	// False without keys.
	bool Sample(Real x, SCameraPathKey& out) const;

private:
	TArray<SCameraPathKey> m_aKeys;
};

class CBaseCampCamera : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 FIXED_CAMERAS = 10;
	// The camp's own path is followed until a screen picks a viewpoint;
	// any index above the last fixed camera keeps the camera where it is.
	static constexpr UI32 PATH_FOLLOW_CAMP = 9;
	// A captured touch counts as a drag once it has been held this long.
	static constexpr Real DRAG_SECONDS = 0.25f;
	// Path keys per point of horizontal drag.
	static constexpr Real DRAG_KEYS_PER_POINT = 0.007f;
	static constexpr const char* PATH_NODE = "/game.ui.basecamp_cameras.path_main";
	static constexpr const char* SAVED_PARAMETER = "basecamp_camera_path_t";

	explicit CBaseCampCamera(CGameWorld* pWorld);
	~CBaseCampCamera() override;

	virtual void Update(Real dt);
	// Places the camera on the smoothed view; a camera that never had a
	// view to follow stays as given.
	virtual void ApplyToCamera(CSGCamera* pCamera);
	virtual void SetCameraIndex(UI32 index) { m_uiCameraIndex = index; }
	UI32 GetCameraIndex() const { return m_uiCameraIndex; }
	// While on, the camera turns to the point; off keeps the last point.
	void SetFocus(bool bOn, const Vec3f& point);
	bool IsFocused() const { return m_bFocus; }
	const Vec3f& GetFocusPoint() const { return m_vFocus; }
	// 0..1: rises by 1.5 a second while focused, falls by 2 a second after.
	Real GetFocusBlend() const { return m_fFocusBlend; }
	// A tap releases the captured touch and is not taken; any other touch
	// is captured (or is the captured one) and taken.
	virtual bool HandleTouch(CGameTouchInput& touch);
	// The captured touch still lives and has been held DRAG_SECONDS.
	bool IsDragging() const;
	CGameWorld* GetWorld() const;

	Real GetPathParameter() const { return m_fPathT; }
	Real GetPathVelocity() const { return m_fVelocity; }
	CCameraPath* GetPath() const { return m_spPath; }
	IDBGameLocator* GetFixedCamera(UI32 slot) const;
	// The smoothed outputs.
	const Vec3f& GetPosition() const { return m_aPosition[0]; }
	const Vec3f& GetLookAt() const { return m_aLookAt[0]; }
	Real GetFov() const { return m_afFov[0]; }
	Real GetNear() const { return m_afNear[0]; }
	Real GetFar() const { return m_afFar[0]; }

	// The slot a "Camera_" name gives (number 1 to 10), or -1.
	static I32 FixedCameraSlot(const char* name);

private:
	void UpdatePath(Real dt);
	void Follow(const SCameraPathKey& view, Real b, Real dt);
	void Reset(const SCameraPathKey& view);
	void FindFixedCameras(const DBRef& node);

	TWeakRef<CGameWorld> m_pWorld;
	TSmartPtr<CCameraPath> m_spPath;
	Real m_fVelocity = 0.0f;
	Real m_fPathT = 0.0f;
	TWeakRef<IDBGameLocator> m_aFixed[FIXED_CAMERAS];
	UI32 m_uiCameraIndex = PATH_FOLLOW_CAMP;
	// Four stages each, the output first.
	Vec3f m_aPosition[4];
	Vec3f m_aLookAt[4];
	Real m_afFov[4] = {};
	Real m_afNear[4] = {};
	Real m_afFar[4] = {};
	bool m_bHasView = false;
	TWeakRef<CGameTouchInput> m_pTouch;
	Real m_fCaptureT = 0.0f;
	bool m_bFocus = false;
	Real m_fFocusBlend = 0.0f;
	Vec3f m_vFocus = Vec3f(0, 0, 0);
};

namespace db {

class CDBBasecampCameraDef : public CDBGameObjectDef {
	VORN_DECLARE_DBNODE(CDBBasecampCameraDef)
public:
	// The last two of the six queries after the footprint answer no.
	I32 GetCapability5() const override { return 0; }
	I32 GetCapability6() const override { return 0; }
};

} // namespace db

// Registers "db_base_cameradef" with the database (once) and enters its
// type name in the start-up list.
void RegisterBaseCampCameraDef(CDatabase& database);

} // namespace vorn
