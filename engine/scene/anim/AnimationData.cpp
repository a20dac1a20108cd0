/*
 * Stores keyframe clips, moves them to and from streams, and interpolates their values. Read and
 * AddChannel both size a channel's flat float array as frames times targets times floats per
 * element, and Element relies on that layout to find a value. Sample fetches two neighbouring
 * elements through Element and blends them by the channel's type. The frame count must be known
 * before any channel data is sized or looked up.
 */
#include "engine/scene/anim/AnimationData.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/math/Quaternion.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CAnimationData, CSerializable, FourCC("ANDA"), 0, 0, "CAnimationData");

// Indexed by the element type, so the table must keep the order of the enum.
UI32 CAnimationData::ElementFloats(UI32 type) {
	static const UI32 s_aFloats[] = {1, 1, 2, 3, 4, 4};
	return type <= TYPE_VEC4 ? s_aFloats[type] : 0;
}

// Answers null for an empty clip, a type without data, a target out of range or a channel whose
// array is too short, so callers must test the result.
const float* CAnimationData::SChannel::Element(UI32 frameCount, I32 frame, UI32 target) const {
	const UI32 floats = ElementFloats(m_uiType);
	const UI32 targets = m_aTargets.GetCount();
	if (frameCount == 0 || floats == 0 || target >= targets)
		return nullptr;
	// A neighbour one step outside the clip (frame 0 played backwards, the
	// last frame forwards) reads the nearest frame instead.
	const UI32 f = frame < 0 ? 0 : (UI32(frame) >= frameCount ? frameCount - 1 : UI32(frame));
	// With two targets of three floats each, frame 5 of target 1 starts at (5 * 2 + 1) * 3 = 33.
	const size_t index = (size_t(f) * targets + target) * floats;
	return index + floats <= m_aData.GetCount() ? m_aData.GetData() + index : nullptr;
}

// Set m_uiFrameCount first: the storage is sized from it here and does not follow a later change.
CAnimationData::SChannel* CAnimationData::AddChannel(const char* name, UI32 type, UI32 flags, UI32 targetCount) {
	SChannel* pChannel = m_aChannels.Emplace();
	if (!pChannel)
		return nullptr;
	pChannel->m_strName = String(name);
	pChannel->m_uiType = type;
	pChannel->m_uiFlags = flags;
	pChannel->m_aTargets.SetCount(targetCount);
	const UI32 floats = ElementFloats(type) * targetCount * m_uiFrameCount;
	if (!pChannel->m_aData.SetCount(floats)) {
		// Takes the half-built channel out again, so a failure leaves the clip with the channels
		// it had.
		m_aChannels.RemoveAt(m_aChannels.GetCount() - 1);
		return nullptr;
	}
	for (float& f : pChannel->m_aData)
		f = 0;
	return pChannel;
}

void CAnimationData::Sample(const SChannel& channel, UI32 target, I32 frame, I32 d, Real x, bool bSingle,
	float* out) const {
	const UI32 floats = ElementFloats(channel.m_uiType);
	const float* k0 = channel.Element(m_uiFrameCount, bSingle ? 0 : frame, target);
	const float* k1 = bSingle ? k0 : channel.Element(m_uiFrameCount, frame + d, target);
	// With no element to read, the output is zeroed rather than left unset, so the caller can
	// blend it without a test.
	if (!k0 || !k1) {
		for (UI32 i = 0; i < floats; ++i)
			out[i] = 0;
		return;
	}
	if (bSingle) {
		std::memcpy(out, k0, floats * sizeof(float));
		return;
	}
	if (channel.m_uiType == TYPE_QUAT) {
		const Quatf q0(k0[0], k0[1], k0[2], k0[3]), q1(k1[0], k1[1], k1[2], k1[3]);
		Quatf q = QuaternionSlerp(q0, q1, x);
		// A blend of almost no length has no usable direction and dividing by its length would
		// blow up; the second key stands in for it.
		q = q.LengthSq() < 0.0001f ? q1 : q.Normalised();
		out[0] = q.x;
		out[1] = q.y;
		out[2] = q.z;
		out[3] = q.w;
		return;
	}
	for (UI32 i = 0; i < floats; ++i)
		out[i] = k0[i] + (k1[i] - k0[i]) * x;
}

