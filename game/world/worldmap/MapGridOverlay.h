/*
 * MapGridOverlay.h: CMapGridOverlay, the grid the world map lays over the
 * ground while the player chooses where to deploy. It holds the grid's
 * colour with a timed fade that eases in quadratically (black is off,
 * white fully on; a new target in the middle of a fade starts from the
 * colour shown then) and the two ground axes the lines follow, which go
 * to the world's shader constants for the "gRID" pass. A fade of no time
 * (or less) takes its colour at once. Only the world map's update advances
 * the fade. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"

namespace vorn {

class CASWorldEnv;
class CGameWorld;
class CSGCamera;

class CMapGridOverlay {
public:
	CMapGridOverlay() { Init(); }

	// Off: black, no fade, the ground's x and z axes.
	void Init();
	void Update(float dt);
	// Starts a fade to the colour over the duration; the same target and
	// duration again leave a fade in progress as it is.
	void SetFade(const Color4& color, float duration);
	// The axes' ground parts (normalised when they have length; else as
	// given), into the environment's grid constants (u and -v).
	void SetAxes(CASWorldEnv* pEnv, const Vec3f& a, const Vec3f& b);
	// The colour of this moment, kept as the current one and, with an
	// environment, set as its grid colour.
	Color4 Evaluate(CASWorldEnv* pEnv);
	// The colour of this moment over the world's picture: a full-screen pass
	// of the "gRID" program from the world's scene target into its frame.
	// Nothing while the grid is black or without that program.
	void Render(CGameWorld& world, CSGCamera* pCamera);
	// The grid draws at all: the current colour's r + g + b is above 0.
	bool IsVisible() const { return m_Current.r + m_Current.g + m_Current.b > 0.0f; }

	float GetClock() const { return m_fClock; }
	float GetDuration() const { return m_fDuration; }
	const Color4& GetTarget() const { return m_Target; }
	const Color4& GetCurrent() const { return m_Current; }
	const Vec3f& GetAxisU() const { return m_vAxisU; }
	const Vec3f& GetAxisV() const { return m_vAxisV; }

private:
	float m_fClock = 0.0f; // seconds into the fade
	float m_fInvDuration = 0.0f;
	float m_fDuration = 0.0f; // seconds
	Color4 m_Target {1.0f, 0.0f, 0.0f, 0.0f};
	Color4 m_Start {1.0f, 0.0f, 0.0f, 0.0f};
	Color4 m_Current {1.0f, 0.0f, 0.0f, 0.0f};
	Vec3f m_vAxisU {1.0f, 0.0f, 0.0f};
	Vec3f m_vAxisV {0.0f, 0.0f, 1.0f};
};

} // namespace vorn
