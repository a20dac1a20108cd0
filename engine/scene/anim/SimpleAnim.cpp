/*
 * Poses one node from four channels: three angles in degrees and a position along a list of
 * points. SetTarget has to come first, because Update copies the rest matrix stored there, turns
 * and moves the copy and hands it to the node; only the channel values carry over between frames,
 * so rounding does not build up in the matrix. Play, Pause and Stop change just the channels,
 * which Update steps through Advance. Read and Write agree on one order: flags, flagged channels,
 * points.
 */
#include "engine/scene/anim/SimpleAnim.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/math/Angles.h"
#include "engine/scene/objects/SGSpatial.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSimpleAnim, CAnimation, FourCC("SANI"), 0, 0, "CSimpleAnim");

// With range 360, a value of 370 becomes 10 when wrapping and 350 when ping-ponging. A value equal
// to the range is left alone.
Real CSimpleAnim::BringIntoRange(Real value, Real range, UI32 mode) {
	if (value < 0) {
		if (mode == MODE_CLAMP)
			return 0;
		if (mode == MODE_PING_PONG)
			return -value;
		if (mode == MODE_WRAP)
			return range + value;
	} else if (value > range) {
		if (mode == MODE_CLAMP)
			return range;
		if (mode == MODE_PING_PONG)
			return 2 * range - value;
		if (mode == MODE_WRAP)
			return value - range;
	}
	return value;
}

void CSimpleAnim::Advance(SChannel& channel, Real dt) {
	if (channel.m_bRunning && channel.m_fRange != 0)
		channel.m_fValue += channel.m_fSpeed * dt;
	// The direction has to flip before the value is folded, since only the raw value shows that an
	// end was passed. With range 10, speed 4, value 9 and a step of 0.5, the value reaches 11, the
	// speed becomes -4 and the fold gives 9.
	if (channel.m_uiMode == MODE_PING_PONG) {
		if (channel.m_fValue < 0)
			channel.m_fSpeed = -channel.m_fSpeed;
		if (channel.m_fValue > channel.m_fRange)
			channel.m_fSpeed = -channel.m_fSpeed;
	}
	channel.m_fValue = BringIntoRange(channel.m_fValue, channel.m_fRange, channel.m_uiMode);
}

void CSimpleAnim::SetTarget(CSGObject* pTarget) {
	// Cleared first, so an unusable object leaves no target; the rest matrix then keeps its former
	// content.
	m_pTarget = nullptr;
	if (const CSpatial* pSpatial = pTarget ? pTarget->GetSpatial() : nullptr) {
		m_mRest = pSpatial->GetTransform();
		m_pTarget = pTarget;
	}
}

void CSimpleAnim::Play() {
	for (SChannel& channel : m_aChannels)
		channel.m_bRunning = true;
}

void CSimpleAnim::Stop() {
	for (SChannel& channel : m_aChannels) {
		channel.m_bRunning = false;
		// The node itself moves back only at the next Update, which poses stopped channels too.
		channel.m_fValue = 0;
	}
}

void CSimpleAnim::Pause() {
	for (SChannel& channel : m_aChannels)
		channel.m_bRunning = false;
}

namespace {

// A point index from a position on the path, held to the points: a mode
// outside the known ones leaves positions unbounded, and one step before
// the first point would read before the array.
UI32 PointIndex(Real u, UI32 count) {
	// Written as a negation so that a NaN also ends up at point 0.
	if (!(u > 0))
		return 0;
	if (u >= Real(count))
		return count - 1;
	const UI32 i = UI32(u);
	return i < count ? i : count - 1;
}

Vec3f Lerp(const Vec3f& a, const Vec3f& b, Real f) { return a + (b - a) * f; }

} // namespace