// Channels are appended to those already present, so this expects a freshly made clip. On false,
// the channels read so far remain, the last perhaps incomplete.
bool CAnimationData::Read(CStreamReader& reader) {
	if (!reader.ReadReal(m_fRate))
		return false;
	// Set beforehand, so that a stream without the field leaves 0.
	m_uiFirstFrame = 0;
	if (reader.GetVersion() >= VERSION_FIRST_FRAME && !reader.Read(&m_uiFirstFrame, 4))
		return false;
	UI32 channels = 0;
	if (!reader.Read(&m_uiFrameCount, 4) || m_uiFrameCount > MAX_FRAMES || !reader.Read(&channels, 4) ||
		channels > MAX_CHANNELS)
		return false;
	for (UI32 c = 0; c < channels; ++c) {
		SChannel* pChannel = m_aChannels.Emplace();
		UI32 targets = 0;
		if (!pChannel || !reader.ReadString(pChannel->m_strName) || !reader.Read(&pChannel->m_uiFlags, 4) ||
			!reader.Read(&pChannel->m_uiType, 4) || !reader.Read(&targets, 4) || targets > MAX_TARGETS)
			return false;
		// Every name takes at least its two count bytes and the value its four.
		if (targets > reader.BytesLeft() / 6 || !pChannel->m_aTargets.SetCount(targets))
			return false;
		for (STarget& target : pChannel->m_aTargets)
			if (!reader.ReadString(target.m_strName) || !reader.ReadReal(target.m_fValue))
				return false;
		// At the limits this is 18000 * 1000 * 4 = 72,000,000 floats, so narrowing the count to
		// UI32 below loses nothing.
		const UI64 floats = UI64(m_uiFrameCount) * targets * ElementFloats(pChannel->m_uiType);
		// No frames, no targets or an unknown type: the stream holds no block for this channel,
		// and Element will answer null.
		if (floats == 0)
			continue;
		// The block is refused before it is allocated when the stream cannot
		// hold it.
		if (floats * 4 > reader.BytesLeft() || !pChannel->m_aData.SetCount(UI32(floats)))
			return false;
		float* pData = pChannel->m_aData.GetData();
		// Words are taken as one raw block, since their bits need not form a meaningful float.
		if (pChannel->m_uiType == TYPE_WORD) {
			if (!reader.Read(pData, UI32(floats * 4)))
				return false;
		} else {
			for (UI32 i = 0; i < UI32(floats); ++i)
				if (!reader.ReadReal(pData[i]))
					return false;
		}
	}
	return true;
}

bool CAnimationData::Write(CStreamWriter& writer) const {
	const UI32 channels = m_aChannels.GetCount();
	if (!writer.WriteReal(m_fRate) || !writer.Write(&m_uiFirstFrame, 4) || !writer.Write(&m_uiFrameCount, 4) ||
		!writer.Write(&channels, 4))
		return false;
	for (const SChannel& channel : m_aChannels) {
		const UI32 targets = channel.m_aTargets.GetCount();
		if (!writer.WriteString(channel.m_strName) || !writer.Write(&channel.m_uiFlags, 4) ||
			!writer.Write(&channel.m_uiType, 4) || !writer.Write(&targets, 4))
			return false;
		for (const STarget& target : channel.m_aTargets)
			if (!writer.WriteString(target.m_strName) || !writer.WriteReal(target.m_fValue))
				return false;
		// The length itself is not written. Read works it out from frames, targets and type, so
		// the array must hold exactly that many floats or everything after it is read askew.
		const UI32 floats = channel.m_aData.GetCount();
		if (channel.m_uiType == TYPE_WORD) {
			if (!writer.Write(channel.m_aData.GetData(), floats * 4))
				return false;
		} else {
			for (UI32 i = 0; i < floats; ++i)
				if (!writer.WriteReal(channel.m_aData[i]))
					return false;
		}
	}
	return true;
}

} // namespace vorn
