/*
 * AnimationData.h: CAnimationData, a keyframe clip of scene files ("ANDA"):
 * a frame rate, the absolute number of its first frame, a frame count and
 * channels, each holding one value per frame for each of its named targets
 * (frame-major). Here too the rules for sampling a channel between two
 * frames. A clip is immutable after reading and shared by counted
 * references among the animation instances that play it. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Serializable.h"
#include "engine/core/text/String.h"

namespace vorn {

class CAnimationData : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CAnimationData)
public:
	static constexpr UI32 MAX_FRAMES = 18000;
	static constexpr UI32 MAX_CHANNELS = 1000;
	static constexpr UI32 MAX_TARGETS = 1000;
	// Streams older than this have no first-frame field.
	static constexpr UI32 VERSION_FIRST_FRAME = 0x10033;

	// Element types; a type above TYPE_VEC4 has no data and is never sampled.
	enum : UI32 { TYPE_WORD = 0, TYPE_FLOAT, TYPE_VEC2, TYPE_VEC3, TYPE_QUAT, TYPE_VEC4 };
	enum : UI32 { CHANNEL_LINEAR = 0x1, CHANNEL_SPHERICAL = 0x2 };

	struct STarget {
		// The scene-graph node that receives the values.
		String m_strName;
		// Kept through read, copy and write; no playback reads it.
		Real m_fValue = 0;
	};
	struct SChannel {
		// "POSITION", "ROTATION" and "SCALE" pose a node; other names only
		// fill tracks.
		String m_strName;
		UI32 m_uiFlags = 0;
		UI32 m_uiType = TYPE_FLOAT;
		TArray<STarget> m_aTargets;
		// Frame count x target count elements; words are kept bit for bit.
		TArray<float> m_aData;

		// The element of a frame (held to the clip's frames) and target.
		const float* Element(UI32 frameCount, I32 frame, UI32 target) const;
	};

	// Floats in one element of the type; 0 above TYPE_VEC4.
	static UI32 ElementFloats(UI32 type);

	bool Read(CStreamReader& reader) override;
	// The first frame is written whatever the version.
	bool Write(CStreamWriter& writer) const override;

	// A channel with room for every frame of every target, zeroed; null when
	// the storage could not grow. For tools and tests that build clips.
	SChannel* AddChannel(const char* name, UI32 type, UI32 flags, UI32 targetCount);

	// The value of a channel for a target between frame and frame + d
	// (d = 1 forwards, -1 backwards) by fraction x, by the channel's
	// interpolation; bSingle answers the element of frame 0 as it is. out
	// takes ElementFloats(type) floats.
	void Sample(const SChannel& channel, UI32 target, I32 frame, I32 d, Real x, bool bSingle, float* out) const;

	// Frames per second; 0: the clip never advances.
	Real m_fRate = 0;
	UI32 m_uiFirstFrame = 0;
	UI32 m_uiFrameCount = 0;
	TArray<SChannel> m_aChannels;
};

} // namespace vorn
