/*
 * GameWorldBaseCamp.h: CGameWorldBaseCamp, the base camp's world, made empty
 * by the BASECAMP state and initialised from the camp's level like any game
 * world. Its camera controller (made by Init) flies along the camp's camera
 * paths, which the base-camp screens choose; its characters walk the patrol
 * paths named "PATROL_" and their name, keeping their place on the circuit
 * in their own parameters "patrol_node" and "patrol_t", so a rebuilt world
 * continues where it was. Main thread only.
 */
#pragma once

#include "game/world/camera/BaseCampCamera.h"
#include "game/world/GameWorld.h"

namespace vorn {

class CGameCharacter;

class CGameWorldBaseCamp : public CGameWorld {
	VORN_DECLARE_CLASS()
public:
	// The light map of the camp keeps one fixed scale (texels per unit).
	static constexpr Real LIGHT_MAP_SCALE = 0.006f;
	// The view focus lies this share of the environment's distance ahead.
	static constexpr Real VIEW_FOCUS_SHARE = 0.65f;

	CGameWorldBaseCamp() {}
	~CGameWorldBaseCamp() override;

	// The game world's Init, then the fixed light-map scale and the camera;
	// false (and no camera) when the game world's Init fails.
	bool Init(const DBRef& level) override;
	// Camera, patrols, then the game world's update.
	void Update(Real dt) override;
	// Shader constants 10..19 to (1, 1, 1, 1), the camera placed by the
	// controller, then the game world's frame.
	void Render(CSGCamera* pCamera, bool bDrawNow) override;
	// On the ground 0.65 of the environment's distance ahead of the camera;
	// clears the camera's view-changed mark. Nothing for a null camera.
	void UpdateViewFocus(CSGCamera* pCamera) override;
	using CGameWorld::UpdateViewFocus;

	// A new reference to the camera controller; null before Init.
	TSmartPtr<CBaseCampCamera> GetCamera() const { return m_spBaseCampCamera; }
	// Nothing before Init.
	void SetCameraPath(UI32 index);
	Real GetLightMapScale() const { return m_fLightMapScale; }

	// One character's step along its patrol path: the unit placed on the
	// circuit (with the velocity that took it there), then the progress
	// advanced by the node's "speed_mod". A character without a path (or
	// whose path has no nodes) is left alone.
	void UpdatePatrol(CGameCharacter* pCharacter, Real dt);

protected:
	// The controller Init makes; tests hand their own.
	virtual TSmartPtr<CBaseCampCamera> CreateBaseCampCamera();

private:
	TSmartPtr<CBaseCampCamera> m_spBaseCampCamera;
};

} // namespace vorn
