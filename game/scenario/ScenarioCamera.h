/*
 * ScenarioCamera.h: the mission's camera, an entity saved with the
 * mission. CScenarioCameraDef ("scenario_camera_def") gives the view's
 * depth range ("near", "far"; "fov" is kept but the view does not use it).
 * CScenarioCamera ("scenario_camera") orbits its ground point ("pan") at
 * "angle" (radians), at a height and distance set by "zoom" (0 close, 1
 * far), which eases toward "zoom_target", and shakes while "rumble" decays.
 * Values that are no numbers (a damaged save) read as their defaults. Main
 * thread only.
 */
#pragma once

#include "game/scenario/ScenarioUnit.h"

namespace vorn {

class CSGCamera;

// "dCAM".
class CScenarioCameraDef : public CScenarioEntityDef {
	VORN_DECLARE_DBNODE(CScenarioCameraDef)
public:
	CScenarioCameraDef();
	~CScenarioCameraDef() override;

	Real GetNear() const { return m_fNear; }
	Real GetFar() const { return m_fFar; }
	Real GetFov() const { return m_fFov; }

private:
	Real m_fNear = 1.0f;
	Real m_fFar = 50.0f;
	Real m_fFov = 45.0f;
};

// "sCAM".
class CScenarioCamera : public CScenarioEntity {
	VORN_DECLARE_DBNODE(CScenarioCamera)
public:
	// A source this far from the pan point or farther shakes nothing.
	static constexpr Real RUMBLE_REACH = 15.0f;
	static constexpr Real MAX_SHAKE = 1.25f;

	CScenarioCamera();
	~CScenarioCamera() override;

	// Zoom eased toward its target, the shake drawn and the rumble decayed,
	// then the entity's update.
	void Update(bool bSlowTick, Real dt) override;
	void OnChanged() override;

	const Vec3f& GetPan() const { return m_vPan; }
	void SetPan(const Vec3f& pan) { m_vPan = pan; }
	Real GetZoom() const { return m_fZoom; }
	Real GetZoomTarget() const { return m_fZoomTarget; }
	// With snap the zoom jumps there too.
	void SetZoomTarget(bool bSnap, Real value);
	Real GetAngle() const { return m_fAngle; }
	void SetAngle(Real radians) { m_fAngle = radians; }
	Real GetRumble() const { return m_fRumble; }
	const Vec3f& GetShake() const { return m_vShake; }
	// Shakes by the strength, less the farther the source is from the pan
	// point.
	void AddRumble(const Vec3f& source, Real strength);
	// Projection and placement of the view; nothing without a camera
	// definition.
	void ApplyToView(CSGCamera* pView) const;
	// Where ApplyToView puts the eye and what it looks at.
	Vec3f GetEye() const;
	Vec3f GetTarget() const { return m_vPan + m_vShake; }

private:
	void ResetNonFinite();

	Vec3f m_vPan = Vec3f(0, 0, 0);
	Real m_fZoom = 1.0f;
	Real m_fZoomTarget = 0.0f;
	Real m_fAngle = 0.0f;
	Real m_fRumble = 0.0f;
	Vec3f m_vShake = Vec3f(0, 0, 0);
};

} // namespace vorn
