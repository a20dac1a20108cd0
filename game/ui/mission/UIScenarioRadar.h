/*
 * UIScenarioRadar.h: the radar of an armed scan ability, drawn on the ground
 * about the operative. SScenarioRadar turns a sweep (mode 0) or sends out
 * pulses (mode 1) and keeps one SRadarBlip per detected object: hostile
 * units (and exits for "S_" scans) for the enemy radar, live objective
 * targets for the objective radar. A blip brightens as the sweep or the
 * pulse's front passes it and plays its sample at most once a second.
 * The radial menu configures it and gathers blips in its update and draws
 * it from its world pass; blips of objects not found in a frame go in that
 * frame. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CDraw3D;
struct SGenbox;

struct SRadarBlip {
	// Only recognises the same object from frame to frame.
	const void* m_pObject = nullptr;
	UI8 m_uiSeen = 1;
	// 0 units and objective targets, 9000 exits.
	I32 m_iKind = 0;
	float m_fCooldown = 0.0f;
	float m_fIntensity = 0.0f;
	Vec3f m_vPosition = Vec3f(0, 0, 0);
	Vec3f m_vOffset = Vec3f(0, 0, 0);
	float m_fScale = 0.0f;
	Color4 m_Color = Color4(1.0f, 0.0f, 0.0f, 0.0f);
};

// Plays a blip's or scan's sample: the node and the volume.
typedef void (*PFN_RadarSample)(const DBRef& sample, float volume, void* pUser);

struct SScenarioRadar {
	enum EMode : I32 { MODE_SWEEP = 0, MODE_PULSE = 1 };
	static constexpr I32 KIND_EXIT = 9000;

	// Phase, scan sample, each blip's brightness and sample.
	void Update(float dt);
	// A found object's blip, updated or appended.
	void Found(const void* pObject, const Vec3f& position, I32 kind);
	void DropBlips() { m_aBlips.RemoveAll(); }
	// At the world point, on the batch's ground plane.
	void DrawBase(CDraw3D* pDraw, const Vec3f& at);
	void DrawScan(CDraw3D* pDraw, const Vec3f& at);
	void DrawBlips(CDraw3D* pDraw, const Vec3f& at);

	float m_fOpacity = 1.0f;
	Vec3f m_vCentre = Vec3f(0, 0, 0);
	float m_fSpeed = 1.0f;
	float m_fRange = 10.0f;
	float m_fPushBase = 2.0f;
	float m_fPushFactor = 0.05f;
	I32 m_iMode = MODE_SWEEP;
	Color4 m_ScanColor0 = Color4(1.0f, 0.0f, 0.0f, 0.0f);
	Color4 m_ScanColor1 = Color4(1.0f, 1.0f, 1.0f, 1.0f);
	Color4 m_BlipDim = Color4(1.0f, 0.0f, 0.0f, 0.0f);
	Color4 m_BlipBright = Color4(1.0f, 1.0f, 1.0f, 1.0f);
	bool m_bGrid = true;
	DBRef m_ScanSample;
	DBRef m_BlipSample;
	Vec3f m_vSweepDir = Vec3f(0, 0, 0);
	Vec3f m_vSweepSide = Vec3f(0, 0, 0);
	float m_fPhase = 0.0f;
	TArray<SRadarBlip, 0, 8> m_aBlips;

	// Where samples go; nothing plays without it.
	PFN_RadarSample m_pfnSample = nullptr;
	void* m_pSampleUser = nullptr;

private:
	void Play(const DBRef& sample, float volume) const;
	// Where the next found object's blip most likely is: objects are found
	// in the same order frame after frame, so the search starts there.
	UI32 m_uiFoundNext = 0;
	SGenbox* Box(CDraw3D* pDraw, UI32 which);
	// "LIGHTBLOB", "LIGHTBLOB_ADD", "ICON_DOT", "MAP_ICON_EXTRACTIONARROW",
	// looked up until found.
	TSmartPtr<SGenbox> m_aspBoxes[4];
};

} // namespace vorn