void CSimpleAnim::Update(Real dt) {
	CSpatial* pSpatial = m_pTarget ? m_pTarget->GetSpatial() : nullptr;
	if (!pSpatial)
		return;
	// A step that is not a number would poison every running channel for good.
	if (!std::isfinite(dt))
		dt = 0;
	Matrix43 m = m_mRest;
	Vec3f r0 = m.Row(0), r1 = m.Row(1), r2 = m.Row(2);
	// The order matters: each axis turns the rows already turned by the axes before it.
	for (int axis = CHANNEL_X; axis <= CHANNEL_Z; ++axis) {
		SChannel& channel = m_aChannels[axis];
		if (!(m_uiFlags & (1u << axis)) || !(channel.m_fRange > 0))
			continue;
		Advance(channel, dt);
		const Real a = channel.m_fValue * kRadiansPerDegree;
		const Real s = std::sin(a), c = std::cos(a);
		if (axis == CHANNEL_X) {
			// Both new rows are worked out before either is stored, because each needs the old
			// pair.
			const Vec3f n1 = r1 * c - r2 * s, n2 = r1 * s + r2 * c;
			r1 = n1;
			r2 = n2;
		} else if (axis == CHANNEL_Y) {
			const Vec3f n0 = r0 * c + r2 * s, n2 = r2 * c - r0 * s;
			r0 = n0;
			r2 = n2;
		} else {
			const Vec3f n0 = r0 * c - r1 * s, n1 = r0 * s + r1 * c;
			r0 = n0;
			r1 = n1;
		}
	}
	SChannel& path = m_aChannels[CHANNEL_PATH];
	const UI32 n = m_aPoints.GetCount();
	if ((m_uiFlags & FLAG_PATH) && path.m_fRange > 0 && n > 0) {
		Advance(path, dt);
		const Real count = Real(n);
		// The path has as many segments as points, the last one leading on from the last point.
		// With 4 points, range 8 and value 7, u is 3.5; when wrapping, u1 is 0.5, so the node is
		// halfway from point 3 back to point 0. When clamping, u1 is held at 4 and the node rests
		// on point 3.
		const Real u = Clamp01(path.m_fValue / path.m_fRange) * count;
		const Real u1 = BringIntoRange(u + 1, count, path.m_uiMode);
		const UI32 i0 = PointIndex(u, n), i1 = PointIndex(u1, n);
		const Real f = u - Real(i0);
		const Vec3f p = Lerp(m_aPoints[i0], m_aPoints[i1], f);
		// A relative path counts from its first point, so at point 0 the node sits at its rest
		// position.
		m.SetRow(3, (m_uiFlags & FLAG_ABSOLUTE_PATH) ? p : m_mRest.Row(3) + (p - m_aPoints[0]));
		if (m_uiFlags & FLAG_FACE_PATH) {
			const UI32 i2 = PointIndex(BringIntoRange(u - 1, count, path.m_uiMode), n);
			// Blends the direction of the segment behind with that of the segment ahead, so the
			// node turns gradually. Backward travel swaps the differences and the weight.
			const Vec3f d = path.m_fSpeed >= 0
				? Lerp(m_aPoints[i0] - m_aPoints[i2], m_aPoints[i1] - m_aPoints[i0], f)
				: Lerp(m_aPoints[i0] - m_aPoints[i1], m_aPoints[i2] - m_aPoints[i0], 1 - f);
			const Real lengthSq = d.LengthSq();
			// Coincident points give no usable direction; the node then keeps its rest and spin
			// rotation for this frame.
			if (lengthSq > 0.0001f) {
				const Vec3f fwd = -(d * (1 / std::sqrt(lengthSq)));
				Vec3f side = m_mRest.Row(1).Cross(fwd);
				const Real sideSq = side.LengthSq();
				side = sideSq > 0 ? side * (1 / std::sqrt(sideSq)) : side;
				const Vec3f up = fwd.Cross(side);
				// The turned rows are read as coordinates in the side, up and fwd frame, so rest
				// rotation and spins still act on top of the path direction.
				r0 = side * r0.x + up * r0.y + fwd * r0.z;
				r1 = side * r1.x + up * r1.y + fwd * r1.z;
				r2 = side * r2.x + up * r2.y + fwd * r2.z;
			}
		}
	}
	m.SetRow(0, r0);
	m.SetRow(1, r1);
	m.SetRow(2, r2);
	pSpatial->SetTransform(m);
}

bool CSimpleAnim::Read(CStreamReader& reader) {
	if (!reader.Read(&m_uiFlags, 4))
		return false;
	// A channel's index is also its flag bit. A channel whose bit is clear takes no bytes and
	// keeps its present values.
	for (int i = 0; i < CHANNEL_COUNT; ++i) {
		if (!(m_uiFlags & (1u << i)))
			continue;
		SChannel& channel = m_aChannels[i];
		byte running = 0;
		if (!reader.Read(&running, 1) || !reader.ReadReal(channel.m_fValue) || !reader.ReadReal(channel.m_fSpeed) ||
			!reader.ReadReal(channel.m_fRange) || !reader.Read(&channel.m_uiMode, 4))
			return false;
		channel.m_bRunning = running != 0;
	}
	if (!(m_uiFlags & FLAG_PATH))
		return true;
	UI32 count = 0;
	// A point takes 12 bytes, so a count of 100 needs 1200 bytes left. Checking first keeps a bad
	// count from growing the array.
	if (!reader.Read(&count, 4) || count > MAX_POINTS || count > reader.BytesLeft() / 12)
		return false;
	for (UI32 i = 0; i < count; ++i) {
		Vec3f point;
		if (!reader.ReadVector3(point) || !m_aPoints.Add(point))
			return false;
	}
	return true;
}

bool CSimpleAnim::Write(CStreamWriter& writer) const {
	if (!writer.Write(&m_uiFlags, 4))
		return false;
	for (int i = 0; i < CHANNEL_COUNT; ++i) {
		if (!(m_uiFlags & (1u << i)))
			continue;
		const SChannel& channel = m_aChannels[i];
		const byte running = channel.m_bRunning ? 1 : 0;
		if (!writer.Write(&running, 1) || !writer.WriteReal(channel.m_fValue) || !writer.WriteReal(channel.m_fSpeed) ||
			!writer.WriteReal(channel.m_fRange) || !writer.Write(&channel.m_uiMode, 4))
			return false;
	}
	if (!(m_uiFlags & FLAG_PATH))
		return true;
	const UI32 count = m_aPoints.GetCount();
	if (!writer.Write(&count, 4))
		return false;
	for (const Vec3f& point : m_aPoints)
		if (!writer.WriteVector3(point))
			return false;
	return true;
}

} // namespace vorn
