/*
 * SimpleAnim.h: CSimpleAnim, the node animator of scene files ("SANI"): it
 * spins its node about X, Y and Z and moves it along a polyline of points,
 * each channel clamping, wrapping or ping-ponging at the ends of its range.
 * Every update starts again from the rest transform captured by SetTarget,
 * so the animator owns the node's local transform while it is attached.
 * The node owns the animator; the animator keeps a plain pointer back.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Matrix.h"
#include "engine/scene/anim/Animation.h"

namespace vorn {

class CSimpleAnim : public CAnimation {
	VORN_DECLARE_SERIALIZABLE(CSimpleAnim)
public:
	enum : UI32 {
		FLAG_SPIN_X = 0x01,
		FLAG_SPIN_Y = 0x02,
		FLAG_SPIN_Z = 0x04,
		FLAG_PATH = 0x08,
		FLAG_FACE_PATH = 0x10,
		FLAG_ABSOLUTE_PATH = 0x20,
	};
	enum : UI32 { MODE_CLAMP = 0, MODE_WRAP = 1, MODE_PING_PONG = 2 };
	enum { CHANNEL_X = 0, CHANNEL_Y, CHANNEL_Z, CHANNEL_PATH, CHANNEL_COUNT };
	static constexpr UI32 MAX_POINTS = 5000;

	struct SChannel {
		bool m_bRunning = false;
		// Outside 0 to 2 the value is left unbounded.
		UI32 m_uiMode = MODE_WRAP;
		// Units (degrees for spins) per second.
		Real m_fSpeed = 0;
		Real m_fValue = 0;
		// Not above 0: the channel has no effect.
		Real m_fRange = 0;
	};

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	// An object without a transform leaves the animator without a target.
	void SetTarget(CSGObject* pTarget) override;
	void Play() override;
	// Rewinds every channel to 0.
	void Stop() override;
	void Pause() override;
	void Update(Real dt) override;

	UI32 m_uiFlags = 0;
	SChannel m_aChannels[CHANNEL_COUNT];
	TArray<Vec3f> m_aPoints;
	Matrix43 m_mRest = Matrix43::Identity();

	// One step of a channel: advance while running, then back into the range
	// once (a step longer than the range is not folded further).
	static void Advance(SChannel& channel, Real dt);
	// A value brought into 0..range by the mode, once.
	static Real BringIntoRange(Real value, Real range, UI32 mode);
};

} // namespace vorn
